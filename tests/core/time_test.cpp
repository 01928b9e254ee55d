// Unix times, date patterns, countdowns and tolerant float comparison.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

#include "core/DateTime.h"
#include "core/ExtensionDateTime.h"
#include "core/ExtensionTimeSpan.h"
#include "core/FloatExtensions.h"

namespace hl {
namespace {

// Runs the body with the device's time zone set to `tz` (POSIX form, no zone files needed).
class ZoneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = getenv("TZ");
    // An unset TZ and an empty one are different states, so the flag is kept apart from the text.
    hadTz = tz != nullptr;
    // Copied into a string, since a later setenv may invalidate the pointer getenv gave.
    if (tz) savedTz = tz;
  }
  void TearDown() override {
    if (hadTz) setenv("TZ", savedTz.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  // tzset makes the C library read TZ again after the change.
  static void Zone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  bool hadTz = false;
  std::string savedTz;
};

TEST_F(ZoneTest, UnixTimeZeroIsShownInTheDevicesZone) {
  struct Case {
    const char* tz;
    const char* pattern;
  };
  // POSIX offsets count from local time to UTC, so the sign looks reversed: "JST-9" is nine hours
  // ahead and shows 09:00, while "EST5" is five behind and still shows the evening before.
  const Case cases[] = {{"JST-9", "1970/01/01 09:00"}, {"UTC0", "1970/01/01 00:00"}, {"EST5", "1969/12/31 19:00"}};
  for (const Case& c : cases) {
    Zone(c.tz);
    DateTime d = ExtensionDateTime::UnixTimeToDateTime(0);
    EXPECT_EQ(d.kind, DateTimeKind::Local);
    EXPECT_EQ(ExtensionDateTime::ToPattern(d), c.pattern) << c.tz;
  }
}

TEST_F(ZoneTest, UnixTimesSurviveTheRoundTrip) {
  // The last zone has summer time, from the last Sunday of March to the last Sunday of October, so
  // its offset depends on the date.
  for (const char* tz : {"JST-9", "UTC0", "CET-1CEST,M3.5.0,M10.5.0/3"}) {
    Zone(tz);
    // The edges covered are -1, which mktime also returns for an error, 1711846800, the very
    // second at which the CET clock jumps from 02:00 to 03:00, and 4102444800, which does not fit
    // in 32 signed bits.
    for (int64_t t : {0LL, 1LL, -1LL, 1700000000LL, 1711846800LL /* a spring-forward night */, 4102444800LL,
                      -31536000LL}) {
      EXPECT_EQ(ExtensionDateTime::DateTimeToUnixTime(ExtensionDateTime::UnixTimeToDateTime(t)), t) << tz << " " << t;
    }
  }
}

TEST_F(ZoneTest, DatesFromFieldsConvertByTheirKind) {
  Zone("JST-9");
  // Midnight UTC and 09:00 in the UTC+9 zone are the same moment, so both kinds must give the same
  // number.
  EXPECT_EQ(ExtensionDateTime::DateTimeToUnixTime(DateTime::FromFields(2000, 1, 1, 0, 0, 0, DateTimeKind::Utc)),
            946684800);
  EXPECT_EQ(ExtensionDateTime::DateTimeToUnixTime(DateTime::FromFields(2000, 1, 1, 9, 0, 0, DateTimeKind::Local)),
            946684800);
  // The fraction of a second is dropped toward zero.
  EXPECT_EQ(ExtensionDateTime::DateTimeToUnixTime(DateTime{1500, DateTimeKind::Utc}), 1);
  // Rounding down would give -2 here.
  EXPECT_EQ(ExtensionDateTime::DateTimeToUnixTime(DateTime{-1500, DateTimeKind::Utc}), -1);
}

TEST(DatePatterns, FieldsAreZeroPaddedInTheValuesOwnZone) {
  // Kind Utc keeps the expected texts independent of the time zone of the machine running the
  // test.
  DateTime d = DateTime::FromFields(2024, 3, 5, 7, 8, 9, DateTimeKind::Utc);
  EXPECT_EQ(ExtensionDateTime::ToPattern(d), "2024/03/05 07:08");
  EXPECT_EQ(ExtensionDateTime::ToShortDatePattern(d), "2024/03/05");
  EXPECT_EQ(ExtensionDateTime::ToShortTimePattern(d), "07:08");
  EXPECT_EQ(ExtensionDateTime::ToLongTimePattern(d), "07:08:09");
  // The 59 seconds are cut off, not rounded up into the next year.
  DateTime late = DateTime::FromFields(1999, 12, 31, 23, 59, 59, DateTimeKind::Utc);
  EXPECT_EQ(ExtensionDateTime::ToPattern(late), "1999/12/31 23:59");
}

TEST(Countdown, PatternTable) {
  struct Case {
    TimeSpan span;
    const char* colon;  // with ":" for both separators
  };
  // Leading zero units are left out, the first unit shown is not padded and those after it have
  // two digits. Days are folded into hours: 3 days and 2 hours are 3 * 24 + 2 = 74. Milliseconds
  // are cut, so 9999 gives 9.
  const Case cases[] = {
      {TimeSpan::Parts(0, 1, 2, 5), "1:02:05"},
      {TimeSpan::FromSeconds(65), "1:05"},
      {TimeSpan::FromSeconds(45), "45"},
      {TimeSpan::FromSeconds(5), "5"},
      {TimeSpan::FromHours(26), "26:00:00"},
      {TimeSpan::FromSeconds(0), "0"},
      {TimeSpan::FromMilliseconds(9999), "9"},
      {TimeSpan::FromSeconds(10), "10"},
      {TimeSpan::FromSeconds(60), "1:00"},
      {TimeSpan::FromMinutes(10), "10:00"},
      {TimeSpan::Parts(0, 0, 59, 59), "59:59"},
      {TimeSpan::Parts(0, 1, 0, 9), "1:00:09"},
      {TimeSpan::Parts(1, 0, 0, 1), "24:00:01"},
      {TimeSpan::Parts(3, 2, 0, 0), "74:00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionTimeSpan::ToPattern(c.span, ":", ":"), c.colon) << c.colon;
  EXPECT_EQ(ExtensionTimeSpan::ToPattern(TimeSpan::Parts(0, 1, 2, 5), "h", "m"), "1h02m05");
}

TEST(Countdown, DayPatternTable) {
  struct Case {
    TimeSpan span;
    const char* text;
  };
  // Days appear just when there are some, but hours and minutes stay even at zero. Seconds are
  // dropped without rounding: 2:03:59 gives "02h03".
  const Case cases[] = {{TimeSpan::Parts(1, 2, 3, 0), "1d02h03"},
                        {TimeSpan::Parts(0, 2, 3, 59), "02h03"},
                        {TimeSpan::Parts(12, 0, 0, 0), "12d00h00"},
                        {TimeSpan::FromSeconds(0), "00h00"}};
  for (const Case& c : cases) EXPECT_EQ(ExtensionTimeSpan::ToDayPattern(c.span, "d", "h"), c.text);
}

TEST(Countdown, NegativeSpansHaveNegativeParts) {
  // The parts are cut toward zero and each carries the sign. Rounding down would make this span -2
  // days with positive hours.
  TimeSpan s = -TimeSpan::Parts(1, 2, 3, 4);
  EXPECT_EQ(s.Days(), -1);
  EXPECT_EQ(s.Hours(), -2);
  EXPECT_EQ(s.Minutes(), -3);
  EXPECT_EQ(s.Seconds(), -4);
}

TEST(FloatCompare, SafeEqualsTable) {
  struct Case {
    float a, b;
    bool equal;
  };
  // The tolerance is absolute: 100 and 100.01 differ by 0.01 and fail, though relative to their
  // size that is just 0.0001. Swapping the two values must not change the answer.
  const Case cases[] = {{1.0f, 1.0005f, true},  {1.0f, 1.002f, false}, {-1.0f, -1.0009f, true},
                        {0.0f, 0.0f, true},     {1.0005f, 1.0f, true}, {100.0f, 100.01f, false}};
  for (const Case& c : cases) EXPECT_EQ(FloatExtensions::SafeEquals(c.a, c.b, 0.001f), c.equal) << c.a << " " << c.b;
}

}  // namespace
}  // namespace hl
