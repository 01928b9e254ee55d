/*
 * Estimates the server's time by adding the offset kept at the last Sync to the device's clock.
 */
#include "lesson/LessonClock.h"

#include <cmath>

#include "core/DateTime.h"

namespace hl {

namespace {
int64_t DeviceNow() { return DateTime::UtcNow().unixMilliseconds; }
}  // namespace

int64_t (*LessonClock::deviceMilliseconds)() = DeviceNow;

int64_t LessonClock::Now() { return static_cast<int64_t>(std::floor(NowSeconds())); }

double LessonClock::NowSeconds() { return static_cast<double>(deviceMilliseconds() + offsetMs_) / 1000.0; }

// The server sends whole seconds, so 500 ms put the estimate mid-second: server 100 at device
// 98000 ms gives offset 2500, and Now() is 100.
void LessonClock::Sync(int64_t serverTime) { offsetMs_ = serverTime * 1000 + 500 - deviceMilliseconds(); }

}  // namespace hl
