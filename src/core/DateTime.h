#pragma once
// A moment with the zone it is shown in: UTC, or the device's local time zone. The moment itself is
// kept as milliseconds since 1970-01-01 00:00:00 UTC, so converting between kinds never loses it.
#include <compare>
#include <cstdint>
#include <ctime>
#include <string>

#include "core/TimeSpan.h"

namespace hl {

enum class DateTimeKind { Utc, Local };

struct DateTime {
  int64_t unixMilliseconds = 0;
  DateTimeKind kind = DateTimeKind::Utc;

  static DateTime Now();     // local
  static DateTime UtcNow();  // UTC
  // From calendar fields read in the given zone (month 1-12).
  static DateTime FromFields(int year, int month, int day, int hour, int minute, int second,
                             DateTimeKind kind = DateTimeKind::Local, int millisecond = 0);

  DateTime ToUniversalTime() const { return {unixMilliseconds, DateTimeKind::Utc}; }
  DateTime ToLocalTime() const { return {unixMilliseconds, DateTimeKind::Local}; }
  DateTime Add(TimeSpan span) const { return {unixMilliseconds + span.milliseconds, kind}; }
  DateTime AddSeconds(double s) const { return Add(TimeSpan::FromSeconds(s)); }
  DateTime AddDays(double d) const { return Add(TimeSpan::FromDays(d)); }

  // Calendar fields as shown in this value's zone.
  std::tm CalendarFields() const;
  int Year() const;
  int Month() const;  // 1-12
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Millisecond() const;

  TimeSpan operator-(const DateTime& o) const { return TimeSpan{unixMilliseconds - o.unixMilliseconds}; }
  // Moments compare by the instant, whatever zone they are shown in.
  bool operator==(const DateTime& o) const { return unixMilliseconds == o.unixMilliseconds; }
  std::strong_ordering operator<=>(const DateTime& o) const { return unixMilliseconds <=> o.unixMilliseconds; }
};

}  // namespace hl
