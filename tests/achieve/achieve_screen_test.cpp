// The achievement screen in this process: rows from the records, claimable only once reached, the
// clear stamp of a claimed one, and every list keeping its scroll position through a rebuild.
#include "achieve/AchieveItem.h"
#include "achieve/AchieveViewController.h"
#include "engine/ui/Selectable.h"
#include "title/ScreenFixture.h"
#include "ui/AlertView.h"

namespace hl::test {
namespace {

// Opens the real achievement scene with a new account whose ids are in the save record before the
// scene loads. The tests then pass lists of their own to DidGetAchieveData, so they know the
// progress and state of each row they check.
class AchieveScreenTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    UseRealScene("AchieveScene");
    PlayerCreateData account = NewAccount();
    AppManager::saveData.social_id = account.social_id;
    AppManager::saveData.player_id = account.player.player_id;
    AppManager::saveData.is_first_achieve = false;
  }
  AchieveViewController* Open() {
    NavigationManager::Instance()->LoadScene("AchieveScene", true);
    AchieveViewController* screen = nullptr;
    // The screen is looked up again on each pass, since the root may not exist yet or may still be
    // another scene's. Waiting for achievesData lets the scene's own lists arrive before a test
    // puts others in their place.
    EXPECT_TRUE(RunUntil([&] {
      Node* root = SceneRoot();
      screen = root ? root->GetComponent<AchieveViewController>() : nullptr;
      return screen && screen->achievesData && NetGameTest::SceneReady("AchieveScene");
    }));
    return screen;
  }
  // Two tabs with the same kinds of row: rows 0, 3, 6 and so on stand at 5 of 5, the others at 3
  // of 5, and row 3 is already claimed. Ids start at 0 and 100, so they stay distinct up to 100
  // rows.
  static AchievesData Lists(int rows) {
    AchievesData data;
    for (int t = 0; t < 2; ++t) {
      AchieveTabData tab;
      for (int i = 0; i < rows; ++i) {
        AchieveItemData item;
        item.condition_id = t * 100 + i;
        item.name = "Row " + std::to_string(i);
        item.value = i % 3 == 0 ? 5 : 3;
        item.max = 5;
        item.is_received = i == 3;
        item.rewards = {AchieveRewardData{"Rubies", "item_ruby_s.png", 10 + i, "d"}};
        tab.items.push_back(item);
      }
      data.tabs.push_back(tab);
    }
    return data;
  }
  static Node* List(AchieveViewController* screen, const char* name) {
    // Panels are found by tab number. One that is being destroyed counts as missing, so a test
    // cannot mistake the list from before a rebuild for the new one.
    Node* panel = screen->contentArea ? screen->contentArea->Find(name) : nullptr;
    return panel && !panel->IsDestroying() ? panel->Find("Scroll View/Viewport/Content") : nullptr;
  }
};

TEST_F(AchieveScreenTest, RowsShowProgressClaimsAndStamps) {
  AchieveViewController* screen = Open();
  ASSERT_NE(screen, nullptr);
  screen->DidGetAchieveData(Lists(4));
  Frames(2);
  Node* list = List(screen, "0");
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->ChildCount(), 4);
  auto row = [&](int i) { return list->Child(i)->GetComponent<AchieveItem>(); };
  EXPECT_TRUE(row(0)->receiveButton->interactable) << "5 of 5";
  EXPECT_FALSE(row(1)->receiveButton->interactable) << "3 of 5";
  // A row that cannot be claimed shows its button text at half opacity.
  EXPECT_NEAR(row(1)->receiveButtonText->style.color.a, 0.5f, 0.01f);
  // The reward count is 10 + i, so row 1 shows 11.
  EXPECT_EQ(row(1)->rewardTitleText->text, AppManager::GetLocalizeText("achieve_titleReward") + "11");
  // Rows 0 and 3 both stand at 5 of 5, so the stamp must come from is_received and not from the
  // progress.
  EXPECT_TRUE(row(3)->clearImage->ActiveSelf()) << "claimed";
  EXPECT_FALSE(row(0)->clearImage->ActiveSelf());
}

TEST_F(AchieveScreenTest, EachListKeepsItsScrollPositionThroughARebuild) {
  AchieveViewController* screen = Open();
  ASSERT_NE(screen, nullptr);
  screen->DidGetAchieveData(Lists(14));
  Frames(3);
  Node* first = List(screen, "0");
  Node* second = List(screen, "1");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The two offsets differ, so a position restored to the wrong list would be noticed.
  first->anchoredPosition = {0, 120};
  second->anchoredPosition = {0, 480};
  Frames(2);
  // Read back after two frames, as the scroll area may have moved the lists; the rebuild is
  // compared with the positions they really held.
  float kept0 = first->anchoredPosition.y, kept1 = second->anchoredPosition.y;
  ASSERT_GT(kept1, 400) << "the list is long enough to scroll";
  screen->DidGetAchieveData(Lists(14));
  Frames(3);
  Node* first2 = List(screen, "0");
  Node* second2 = List(screen, "1");
  ASSERT_NE(first2, nullptr);
  ASSERT_NE(second2, nullptr);
  // A different node proves the list was made again; otherwise an unchanged position would show
  // nothing.
  EXPECT_NE(first2, first) << "rebuilt";
  EXPECT_NEAR(first2->anchoredPosition.y, kept0, 0.5f);
  EXPECT_NEAR(second2->anchoredPosition.y, kept1, 0.5f);
  EXPECT_EQ(screen->scrollPosition.size(), 2u);
}

TEST_F(AchieveScreenTest, ARefusedClaimShowsWhyAndFreesTheButton) {
  AchieveViewController* screen = Open();
  ASSERT_NE(screen, nullptr);
  AchievesData data = Lists(1);
  // The row itself says 5 of 5, so its button can be pressed, and the refusal comes from the
  // server.
  data.tabs[0].items[0].condition_id = 102;  // the server's "Finish 5 stories", not reached
  screen->DidGetAchieveData(data);
  Frames(2);
  Node* list = List(screen, "0");
  ASSERT_NE(list, nullptr);
  // The second round shows that the first refusal left the button usable.
  for (int attempt = 0; attempt < 2; ++attempt) {
    TapHandler(list, "OnReceiveButtonClicked");
    AlertView* alert = WaitAlert();
    ASSERT_NE(alert, nullptr) << "attempt " << attempt;
    Press(alert, 0);
    // The first alert must be gone before the next tap, or WaitAlert could pick it up again.
    ASSERT_TRUE(RunUntil([] { return AlertView::ShownAlerts().empty(); }));
    Frames(2);
    EXPECT_FALSE(Popups().IsShown("AchieveGet")) << "nothing was received";
  }
}

}  // namespace
}  // namespace hl::test
