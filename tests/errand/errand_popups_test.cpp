// The errand popups in a headless game against a canned server: the list's locked rows, the
// detail's ruby check and start, the running errand's countdown turning into the finished view,
// the finish and its rewards.
#include "errand/ErrandDetailPopup.h"
#include "errand/ErrandListPopup.h"
#include "errand/ErrandPopup.h"
#include "errand/ErrandRewardPopup.h"
#include "errand/ErrandSlot.h"
#include "story/StoryTestSupport.h"

namespace hl::test {
namespace {

// Drives each popup by calling its handlers and pumping frames, while server.Answer holds the
// reply each request will get. Slot data reaches the popups as JSON built by Place and SlotJson,
// either inside a canned reply or parsed by SlotRecord and passed in at opening. The fixture
// freezes the clock at kNow, so a test places an errand before or after its end through end_sec
// alone. Results are read from labels, from the requests the server received and from the shared
// mypageData.
constexpr int64_t kNow = 1900000000;

json Place(int id, int seconds, int price) {
  return json{{"id", id}, {"title", "Place " + std::to_string(id)}, {"necessary_sec", seconds},
              {"price_currency", price}, {"thumbnail_filename", ""}, {"background_filename", ""}};
}

// is_finish stays false even for an errand whose end has passed, so a finished view can only come
// from comparing end_sec with the clock. The friendliness is 7 times the slot number (slot 2 gives
// 14), which lets a test tell the rows apart by their text.
json SlotJson(int slotNo, bool locked, bool running = false, int64_t endSec = 0) {
  return json{{"slot_no", slotNo},
              {"filename", ""},
              {"animation_filename", "OdekakeSora"},
              {"is_lock", locked},
              {"friendly", {{"value", 7 * slotNo}}},
              {"get_friendly", 10},
              {"status", {{"is_running", running}, {"is_finish", false}, {"start_sec", kNow - 100},
                          {"end_sec", endSec}, {"errand", Place(1, 900, 0)}}}};
}

ErrandSlotData SlotRecord(const json& j) {
  ErrandSlotData slot;
  FromJson(j, slot);
  return slot;
}

class ErrandPopupsTest : public StoryTest {
 protected:
  // The clock gives milliseconds while the slot times are in seconds, hence the factor of 1000.
  void SetUp() override {
    StoryTest::SetUp();
    AppManager::saveData.is_first_errand = false;
    MypageViewController::clock = [] { return kNow * 1000; };
  }
  // The clock is shared by the whole process, so it is cleared here to keep the frozen time out of
  // later tests.
  void TearDown() override {
    StoryTest::TearDown();
    MypageViewController::clock = nullptr;
  }
  template <class P>
  static P* Popup(const std::string& name) {
    return PopupManager::Instance()->GetPopup<P>(name);
  }
};

TEST_F(ErrandPopupsTest, LockedSlotsCannotBePressedAndAnEmptyPlaceListLeavesNothing) {
  server.Answer("api/errand/slots.json",
                json{{"player", Player(5, 0, 300, 0)},
                     {"errand_slots", {{"details", json::array({SlotJson(1, false), SlotJson(2, true)})}}}});
  server.Answer("api/errand/list.json", json{{"errands", json::array()}});
  PopupManager::Instance()->OpenPopup(ErrandListPopup::kName);
  // 14 is the friendliness of slot 2, the last row, so its appearance means that the list has been
  // filled from the answer.
  ASSERT_TRUE(RunUntil([] { return PopupShowsText(ErrandListPopup::kName, "14"); }));
  auto* list = Popup<ErrandListPopup>(ErrandListPopup::kName);
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->content->ChildCount(), 2);
  auto* free = list->content->Child(0)->GetComponent<ErrandSlot>();
  auto* locked = list->content->Child(1)->GetComponent<ErrandSlot>();
  EXPECT_TRUE(free->button->IsInteractable());
  EXPECT_FALSE(locked->button->IsInteractable());
  for (Node* lock : locked->lockImages) EXPECT_TRUE(lock->ActiveSelf());
  for (Node* lock : free->lockImages) EXPECT_FALSE(lock->ActiveSelf());
  EXPECT_TRUE(list->buySlotButton->node()->ActiveSelf()) << "a locked slot can be bought";

