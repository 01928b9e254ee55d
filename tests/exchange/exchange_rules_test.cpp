// The exchange screen's rules: its dates read in the device's zone, the period countdown, which
// periods are shown, and what the exchange button opens.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "exchange/ExchangeItem.h"
#include "exchange/ExchangesViewController.h"

namespace hl {
namespace {

// Moves the process to another zone for one test and back.
class ZoneGuard {
 public:
  // The old value is copied into a string before setenv, which may invalidate the pointer getenv
  // returned. tzset makes the C library pick up the new zone.
  explicit ZoneGuard(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  // Runs even when a failed ASSERT leaves the test early, so the zone does not leak into later
  // tests. A variable that was unset is unset again, since an empty TZ is not the same as none.
  ~ZoneGuard() {
    if (had_) setenv("TZ", old_.c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

TEST(ExchangeDates, ReadInTheDevicesZone) {
  // 2030/01/02 03:04:05 is a different instant in each zone.
  struct Case {
    const char* zone;
    // The instant at which the zone's wall clock shows the text. Tokyo is nine hours ahead and
    // gets there earlier, hence minus 32400 s; New York in January is five hours behind, hence
    // plus 18000 s.
    int64_t utcSeconds;
  } cases[] = {
      {"UTC", 1893553445},
      {"Asia/Tokyo", 1893553445 - 9 * 3600},
      {"America/New_York", 1893553445 + 5 * 3600},
  };
  for (const Case& c : cases) {
    // Lives for one pass of the loop, so each zone is put back before the next is set.
    ZoneGuard zone(c.zone);
    std::optional<DateTime> at = ParseLocalDateTime("2030/01/02 03:04:05");
    ASSERT_TRUE(at) << c.zone;
    EXPECT_EQ(at->unixMilliseconds, c.utcSeconds * 1000) << c.zone;
  }
}

TEST(ExchangeDates, TextForms) {
  ZoneGuard zone("UTC");
  // Missing parts read as zero: without seconds the value falls by 5 to 1893553440, and without a
  // time it falls by 3:04:05, or 11045 s, to midnight. Slashes or dashes both work, but mixing
  // them in one date is refused, as are month 13 and hour 25.
  struct Case {
    const char* text;
    int64_t seconds;  // -1: not a date
  } cases[] = {
      {"2030/01/02 03:04:05", 1893553445},
      {"2030-01-02 03:04:05", 1893553445},
      {"2030-01-02T03:04:05", 1893553445},
      {"2030/01/02 03:04", 1893553440},
      {"2030/01/02", 1893542400},
      {"", -1},
      {"soon", -1},
      {"2030/13/02 03:04:05", -1},
      {"2030/01-02 03:04:05", -1},
      {"2030/01/02 25:00:00", -1},
  };
  for (const Case& c : cases) {
    std::optional<DateTime> at = ParseLocalDateTime(c.text);
    if (c.seconds < 0) {
      EXPECT_FALSE(at) << c.text;
    } else {
      // Stops the test here, because the next line would read an empty optional.
      ASSERT_TRUE(at) << c.text;
      EXPECT_EQ(at->unixMilliseconds, c.seconds * 1000) << c.text;
    }
  }
}

TEST(ExchangeDates, PeriodCountdown) {
  // Seconds are dropped, not rounded, so 7:45:59 shows 07:45 and the last 59 seconds show 00:00.
  // The day part appears from one full day on, padded to two digits but not cut at 123.
  struct Case {
    TimeSpan left;
    const char* shown;
  } cases[] = {
      {TimeSpan::Parts(1, 2, 3, 0), "01d 02:03"},
      {TimeSpan::Parts(3, 7, 45, 59), "03d 07:45"},
      {TimeSpan::Parts(123, 0, 0, 0), "123d 00:00"},
      {TimeSpan::Parts(0, 23, 59, 59), "23:59"},
      {TimeSpan::FromSeconds(59), "00:00"},
      {TimeSpan::FromSeconds(0), "00:00"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatPeriodLeft(c.left), c.shown);
}

TEST(ExchangePeriods, EndedOnesAreNeverShownWhateverTheServerSends) {
  // The current time and the period ends are texts read in the same zone, so their one-second
  // differences hold.
  ZoneGuard zone("Asia/Tokyo");
  DateTime now = *ParseLocalDateTime("2030/06/01 12:00:00");
  std::vector<ExchangeData> periods(4);
  periods[0].ended_at = "";                     // does not end
  periods[1].ended_at = "2030/06/01 11:59:59";  // ended a second ago
  periods[2].ended_at = "2030/06/01 12:00:00";  // ends now: over
  periods[3].ended_at = "2030/06/01 12:00:01";
  // Each id equals its index, so the ids that remain tell which periods passed the filter and in
  // what order.
  for (size_t i = 0; i < periods.size(); ++i) periods[i].exchange_id = static_cast<int32_t>(i);
  std::vector<ExchangeData> shown = ExchangesViewController::RunningPeriods(periods, now);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].exchange_id, 0);
  EXPECT_EQ(shown[1].exchange_id, 3);
}

TEST(ExchangeButton, ChoosesThePopup) {
  // Arguments follow the order quantity left, days to the reset, fragments required, locked.
  auto item = [](int32_t left, int32_t resetDays, int32_t required, bool locked) {
    ExchangeBonusData b;
    b.exchangeable_quantity = left;
    b.reset_days = resetDays;
    b.required_quantity = required;
    b.is_lock = locked;
    return b;
  };
  // The lock is decided first: the last case is also sold out and 99 fragments short, yet it opens
  // the lock popup. A quantity of zero or below gives the limit text with or without reset days.
  // The text key is empty unless the confirmation popup is chosen.
  struct Case {
    ExchangeBonusData bonus;
    // What the player holds, compared with required_quantity: 10 of 10 is enough, 9 of 10 is a
    // shortage.
    int32_t fragments;
    std::string popup, key;
  } cases[] = {
      {item(1, 0, 10, false), 10, "ExchangeBuy", ""},  // exactly enough
      {item(1, 0, 10, false), 9, "ExchangeConfirmation", "exchangeConfirm_shortageInfo"},
      {item(0, 3, 10, false), 99, "ExchangeConfirmation", "exchangeConfirm_limitInfo"},  // waits for its renewal
      {item(0, 0, 1, false), 99, "ExchangeConfirmation", "exchangeConfirm_limitInfo"},
      {item(-1, 0, 1, false), 99, "ExchangeConfirmation", "exchangeConfirm_limitInfo"},
      {item(5, 0, 1, true), 99, "ExchangeLockDetail", ""},  // locked, whatever its counts
      {item(0, 0, 99, true), 0, "ExchangeLockDetail", ""},
  };
  for (const Case& c : cases) {
    ExchangeItem::Choice choice = ExchangeItem::ChooseExchange(c.bonus, c.fragments);
    EXPECT_EQ(choice.popup, c.popup);
    EXPECT_EQ(choice.textKey, c.key);
  }
}

}  // namespace
}  // namespace hl
