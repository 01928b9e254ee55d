/*
 * Builds countdown texts from the parts of a time span, with the separators supplied by the
 * caller.
 */
#include "core/ExtensionTimeSpan.h"

#include <cstdint>

namespace hl {

namespace {

// As a "00" number format writes it: at least two digits, the sign in front.
std::string TwoDigits(int64_t v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  // The sign is not counted as a digit: -5 becomes "-05".
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return v < 0 ? "-" + digits : digits;
}

}  // namespace

std::string ExtensionTimeSpan::ToPattern(const TimeSpan& span, const std::string& hour, const std::string& minute) {
  const int64_t h = span.Days() * 24 + span.Hours();
  const int64_t m = span.Minutes();
  const int64_t s = span.Seconds();
  std::string text;
  if (h > 0) text = std::to_string(h) + hour + TwoDigits(m) + minute;
  else if (m > 0) text = std::to_string(m) + minute;
  // The whole span is compared, not `s`, so the zero is kept after minutes. Negative spans also
  // take the unpadded form.
  text += span < TimeSpan::FromSeconds(10) ? std::to_string(s) : TwoDigits(s);
  return text;
}

std::string ExtensionTimeSpan::ToDayPattern(const TimeSpan& span, const std::string& day, const std::string& hour) {
  std::string text;
  if (span.Days() != 0) text = std::to_string(span.Days()) + day;
  // Hours are those left after whole days, and seconds are dropped.
  return text + TwoDigits(span.Hours()) + hour + TwoDigits(span.Minutes());
}

}  // namespace hl
