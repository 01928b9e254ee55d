#pragma once
// The errand countdown as every errand screen and the home screen's badge read it: the time left is
// the end time minus now, shown by the countdown pattern ("1:02:05", "1:05", "45"); an errand is back
// once that is negative or once the server has said so. Now is the caller's (the home screen's clock).
#include <cstdint>
#include <string>

#include "core/TimeSpan.h"
#include "records/ErrandRecords.h"

namespace hl {

class ErrandTime {
 public:
  // `end_sec` minus now. A device clock set back before the start would show more than the
  // errand's whole length; the time left never exceeds that length.
  static TimeSpan TimeLeft(const ErrandSlotDetailData& status, int64_t nowMilliseconds);
  // The countdown text, "" once the time left is negative.
  static std::string CountdownText(const ErrandSlotDetailData& status, int64_t nowMilliseconds);
  // A duration in seconds as the lists show it: 3725 -> "1:02:05", 65 -> "1:05".
  static std::string DurationText(int64_t seconds);
  // An errand under way whose time is up (the server said so, or the clock has passed its end).
  static bool IsBack(const ErrandSlotDetailData& status, int64_t nowMilliseconds);
  // Any slot holds an errand that is back: the home screen's errand badge.
  static bool AnyBack(const ErrandSlotsData& slots, int64_t nowMilliseconds);
};

}  // namespace hl