  locked->button->Click();
  // A few frames give a wrongly sent request time to show up before the check that there was none.
  RunFrames(5);
  EXPECT_TRUE(server.RequestsTo("api/errand/list.json").empty());
  free->button->Click();
  ASSERT_TRUE(RunUntil([&] { return list->ShowsPlaces(); }));
  // The slot rows must be gone as well, so a count of zero covers both the old rows and the empty
  // place list.
  RunFrames(2);
  EXPECT_EQ(list->content->ChildCount(), 0);
}

// The price is 30 and the balance is split over both kinds of rubies: 19 + 10 falls one short, 20
// + 10 is just enough. Neither part alone covers the price, so the check has to add them.
TEST_F(ErrandPopupsTest, TheDetailStartsWithExactlyThePriceAndSendsTheShortOfRubiesToTheShortagePopup) {
  ErrandSlotData slot = SlotRecord(SlotJson(2, false));
  // Replaces the free default place. 3725 seconds are 1 hour, 2 minutes and 5 seconds, shown as
  // 1:02:05.
  FromJson(Place(3, 3725, 30), slot.status.errand);
  struct Case {
    int rubies;
    bool starts;
  };
  for (const Case& c : {Case{29, false}, Case{30, true}}) {
    server.Clear();
    MypageViewController::mypageData.player.free_currency = c.rubies - 10;
    MypageViewController::mypageData.player.paid_currency = 10;
    // The answer is ready in the short case too, so the missing request there is the popup's own
    // decision.
    server.Answer("api/errand/start.json",
                  json{{"player", Player(5, 0, 0, 0)},
                       {"errand_slots", {{"details", json::array({SlotJson(2, false, true, kNow + 3725)})}}}});
    PopupManager::Instance()->OpenPopupWithData(ErrandDetailPopup::kName, slot);
    ASSERT_TRUE(RunUntil([] { return PopupShown(ErrandDetailPopup::kName); }));
    auto* detail = Popup<ErrandDetailPopup>(ErrandDetailPopup::kName);
    EXPECT_EQ(detail->timeLabel->text, "1:02:05");
    EXPECT_EQ(detail->priceLabel->text, "x30");
    EXPECT_EQ(detail->getFriendlyLabel->text, "10");
    detail->OnOKButtonClicked();
    if (!c.starts) {
      ASSERT_TRUE(RunUntil([] { return PopupShown(ShortageRubyPopup::kName); }));
      EXPECT_TRUE(PopupOpen(ErrandDetailPopup::kName)) << "the detail stays";
      EXPECT_TRUE(server.RequestsTo("api/errand/start.json").empty());
      PopupManager::Instance()->CloseAllPopup();
      // The detail has to be closed before the next case, or that case's wait for it could be met
      // by the popup left over from this one.
      ASSERT_TRUE(RunUntil([] { return !PopupOpen(ErrandDetailPopup::kName); }));
      continue;
    }
    ASSERT_TRUE(RunUntil([] { return PopupShown(ErrandPopup::kName); }));
    auto starts = server.RequestsTo("api/errand/start.json");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].Field("slot_no"), "2");
    EXPECT_EQ(starts[0].Field("errand_id"), "3");
    EXPECT_FALSE(PopupOpen(ErrandDetailPopup::kName));
    // Index 0 holds slot 2 here, because the answer lists that slot alone; the index is not the
    // slot number.
    EXPECT_TRUE(MypageViewController::mypageData.errand_slots.details.at(0).status.is_running)
        << "the home record follows the answer";
    PopupManager::Instance()->CloseAllPopup();
    ASSERT_TRUE(RunUntil([] { return !PopupOpen(ErrandPopup::kName); }));
  }
}

