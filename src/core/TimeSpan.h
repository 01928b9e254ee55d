/*
 * Keeps a duration as one whole count of milliseconds: the factories reduce their input to it and
 * the accessors derive from it, so spans built in different units compare equal when their counts
 * match.
 */
#pragma once
// A signed length of time in milliseconds. Its parts (days, hours, minutes, seconds) are truncated
// toward zero, so a negative span has negative parts.
#include <cstdint>

namespace hl {

struct TimeSpan {
  int64_t milliseconds = 0;

  static constexpr TimeSpan FromMilliseconds(int64_t ms) { return TimeSpan{ms}; }
  // The cast drops any fraction of a millisecond, toward zero: 0.0019 s gives 1.9 and is stored as
  // 1.
  static constexpr TimeSpan FromSeconds(double s) { return TimeSpan{static_cast<int64_t>(s * 1000.0)}; }
  static constexpr TimeSpan FromMinutes(double m) { return FromSeconds(m * 60.0); }
  static constexpr TimeSpan FromHours(double h) { return FromSeconds(h * 3600.0); }
  static constexpr TimeSpan FromDays(double d) { return FromSeconds(d * 86400.0); }
  // Parts need not stay in range, since larger ones carry over: 0 days, 0 hours, 90 minutes, 0
  // seconds gives 5400000, read back as 1 hour and 30 minutes.
  static constexpr TimeSpan Parts(int64_t days, int64_t hours, int64_t minutes, int64_t seconds) {
    return TimeSpan{(((days * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000};
  }

  constexpr int64_t Days() const { return milliseconds / 86400000; }
  constexpr int64_t Hours() const { return (milliseconds / 3600000) % 24; }
  constexpr int64_t Minutes() const { return (milliseconds / 60000) % 60; }
  constexpr int64_t Seconds() const { return (milliseconds / 1000) % 60; }
  constexpr double TotalSeconds() const { return static_cast<double>(milliseconds) / 1000.0; }
  constexpr double TotalMinutes() const { return TotalSeconds() / 60.0; }
  constexpr double TotalHours() const { return TotalSeconds() / 3600.0; }
  constexpr double TotalDays() const { return TotalSeconds() / 86400.0; }

  constexpr TimeSpan operator+(TimeSpan o) const { return TimeSpan{milliseconds + o.milliseconds}; }
  constexpr TimeSpan operator-(TimeSpan o) const { return TimeSpan{milliseconds - o.milliseconds}; }
  constexpr TimeSpan operator-() const { return TimeSpan{-milliseconds}; }
  constexpr auto operator<=>(const TimeSpan&) const = default;
};

}  // namespace hl
