#include "services/NotificationTicker.h"

#include "core/DateTime.h"
#include "services/PushNotifications.h"

namespace hl {

void NotificationTicker::Update(float) {
  // The wall clock, not the frame clock: reminders fall due in real time, whatever the time scale.
  int64_t now = DateTime::UtcNow().unixMilliseconds / 1000;
  if (now == lastSecond_) return;
  lastSecond_ = now;
  PushNotifications::Tick(now);
}

}  // namespace hl
