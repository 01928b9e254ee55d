// The early clear bonus: the widget's texts and badge, the deadline in the local time zone, the
// widget shown on home only, the bonus popup's reward tiles and the list's rows.
#include <stdlib.h>
#include <time.h>

#include "engine/ui/Image.h"
#include "story/EarlyClearBonusListPopup.h"
#include "story/EarlyClearBonusManager.h"
#include "story/EarlyClearBonusPopup.h"
#include "story/StoryTestSupport.h"
#include "ui/RewardItem.h"
#include "ui/RewardItemInfo.h"

namespace hl::test {
namespace {

// Builds bonuses as JSON and checks how the early clear widget, the bonus popup and the list popup
// show them. The widget and popup tests put their bonus into the shared
// MypageViewController::mypageData.early, which has to happen before UpdateEarlyClear or OpenPopup
// reads it. The list test gets its bonuses from the canned server instead. Texts that depend on
// the deadline are compared with the process held in a fixed time zone, so the result does not
// depend on the machine.
json Bonus(int id, int status, int rewards) {
  json list = json::array();
  for (int i = 0; i < rewards; ++i)
    list.push_back({{"id", "r" + std::to_string(i)}, {"name", "Reward"}, {"thumbnail", "icon_ruby.png"}, {"quantity", 10 * (i + 1)}});
  return json{{"id", id},         {"route_name", "Route " + std::to_string(id)}, {"chapter_name", "Chapter " + std::to_string(id)},
              {"status", status}, {"expire_second", 1735689600},                {"rewards", list}};
}

// Runs `fn` with the process in the time zone `tz`.
template <class F>
void InZone(const char* tz, F fn) {
  // The pointer belongs to the environment and may go stale once setenv replaces the variable, so
  // the value is copied before the change.
  const char* old = getenv("TZ");
  std::string saved = old ? old : "";
  setenv("TZ", tz, 1);
  // The C library keeps its own copy of the zone rules, and tzset makes it read TZ again. The same
  // call is needed after the restore, or later tests would go on in this zone.
  tzset();
  fn();
  // An unset TZ means the system's zone, which is not the same as an empty one, so a variable that
  // was missing is removed again.
  if (old) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

TEST(EarlyClearDue, TheDeadlineIsShownInLocalTime) {
  InZone("UTC0", [] { EXPECT_EQ(EarlyClearBonusManager::DueText(1735689600), "2025/01/01 00:00"); });
  // POSIX zone strings count westwards, so "JST-9" is nine hours ahead of UTC and midnight becomes
  // 09:00 on the same day.
  InZone("JST-9", [] { EXPECT_EQ(EarlyClearBonusManager::DueText(1735689600), "2025/01/01 09:00"); });
}

using EarlyClearTest = StoryTest;

TEST_F(EarlyClearTest, TheWidgetShowsTheChapterAndDeadlineWithABadgeWhileTheBonusIsOpen) {
  auto* widget = EarlyClearBonusManager::Instance();
  ASSERT_NE(widget, nullptr);
  // Lets the widget's own start run first, so the updates below are checked apart from it.
  RunFrames(2);
  struct Case {
    int id, status;
    const char* current;
    bool badge;
  };
  InZone("UTC0", [&] {
    // Id 0 stands for no bonus at all, status 0 for an open one and status 1 for one that is no
    // longer open. Only the open bonus has the badge.
    for (const Case& c : {Case{0, 0, "-", false}, Case{1, 0, "Chapter 1", true}, Case{2, 1, "Chapter 2", false}}) {
      FromJson(Bonus(c.id, c.status, 1), MypageViewController::mypageData.early);
      widget->UpdateEarlyClear();
      EXPECT_EQ(widget->currentLbl->text, c.current);
      // The builder gives the deadline to the bonus with id 0 too, so the dash comes from the id
      // and not from an empty expire_second.
      EXPECT_EQ(widget->dueLbl->text, c.id ? "2025/01/01 00:00" : "-");
      EXPECT_EQ(widget->badgeImage->node()->ActiveSelf(), c.badge) << c.id;
    }
  });
  EXPECT_EQ(widget->currentTitleLbl->text, AppManager::GetLocalizeText("earlyClear_currentTitle"));

  // Show sets both the anchor and the offset: topCenter hangs the button from the middle of the
  // top edge, topLeft from the corner.
  widget->Show(EarlyClearBonusManager::PositionType::topCenter);
  Node* button = widget->earlyClearBonusButton->node();
  EXPECT_EQ(button->anchorMin, (Vec2{0.5f, 1}));
  EXPECT_EQ(button->anchoredPosition, (Vec2{-11, -54}));
  widget->Show(EarlyClearBonusManager::PositionType::topLeft);
  EXPECT_EQ(button->anchorMin, (Vec2{0, 1}));
  EXPECT_EQ(button->anchoredPosition, (Vec2{141.5f, -50.6f}));
  widget->Show(7);
  EXPECT_EQ(button->anchoredPosition, (Vec2{141.5f, -50.6f})) << "another value leaves the button where it is";
  EXPECT_TRUE(widget->IsShown());
  RunFrames(2);
  EXPECT_FALSE(widget->IsShown()) << "away from home it hides itself";
}

// The first home visit of a launch makes the widget and fills it in the same frame, before the
// widget's own start has run: the badge of an open bonus must survive that start.
TEST_F(EarlyClearTest, TheBadgeShowsOnTheFirstVisitOfALaunch) {
  // The widget is a single instance that may be left from an earlier test. It is destroyed and
  // given frames to go, so that Instance() below has to make a new one.
  if (auto* old = EarlyClearBonusManager::InstanceIfExists()) old->GetNode()->Destroy();
  RunFrames(2);
  ASSERT_EQ(EarlyClearBonusManager::InstanceIfExists(), nullptr);
  FromJson(Bonus(1, 0, 1), MypageViewController::mypageData.early);
  auto* widget = EarlyClearBonusManager::Instance();  // made now, as the home screen does
  ASSERT_NE(widget, nullptr);
  // No frame may run between Instance() and this call. With one in between, the start would come
  // before the update and the order under test would not occur.
  widget->UpdateEarlyClear();
  RunFrames(2);
  EXPECT_TRUE(widget->badgeImage->node()->ActiveSelf()) << "the widget's start hid the badge";
}

TEST_F(EarlyClearTest, TheBonusPopupShowsOneTilePerRewardAndNoBonusShowsDashes) {
  FromJson(Bonus(1, 0, 3), MypageViewController::mypageData.early);
  PopupManager::Instance()->OpenPopup(EarlyClearBonusPopup::kName);
  // The popup opens over several frames, so its labels and tiles are read only once it is shown.
  ASSERT_TRUE(RunUntil([] { return PopupShown(EarlyClearBonusPopup::kName); }));
  auto* popup = PopupManager::Instance()->GetPopup<EarlyClearBonusPopup>(EarlyClearBonusPopup::kName);
  EXPECT_EQ(popup->routeLbl->text, "Route 1");
  EXPECT_EQ(popup->currentLbl->text, "Chapter 1");
  std::vector<RewardItem*> tiles;
  popup->rewardsPanel->GetComponentsInChildren<RewardItem>(tiles, true);
  ASSERT_EQ(tiles.size(), 3u);
  // The builder gives reward i the quantity 10 * (i + 1), so the third tile, i = 2, shows 30.
  EXPECT_EQ(tiles[2]->countLabel->text, "30");
  popup->OnCloseButtonCliked();
  // The first popup has to be gone before the next opening, or the wait for PopupShown could be
  // met by the old one.
  ASSERT_TRUE(RunUntil([] { return !PopupOpen(EarlyClearBonusPopup::kName); }));

  // A default EarlyClearData is the state without a bonus, the popup's counterpart of the widget's
  // id 0.
  MypageViewController::mypageData.early = EarlyClearData{};
  PopupManager::Instance()->OpenPopup(EarlyClearBonusPopup::kName);
  ASSERT_TRUE(RunUntil([] { return PopupShown(EarlyClearBonusPopup::kName); }));
  // The pointer is fetched again, because the one from the first opening need not outlive its
  // closing.
  popup = PopupManager::Instance()->GetPopup<EarlyClearBonusPopup>(EarlyClearBonusPopup::kName);
  EXPECT_EQ(popup->routeLbl->text, "-");
  EXPECT_EQ(popup->currentLbl->text, "-");
  EXPECT_EQ(popup->dueLbl->text, "-");
  EXPECT_EQ(popup->rewardsPanel->ChildCount(), 0);
  // The way to the list stays open even when there is no current bonus.
  popup->OnRewardListButtonCliked();
  EXPECT_TRUE(RunUntil([] { return PopupOpen(EarlyClearBonusListPopup::kName); }));
}

TEST_F(EarlyClearTest, TheListHasOneRowPerBonusWithItsInfoFirst) {
  // The two bonuses differ in status and in number of rewards, so a row filled from the wrong
  // bonus is noticed.
  server.Answer("api/early/list.json", json::array({Bonus(1, 1, 1), Bonus(2, 0, 2)}));
  PopupManager::Instance()->OpenPopup(EarlyClearBonusListPopup::kName);
  auto* popup = PopupManager::Instance()->GetPopup<EarlyClearBonusListPopup>(EarlyClearBonusListPopup::kName);
  ASSERT_NE(popup, nullptr);
  // The rows exist only after the server's answer has arrived, which is later than the opening
  // itself.
  ASSERT_TRUE(RunUntil([&] { return popup->rewardsContent->ChildCount() == 2; }));
  for (int row = 0; row < 2; ++row) {
    Node* r = popup->rewardsContent->Child(row);
    // A row holds one info tile plus one tile per reward: 1 + 1 = 2 for row 0 and 1 + 2 = 3 for
    // row 1.
    ASSERT_EQ(r->ChildCount(), 2 + row);
    auto* info = r->Child(0)->GetComponent<RewardItemInfo>();
    ASSERT_NE(info, nullptr) << "the info tile comes first";
    EXPECT_EQ(info->routeLabel->text, "Route " + std::to_string(row + 1));
    EXPECT_EQ(info->clearMark->node()->ActiveSelf(), row == 0) << "the cleared bonus is marked";
    for (int i = 1; i < r->ChildCount(); ++i) EXPECT_NE(r->Child(i)->GetComponent<RewardItem>(), nullptr);
  }
}

}  // namespace
}  // namespace hl::test
