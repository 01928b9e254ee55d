/*
 * Turns Unix seconds into local dates and back, and prints calendar fields in fixed, zero-padded
 * patterns.
 */
#include "core/ExtensionDateTime.h"

#include <cstdio>

namespace hl {

DateTime ExtensionDateTime::UnixTimeToDateTime(int64_t unixTime) {
  return UnixEpoch().AddSeconds(static_cast<double>(unixTime)).ToLocalTime();
}

int64_t ExtensionDateTime::DateTimeToUnixTime(const DateTime& dateTime) {
  // 1999 ms gives 1 and -1999 ms gives -1, so times before 1970 round toward the epoch.
  return (dateTime.ToUniversalTime() - UnixEpoch()).milliseconds / 1000;  // C++ division truncates toward zero
}

std::string ExtensionDateTime::ToPattern(const DateTime& d) {
  // One conversion supplies all the fields, so they belong to the same moment and zone.
  std::tm t = d.CalendarFields();
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d %02d:%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour,
                t.tm_min);
  return buf;
}

std::string ExtensionDateTime::ToShortDatePattern(const DateTime& d) {
  std::tm t = d.CalendarFields();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d/%02d/%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
  return buf;
}

std::string ExtensionDateTime::ToShortTimePattern(const DateTime& d) {
  std::tm t = d.CalendarFields();
  char buf[16];
  // Seconds are cut off, not rounded: 09:05:59 prints as "09:05".
  std::snprintf(buf, sizeof buf, "%02d:%02d", t.tm_hour, t.tm_min);
  return buf;
}

std::string ExtensionDateTime::ToLongTimePattern(const DateTime& d) {
  std::tm t = d.CalendarFields();
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return buf;
}

}  // namespace hl
