#pragma once
// The lesson counts garbage and fever time on the game server's clock, not the device's: a device
// set a day ahead must not fill the stage. Every lesson answer carries the server's time; the
// difference to the device's clock is kept and applied to the device's time.
#include <cstdint>

namespace hl {

class LessonClock {
 public:
  // Seconds since the epoch on the server's clock, as far as the last answer told.
  static int64_t Now();
  static double NowSeconds();  // with the device's fraction of a second
  static void Sync(int64_t serverTime);
  static void Reset() { offsetMs_ = 0; }
  // The device's clock in milliseconds (tests replace it).
  static int64_t (*deviceMilliseconds)();

 private:
  inline static int64_t offsetMs_ = 0;
};

}  // namespace hl
