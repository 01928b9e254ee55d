/*
 * Converts between the stored milliseconds and calendar fields through the C library, with the
 * kind choosing UTC or the device's zone. The getters from year to second each repeat the whole
 * conversion, so code that needs several fields should call CalendarFields once.
 */
#include "core/DateTime.h"

#include <chrono>
#include <ctime>

namespace hl {

namespace {

// Rounds down also for moments before 1970: -1 ms belongs to second -1 and has millisecond 999,
// where plain division would give second 0 and millisecond -1.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

std::tm DateTime::CalendarFields() const {
  std::time_t seconds = static_cast<std::time_t>(FloorDiv(unixMilliseconds, 1000));
  std::tm tm{};
  if (kind == DateTimeKind::Local) localtime_r(&seconds, &tm);
  else gmtime_r(&seconds, &tm);
  return tm;
}

DateTime DateTime::UtcNow() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  return {std::chrono::duration_cast<std::chrono::milliseconds>(now).count(), DateTimeKind::Utc};
}

DateTime DateTime::Now() { return UtcNow().ToLocalTime(); }

DateTime DateTime::FromFields(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind,
                              int millisecond) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;  // let the zone decide whether summer time applies
  // Both calls carry fields that are out of range over into the next: 32 January becomes 1
  // February.
  std::time_t t = kind == DateTimeKind::Local ? std::mktime(&tm) : timegm(&tm);
  return {static_cast<int64_t>(t) * 1000 + millisecond, kind};
}

int DateTime::Year() const { return CalendarFields().tm_year + 1900; }
int DateTime::Month() const { return CalendarFields().tm_mon + 1; }
int DateTime::Day() const { return CalendarFields().tm_mday; }
int DateTime::Hour() const { return CalendarFields().tm_hour; }
int DateTime::Minute() const { return CalendarFields().tm_min; }
int DateTime::Second() const { return CalendarFields().tm_sec; }
int DateTime::Millisecond() const {
  return static_cast<int>(unixMilliseconds - FloorDiv(unixMilliseconds, 1000) * 1000);
}

}  // namespace hl
