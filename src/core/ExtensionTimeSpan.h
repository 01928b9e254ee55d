#pragma once
// Countdown texts of time spans.
#include <string>

#include "core/TimeSpan.h"

namespace hl {

class ExtensionTimeSpan {
 public:
  // Hours (days included) + `hour` + two-digit minutes + `minute` + seconds; the leading parts that are
  // zero are left out, and the seconds lose their leading zero when the span is under 10 seconds:
  // 1:02:05, 1:05, 45, 5, 26:00:00 (with ":" for both separators).
  static std::string ToPattern(const TimeSpan& span, const std::string& hour, const std::string& minute);
  // Days + `day` when there are whole days, then two-digit hours + `hour` + two-digit minutes.
  static std::string ToDayPattern(const TimeSpan& span, const std::string& day, const std::string& hour);
};

}  // namespace hl
