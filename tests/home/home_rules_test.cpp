// The home screen's and the status panel's rules as tables: album percentage, countdowns, gauge
// pictures, extra tickets, the running errand, and the lenient home record.
#include <gtest/gtest.h>

#include "core/ExtensionDateTime.h"
#include "home/MypageData.h"
#include "home/MypageViewController.h"
#include "home/StatusPanelManager.h"

namespace hl {
namespace {

constexpr int64_t kNow = 1'750'000'000;  // Unix seconds
// The same instant for the clock argument: the countdown functions take the target in seconds and
// the clock in milliseconds.
constexpr int64_t kNowMs = kNow * 1000;

TEST(HomeRules, AlbumPercentage) {
  // Rounded to the nearest whole percent: 1 of 3 is 33.3 and shows 33%, 2 of 3 is 66.7 and shows
  // 67%. A total of zero gives 0% even when the open count is 5.
  struct Case {
    int32_t open, total;
    const char* shown;
  } cases[] = {{3, 4, "75%"}, {0, 4, "0%"}, {4, 4, "100%"}, {1, 3, "33%"}, {2, 3, "67%"},
               {1, 8, "13%"},  // 12.5 rounds away from zero
               {0, 0, "0%"},   // an album without items is not "nan%"
               {5, 0, "0%"}};
  for (const Case& c : cases) EXPECT_EQ(MypageViewController::AlbumPercent(c.open, c.total), c.shown) << c.open << "/" << c.total;
}

TEST(HomeRules, CountdownToTheNextTicket) {
  struct Case {
    int64_t nextOffset;  // seconds from now
    // Tells "under a second left" from "due": with an offset of 1 s and 500 ms added, half a
    // second remains and the text is 00:00:00, while at zero or past it the text is empty. The
    // 25-hour case wraps to 01:00:00 because whole days are left out.
    int64_t extraMs;     // the clock a little further
    const char* shown;
  } cases[] = {
      {90, 0, "00:01:30"},      {1800, 0, "00:30:00"},     {3 * 3600 + 61, 0, "03:01:01"},
      {25 * 3600, 0, "01:00:00"},  // days are not shown
      {1, 0, "00:00:01"},       {1, 500, "00:00:00"},      // half a second left still counts down
      {0, 0, ""},               {-30, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MypageViewController::CountdownText(kNow + c.nextOffset, kNowMs + c.extraMs), c.shown) << c.nextOffset;
  // The status panel's recovery time: nothing without a time.
  EXPECT_EQ(StatusPanelManager::RemainingText(0, kNowMs), "");
  EXPECT_EQ(StatusPanelManager::RemainingText(-5, kNowMs), "");
  // A time already past gives an empty text too, not a negative or zero countdown.
  EXPECT_EQ(StatusPanelManager::RemainingText(kNow - 1, kNowMs), "");
  EXPECT_EQ(StatusPanelManager::RemainingText(kNow + 2 * 3600 + 5 * 60 + 7, kNowMs), "02:05:07");
}

TEST(HomeRules, StatusPanelTexts) {
  // The number is padded to at least two digits and not capped, so 123 keeps all three. Just the
  // file name is compared; no picture is loaded.
  struct Gauge {
    int32_t tickets;
    const char* picture;
  } gauges[] = {{0, "gauge_ticket00.png"}, {5, "gauge_ticket05.png"}, {10, "gauge_ticket10.png"}, {123, "gauge_ticket123.png"}};
  for (const Gauge& g : gauges) EXPECT_EQ(StatusPanelManager::GaugePicture(g.tickets), g.picture);
  // A plus sign is put before positive counts alone: zero stands bare and a negative number brings
  // its own minus.
  struct Extra {
    int32_t add;
    const char* shown;
  } extras[] = {{0, "0"}, {5, "+5"}, {1, "+1"}, {-2, "-2"}};
  for (const Extra& e : extras) EXPECT_EQ(StatusPanelManager::ExtraTicketText(e.add), e.shown);
}

TEST(HomeRules, TheErrandButtonOpensTheFirstRunningSlot) {
  ErrandSlotsData slots;
  // With no slots at all the result is a null pointer, so callers must check it before reading
  // slot_no.
  EXPECT_EQ(MypageViewController::RunningErrand(slots), nullptr);
  for (int no : {1, 2, 3}) {
    ErrandSlotData s;
    s.slot_no = no;
    slots.details.push_back(s);
  }
  EXPECT_EQ(MypageViewController::RunningErrand(slots), nullptr) << "none running: the list opens";
  // The later slot is marked first, so the expected slot 2 can only come from the list order, not
  // from which one was set running first.
  slots.details[2].status.is_running = true;
  slots.details[1].status.is_running = true;
  ASSERT_NE(MypageViewController::RunningErrand(slots), nullptr);
  EXPECT_EQ(MypageViewController::RunningErrand(slots)->slot_no, 2) << "the first in list order";
}

TEST(HomeRules, TheHomeRecordReadsLeniently) {
  // Holds several wrong types on purpose: a word for add_ticket, a number for a file path, and a
  // bare 5 among the slots. Each costs only its own value while the rest of the record is still
  // read. The 1.0 is accepted as the whole number 1, and the unknown key does no harm.
  Json j = ParseJson(R"({
    "player": {"player_id": "ABC123DEF", "free_ticket": 3, "add_ticket": "two", "paid_currency": 50},
    "character_image_filepath": "chara.png", "background_image_filepath": 7,
    "current_story": {"scenario_name": "Prologue", "is_direct": true},
    "errand_slots": {"details": [{"slot_no": 4, "status": {"is_running": true, "end_sec": 99}}, 5]},
    "achieve_badge": 2, "news_count": 1.0, "is_album_lock": true,
    "bonuses": [{"name": "Ruby", "amount": 5}], "unknown": [1, 2]
  })");
  // Starts from defaults, so a field that was skipped shows up as 0 or an empty string in the
  // checks below.
  MypageData d;
  FromJson(j, d);
  EXPECT_EQ(d.player.player_id, "ABC123DEF");
  EXPECT_EQ(d.player.free_ticket, 3);
  EXPECT_EQ(d.player.add_ticket, 0) << "a wrong type keeps the default";
  EXPECT_EQ(d.background_image_filepath, "");
  EXPECT_TRUE(d.current_story.is_direct);
  // Must stop the test on failure, since the next line indexes the first slot.
  ASSERT_EQ(d.errand_slots.details.size(), 1u) << "a non-record slot is skipped";
  EXPECT_EQ(d.errand_slots.details[0].status.end_sec, 99);
  EXPECT_EQ(d.news_count, 1);
  EXPECT_TRUE(d.is_album_lock);
  EXPECT_FALSE(d.album_status.has_value()) << "absent until a record carries it";
  ASSERT_EQ(d.bonuses.size(), 1u);

  // Reads a second record into the same object, which fills the optional that the first one left
  // empty.
  FromJson(ParseJson(R"({"album_status": {"total": 8, "open": 2}})"), d);
  ASSERT_TRUE(d.album_status.has_value());
  EXPECT_EQ(d.album_status->total, 8);
  EXPECT_EQ(d.album_status->open, 2);
}

}  // namespace
}  // namespace hl
