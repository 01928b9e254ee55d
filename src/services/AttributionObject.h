#pragma once
// The start-up object of the first scene that starts the attribution service with the developer
// key and the app id of the build, once per run.
#include "engine/Component.h"

// Build settings (replace them when configuring, like the other build definitions).
#ifndef HL_ATTRIBUTION_DEV_KEY
#define HL_ATTRIBUTION_DEV_KEY "Wm3KpX7bLq2NvR8dHt4ZcJ"
#endif
#ifndef HL_ATTRIBUTION_APP_ID
#define HL_ATTRIBUTION_APP_ID "1000000001"
#endif

namespace hl {

class AttributionObject : public Behaviour {
 public:
  static constexpr const char* devKey = HL_ATTRIBUTION_DEV_KEY;
  static constexpr const char* appId = HL_ATTRIBUTION_APP_ID;

  void Awake() override;
  const char* TypeName() const override { return "AttributionObject"; }
};

}  // namespace hl
