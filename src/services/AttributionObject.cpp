#include "services/AttributionObject.h"

#include "engine/Layout.h"
#include "services/AttributionService.h"

namespace hl {

HL_REGISTER_COMPONENT(AttributionObject);

void AttributionObject::Awake() {
  AttributionService& service = AttributionService::Get();
  if (service.Started()) return;  // the title scene comes back; the service starts once
  service.SetDevKey(devKey);
  service.SetAppId(appId);
  service.Start(devKey, "AttributionObject");
}

}  // namespace hl