TEST_F(ErrandPopupsTest, AStartAnswerWithoutTheSlotClosesBothAndOpensNothing) {
  server.Answer("api/errand/start.json", json{{"player", Player(5, 0, 300, 0)}, {"errand_slots", {{"details", json::array()}}}});
  MypageViewController::mypageData.player.free_currency = 300;
  PopupManager::Instance()->OpenPopupWithData(ErrandDetailPopup::kName, SlotRecord(SlotJson(1, false)));
  ASSERT_TRUE(RunUntil([] { return PopupShown(ErrandDetailPopup::kName); }));
  Popup<ErrandDetailPopup>(ErrandDetailPopup::kName)->OnOKButtonClicked();
  ASSERT_TRUE(RunUntil([] { return !PopupOpen(ErrandDetailPopup::kName); }));
  // There is no event to wait for when nothing should open, so the test lets 30 frames pass after
  // the detail has closed.
  RunFrames(30);
  EXPECT_FALSE(PopupOpen(ErrandPopup::kName));
}

TEST_F(ErrandPopupsTest, APastEndTurnsTheRunningViewIntoTheFinishedOneAndOkCollects) {
  server.Answer("api/errand/finish.json",
                json{{"player", Player(5, 0, 320, 0)},
                     {"errand_slots", {{"details", json::array({SlotJson(1, false)})}}},
                     {"bonuses", json::array({{{"name", "A"}, {"amount", 1}}, {{"name", "B"}, {"amount", 2}},
                                              {{"name", "C"}, {"amount", 3}}})}});
  // The errand ended one second ago but is still marked as running, which is how a slot looks when
  // its end passes between two server answers.
  PopupManager::Instance()->OpenPopupWithData(ErrandPopup::kName, SlotRecord(SlotJson(1, false, true, kNow - 1)));
  auto* errand = Popup<ErrandPopup>(ErrandPopup::kName);
  ASSERT_NE(errand, nullptr);
  // No frame has run since the opening, so the popup still shows the running view; the switch
  // happens in a frame, not while opening.
  EXPECT_FALSE(errand->ShowsFinished());
  EXPECT_EQ(errand->animeChara->ChildCount(), 1) << "the walk is there until the first frame";
  RunFrames(2);
  EXPECT_TRUE(errand->ShowsFinished());
  EXPECT_TRUE(errand->finishImage->ActiveSelf());
  EXPECT_EQ(errand->titleText->textKey, "errandFinish_title");
  ASSERT_TRUE(RunUntil([&] { return errand->animeChara->ChildCount() == 0; })) << "the walk is removed";

  errand->OnOKButtonClicked();
  ASSERT_TRUE(RunUntil([] { return PopupShown(ErrandRewardPopup::kName); }));
  // Just the names are listed, one per line in the order of the answer, without the amounts and
  // without a trailing line break.
  EXPECT_EQ(Popup<ErrandRewardPopup>(ErrandRewardPopup::kName)->rewardsLabel->text, "A\nB\nC");
  EXPECT_EQ(MypageViewController::mypageData.player.free_currency, 320);
  EXPECT_FALSE(MypageViewController::mypageData.errand_slots.details.at(0).status.is_running);
}

// The clock stands still, so 65 seconds left reads 1:05 at both openings however many frames pass.
// The second round shows that closing leaves nothing behind that would alter the countdown.
TEST_F(ErrandPopupsTest, OkBeforeTheEndOnlyClosesAndReopeningCountsDownAgain) {
  ErrandSlotData slot = SlotRecord(SlotJson(1, false, true, kNow + 65));
  for (int open = 0; open < 2; ++open) {
    PopupManager::Instance()->OpenPopupWithData(ErrandPopup::kName, slot);
    ASSERT_TRUE(RunUntil([] { return PopupShown(ErrandPopup::kName); }));
    auto* errand = Popup<ErrandPopup>(ErrandPopup::kName);
    EXPECT_EQ(errand->animeTimeLabel->text, "1:05");
    EXPECT_FALSE(errand->ShowsFinished());
    errand->OnOKButtonClicked();
    ASSERT_TRUE(RunUntil([] { return !PopupOpen(ErrandPopup::kName); }));
  }
  EXPECT_TRUE(server.RequestsTo("api/errand/finish.json").empty());
}

}  // namespace
}  // namespace hl::test
