/*
 * Works out an errand's countdown afresh on each call from the slot's timestamps in seconds and
 * the caller's clock in milliseconds, keeping no state. The text and the back check both go
 * through TimeLeft, so they switch at the same moment.
 */
#include "records/ErrandTime.h"

#include <algorithm>

#include "core/DateTime.h"
#include "core/ExtensionDateTime.h"
#include "core/ExtensionTimeSpan.h"

namespace hl {

TimeSpan ErrandTime::TimeLeft(const ErrandSlotDetailData& status, int64_t nowMilliseconds) {
  DateTime end = ExtensionDateTime::UnixTimeToDateTime(status.end_sec);
  TimeSpan left = end - DateTime{nowMilliseconds, DateTimeKind::Local};
  // The cap needs a known start and an end not before it. With start 1000 and end 4600, at most
  // 3600000 ms are left.
  if (status.start_sec > 0 && status.end_sec >= status.start_sec) {
    left = std::min(left, TimeSpan::FromMilliseconds((status.end_sec - status.start_sec) * 1000));
  }
  return left;
}

std::string ErrandTime::CountdownText(const ErrandSlotDetailData& status, int64_t nowMilliseconds) {
  TimeSpan left = TimeLeft(status, nowMilliseconds);
  if (left.milliseconds < 0) return "";
  return ExtensionTimeSpan::ToPattern(left, ":", ":");
}

std::string ErrandTime::DurationText(int64_t seconds) {
  return ExtensionTimeSpan::ToPattern(TimeSpan::FromMilliseconds(seconds * 1000), ":", ":");
}

bool ErrandTime::IsBack(const ErrandSlotDetailData& status, int64_t nowMilliseconds) {
  if (!status.is_running) return false;
  // Exactly zero still counts down; only a negative rest means back.
  return status.is_finish || TimeLeft(status, nowMilliseconds).milliseconds < 0;
}

bool ErrandTime::AnyBack(const ErrandSlotsData& slots, int64_t nowMilliseconds) {
  return std::any_of(slots.details.begin(), slots.details.end(),
                     [&](const ErrandSlotData& slot) { return IsBack(slot.status, nowMilliseconds); });
}

}  // namespace hl
