#pragma once
// Gives the reminder scheduler the time about once a second, on the main thread, across scene
// changes, so that a scheduler which delivers reminders itself (the desktop one) can show those that
// fell due.
#include "core/SingletonManager.h"
#include "engine/Component.h"

namespace hl {

class NotificationTicker : public Behaviour, public SingletonManager<NotificationTicker> {
 public:
  void Awake() override { CheckInstance(); }
  void Update(float dt) override;
  const char* TypeName() const override { return "NotificationTicker"; }

 private:
  int64_t lastSecond_ = 0;
};

}  // namespace hl
