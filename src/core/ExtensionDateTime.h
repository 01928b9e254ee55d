#pragma once
// Conversions between the server's Unix times (whole seconds) and dates, and the date patterns.
#include <cstdint>
#include <string>

#include "core/DateTime.h"

namespace hl {

class ExtensionDateTime {
 public:
  static DateTime UnixEpoch() { return DateTime{0, DateTimeKind::Utc}; }
  // The local date and time of a Unix time.
  static DateTime UnixTimeToDateTime(int64_t unixTime);
  // Whole seconds since the epoch, the fraction dropped toward zero.
  static int64_t DateTimeToUnixTime(const DateTime& dateTime);

  // The fields as shown in the value's own zone (callers pass local times).
  static std::string ToPattern(const DateTime& d);           // "yyyy/MM/dd HH:mm"
  static std::string ToShortDatePattern(const DateTime& d);  // "yyyy/MM/dd"
  static std::string ToShortTimePattern(const DateTime& d);  // "HH:mm"
  static std::string ToLongTimePattern(const DateTime& d);   // "HH:mm:ss"
};

}  // namespace hl
