// The client's errand countdown at its edges, and the texts built from the errand records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errand/ErrandRewardPopup.h"
#include "records/BonusData.h"
#include "records/ErrandTime.h"

namespace hl {
namespace {

// Both constants are in seconds, while the clock passed to ErrandTime is in milliseconds, so each
// test multiplies by 1000 at the call.
constexpr int64_t kStart = 1900000000;
constexpr int64_t kLength = 3725;  // 1:02:05

// Leaves is_finish at its default, so in the countdown cases the clock passed in decides whether
// the errand is back.
ErrandSlotDetailData Running() {
  ErrandSlotDetailData status;
  status.is_running = true;
  status.start_sec = kStart;
  status.end_sec = kStart + kLength;
  return status;
}

TEST(ErrandTimeTest, CountdownAtTheEdges) {
  struct Case {
    const char* what;
    int64_t nowMs;
    std::string text;  // "" once back
    bool back;
  };
  const int64_t end = (kStart + kLength) * 1000;
  // Seconds left are rounded down: 400 ms before the end shows "0". The exact end still counts as
  // running, and one millisecond later the text is empty and the errand is back. With the clock
  // two hours before the start, 7200 + 3725 = 10925 s remain, but the text is held to the errand's
  // length, "1:02:05" and not "3:02:05".
  const std::vector<Case> cases = {
      {"just started", kStart * 1000, "1:02:05", false},
      {"a minute and five seconds left", end - 65 * 1000, "1:05", false},
      {"nine seconds left", end - 9 * 1000, "9", false},
      {"under a second left", end - 400, "0", false},
      {"zero left", end, "0", false},
      {"a millisecond past due", end + 1, "", true},
      {"long past due", end + 86400 * 1000, "", true},
      {"the device clock moved back before the start", (kStart - 7200) * 1000, "1:02:05", false},
      {"the device clock moved back to the epoch", 0, "1:02:05", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrandTime::CountdownText(Running(), c.nowMs), c.text) << c.what;
    EXPECT_EQ(ErrandTime::IsBack(Running(), c.nowMs), c.back) << c.what;
  }
}

TEST(ErrandTimeTest, TheServerSaysBackBeforeTheDeviceClockDoes) {
  ErrandSlotDetailData status = Running();
  status.is_finish = true;  // the server's clock is ahead
  EXPECT_TRUE(ErrandTime::IsBack(status, kStart * 1000));
  status.is_running = false;  // collected: nothing waits
  // is_running outranks both other signs: is_finish is still set and the end passed ten seconds
  // ago, yet the result is false.
  EXPECT_FALSE(ErrandTime::IsBack(status, (kStart + kLength + 10) * 1000));

  ErrandSlotsData slots;
  // Slots 0 and 2 keep their defaults and are not running, so the middle slot alone decides both
  // results.
  slots.details.resize(3);
  slots.details[1].status = Running();
  EXPECT_FALSE(ErrandTime::AnyBack(slots, kStart * 1000));
  EXPECT_TRUE(ErrandTime::AnyBack(slots, (kStart + kLength + 1) * 1000));
  EXPECT_FALSE(ErrandTime::AnyBack(ErrandSlotsData{}, 0));
}

TEST(ErrandTimeTest, DurationsAndRewardLines) {
  EXPECT_EQ(ErrandTime::DurationText(3725), "1:02:05");
  EXPECT_EQ(ErrandTime::DurationText(65), "1:05");
  EXPECT_EQ(ErrandTime::DurationText(10800), "3:00:00");
  EXPECT_EQ(ErrandTime::DurationText(900), "15:00");
  // Names are joined by a newline with none after the last, and the amounts do not appear.
  EXPECT_EQ(ErrandRewardPopup::RewardLines({{"A", 1}, {"B", 2}, {"C", 3}}), "A\nB\nC");
  EXPECT_EQ(ErrandRewardPopup::RewardLines({}), "");
}

}  // namespace
}  // namespace hl
