// The status panel, the long-press button, the tap effect and the help pages, on a plain screen.
#include "home/LongPressButton.h"
#include "home/MypageViewController.h"
#include "home/StatusPanelManager.h"
#include "home/TapEffect.h"
#include "services/TutorialHelpPopup.h"
#include "title/ScreenFixture.h"

namespace hl::test {
namespace {

// Input goes in as pointer events at screen positions, the game is moved on by a counted number of
// frames, and the controls' public fields are then read. The status panel and its player data are
// shared by the whole process, so TearDown puts back what a test changed: clock, player data,
// panel and canvases. Time for the ticket countdown comes from a clock that stands still, while
// presses and animations run on game frames.
class PanelTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { NetGameTest::SetUpGameOnce(); }
  void SetUp() override {
    ScreenTest::Quiet();
    // The lambda reads the member at each call and holds this fixture by pointer, so it must not
    // stay installed after the test; TearDown takes it out.
    MypageViewController::clock = [this] { return now; };
  }
  void TearDown() override {
    MypageViewController::clock = nullptr;
    MypageViewController::mypageData = MypageData{};
    // A test that never asked for the panel may leave none, hence the check for null.
    if (StatusPanelManager* p = StatusPanelManager::InstanceIfExists()) p->Hide();
    for (Node* n : made)
      if (n && !n->IsDestroying()) n->Destroy();
    NetGameTest::RunFrames(2);
  }
  static void Frames(int n) { NetGameTest::RunFrames(n); }
  // Sixty frames make a second. Adding a half rounds to the nearest frame: 0.35 s gives 21.5, cut
  // to 21, where a product a hair below 21 would otherwise be cut to 20.
  static void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }
  static void Pointer(InputEvent::Type type, Vec2 at) { Engine::Get().InjectEvent(InputEvent::Pointer(type, at)); }

  // A control of its own on a canvas in the current scene.
  Node* MakeCanvas(const char* name) {
    Node* root = SceneManager::GetActiveScene()->CreateRoot(name);
    root->AddComponent<Canvas>()->sortingOrder = 10;
    // Remembered by plain pointer so that TearDown can destroy it; the canvas lives in the active
    // scene, not in the fixture.
    made.push_back(root);
    return root;
  }

  // In milliseconds, while recover_time is in seconds, which is why the tests divide by 1000.
  int64_t now = 1'800'000'000'000;
  std::vector<Node*> made;
};

TEST_F(PanelTest, StatusPanelDrawsTheSharedPlayer) {
  PlayerData& p = MypageViewController::mypageData.player;
  p.free_ticket = 3;
  p.add_ticket = 2;
  p.fragment = 12;
  p.gold = 340;
  p.free_currency = 100;
  p.paid_currency = 50;
  StatusPanelManager* panel = StatusPanelManager::Instance();
  ASSERT_NE(panel, nullptr);
  panel->Show();
  Frames(3);
  EXPECT_TRUE(panel->IsShown());
  EXPECT_EQ(panel->fragmentLbl->text, "12");
  EXPECT_EQ(panel->ticketLbl->text, "+2");
  EXPECT_EQ(panel->goldLbl->text, "340");
  // Free and paid currency are shown as one sum: 100 + 50.
  EXPECT_EQ(panel->currencyLbl->text, "150");
  // The gauge follows free_ticket, here 3, while the label beside it shows add_ticket.
  EXPECT_EQ(panel->ticketImage->spriteName, "gauge_ticket03.png");
  EXPECT_NE(panel->statusPanel->sprite, nullptr);
  EXPECT_EQ(panel->remainingTimeTitle->text, AppManager::GetLocalizeText("mypage_ticketRemainingTime"));

  // Only UpdatePlayer redraws.
  p.add_ticket = 0;
  p.free_ticket = 10;
  Frames(2);
  // Two frames have gone by with the data changed, and the old label still stands. Code that
  // alters the player must call UpdatePlayer itself.
  EXPECT_EQ(panel->ticketLbl->text, "+2");
  panel->UpdatePlayer();
  Frames(2);
  // With nothing added, the plus sign goes as well.
  EXPECT_EQ(panel->ticketLbl->text, "0");
  EXPECT_EQ(panel->ticketImage->spriteName, "gauge_ticket10.png");
}

TEST_F(PanelTest, HoldingThePanelShowsTheFullTime) {
  StatusPanelManager* panel = StatusPanelManager::Instance();
  panel->Show();
  Frames(2);
  Node* strip = panel->statusPanel->node();
  Vec2 at = strip->WorldRect().Center();

  // 3600 + 65 is 3665 seconds, which is 1 hour, 1 minute and 5 seconds, hence 01:01:05. As the
  // clock stands still, holding the pointer down does not eat into it.
  MypageViewController::mypageData.player.recover_time = now / 1000 + 3600 + 65;
  Pointer(InputEvent::Type::PointerDown, at);
  Seconds(0.4f);
  EXPECT_TRUE(panel->isUpdateRemainingTime);
  EXPECT_TRUE(panel->remainingTimeBalloon->node()->ActiveSelf());
  EXPECT_EQ(panel->remainingTime->text, "01:01:05");
  ScreenTest::Shot("status_panel_balloon");
  Pointer(InputEvent::Type::PointerUp, at);
  Frames(1);
  EXPECT_FALSE(panel->isUpdateRemainingTime);
  EXPECT_FALSE(panel->remainingTimeBalloon->node()->ActiveSelf());

  // Full already (or the time has passed): the balloon goes at once and the flag clears.
  for (int64_t recover : {int64_t{0}, now / 1000 - 10}) {
    // Set before the press, because the time left is judged once the hold is recognised. Zero and
    // ten seconds ago both leave nothing to count down.
    MypageViewController::mypageData.player.recover_time = recover;
    Pointer(InputEvent::Type::PointerDown, at);
    Seconds(0.4f);
    // Looked at while the pointer is still down, so it cannot be the release that cleared the
    // flag.
    EXPECT_FALSE(panel->isUpdateRemainingTime) << recover;
    EXPECT_FALSE(panel->remainingTimeBalloon->node()->ActiveSelf()) << recover;
    Pointer(InputEvent::Type::PointerUp, at);
    Frames(1);
  }
}

TEST_F(PanelTest, TheShopButtonSweepsItsFramesAndRests) {
  StatusPanelManager* panel = StatusPanelManager::Instance();
  panel->Show();
  Frames(1);
  // Wait for the start of a rest on frame 0.
  int guard = 0;
  while (panel->ShopFrame() != 10 && guard++ < 600) Frames(1);
  while (panel->ShopFrame() != 0 && guard++ < 600) Frames(1);
  // Both waits share one budget of 600 frames, ten seconds. Waiting for frame 10 first and then
  // for frame 0 makes the recording start at the beginning of a rest and not somewhere inside one.
  ASSERT_LT(guard, 600);
  // Record one whole cycle, frame by frame.
  std::vector<std::pair<int, int>> runs;  // frame, game frames shown
  // Four seconds are enough: a rest of 72 frames and ten pictures of 6 to 8 frames take about 132
  // to 152 of these 240, so the next rest is seen too.
  for (int i = 0; i < 60 * 4; ++i) {
    int f = panel->ShopFrame();
    // A new run begins when the picture changes; otherwise the last run grows by one frame.
    if (runs.empty() || runs.back().first != f) runs.push_back({f, 0});
    ++runs.back().second;
    Frames(1);
  }
  // Twelve runs are the rest, pictures 1 to 10 and the following rest. It has to be an ASSERT,
  // because runs[11] is read below.
  ASSERT_GE(runs.size(), 12u);
  EXPECT_EQ(runs[0].first, 0);
  EXPECT_GE(runs[0].second, 72) << "a rest of 1.2 s on frame 0";
  for (int i = 1; i <= 10; ++i) {
    EXPECT_EQ(runs[static_cast<size_t>(i)].first, i);
    EXPECT_GE(runs[static_cast<size_t>(i)].second, 6) << "each frame at least 0.1 s";
    // 0.1 s is six frames; two more are allowed because a timer can only be noticed on a whole
    // frame.
    EXPECT_LE(runs[static_cast<size_t>(i)].second, 8);
  }
  EXPECT_EQ(runs[11].first, 0) << "after frame 10 comes frame 0";
  // Every frame picture arrived and is the one shown.
  ASSERT_EQ(panel->shopAnimeSprites.size(), 11u);
  for (auto& s : panel->shopAnimeSprites) EXPECT_NE(s, nullptr);
}

// One button goes through a short press and three long ones, ended by release, by leaving and by
// clearStatus. The counters run on through all of them, so each expected number includes the
// presses before it.
TEST_F(PanelTest, LongPressReportsOnlyPressesHeldLongEnough) {
  Node* root = MakeCanvas("LongPressCanvas");
  Node* n = root->CreateChild("Pressable");
  n->sizeDelta = {300, 200};
  n->AddComponent<Image>();
  auto* lp = n->AddComponent<LongPressButton>();
  int starts = 0, finishes = 0;
  // The listeners refer to local counters that are gone before TearDown destroys the node, so each
  // press has to be over before the test ends.
  lp->onStartLongPress.AddListener([&] { ++starts; });
  lp->onFinishLongPress.AddListener([&] { ++finishes; });
  Frames(1);
  Vec2 at = n->WorldRect().Center();

  Pointer(InputEvent::Type::PointerDown, at);
  Seconds(0.2f);
  Pointer(InputEvent::Type::PointerUp, at);
  Frames(1);
  EXPECT_EQ(starts, 0) << "a short press raises nothing";
  EXPECT_EQ(finishes, 0);

  Pointer(InputEvent::Type::PointerDown, at);
  // The threshold lies between the 12 frames held above and these 21.
  Seconds(0.35f);
  EXPECT_EQ(starts, 1);
  EXPECT_TRUE(lp->isPress);
  Seconds(1);
  EXPECT_EQ(starts, 1) << "raised once per press";
  Pointer(InputEvent::Type::PointerUp, at);
  Frames(1);
  EXPECT_EQ(finishes, 1);
  EXPECT_FALSE(lp->isClick);
  // A finished press leaves no time behind that would shorten the next one.
  EXPECT_EQ(lp->timer, 0);

  // Leaving the picture ends the long press.
  Pointer(InputEvent::Type::PointerDown, at);
  Seconds(0.4f);
  // The node is 200 high, so its edge lies 100 from the centre and 400 is well outside. The
  // pointer is still down here, and the finish must come without a release.
  Pointer(InputEvent::Type::PointerMove, at + Vec2{0, 400});
  Frames(2);
  EXPECT_EQ(starts, 2);
  EXPECT_EQ(finishes, 2);
  Pointer(InputEvent::Type::PointerUp, at + Vec2{0, 400});
  Frames(1);
  // The release outside adds nothing, since leaving has already ended this press.
  EXPECT_EQ(finishes, 2);

  // clearStatus forgets a press silently.
  Pointer(InputEvent::Type::PointerDown, at);
  Seconds(0.4f);
  lp->clearStatus();
  Pointer(InputEvent::Type::PointerUp, at);
  Frames(1);
  EXPECT_EQ(finishes, 2);
}

TEST_F(PanelTest, TheTapEffectFollowsTouchesWithoutTakingThem) {
  TapEffect* effect = TapEffect::Ensure();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(TapEffect::Ensure(), effect) << "one for the whole process";
  Node* root = MakeCanvas("TapCanvas");
  Node* b = root->CreateChild("Button");
  b->sizeDelta = {400, 300};
  b->AddComponent<Image>();
  auto* button = b->AddComponent<Button>();
  int clicks = 0;
  button->onClick.AddListener([&] { ++clicks; });
  Frames(1);
  // Off the centre on purpose, though still inside the 400 by 300 button: an effect placed on the
  // button instead of on the touch would miss by 40 and 30.
  Vec2 at = b->WorldRect().Center() + Vec2{40, -30};

  Pointer(InputEvent::Type::PointerDown, at);
  Frames(1);
  Pointer(InputEvent::Type::PointerUp, at);
  Frames(1);
  EXPECT_EQ(clicks, 1) << "the button under the effect still takes the tap";
  Node* burst = effect->effectImage->node();
  EXPECT_TRUE(burst->ActiveSelf());
  Vec2 c = burst->WorldRect().Center();
  EXPECT_NEAR(c.x, at.x, 1);
  EXPECT_NEAR(c.y, at.y, 1);
  // The burst lasts 0.3 s, so 0.4 s leaves six frames to spare.
  Seconds(0.4f);
  EXPECT_FALSE(burst->ActiveSelf()) << "six frames of 0.05 s, then gone";
}

TEST_F(PanelTest, HelpPagesShowTheButtonsOfEachPage) {
  struct Case {
    std::vector<std::string> pictures;
    // back, next, close shown on each page from the first (close on every page)
    std::vector<std::array<bool, 3>> pages;
  } cases[] = {
      {{"help_mypage_01.jpg"}, {{false, false, true}}},
      {{"help_mypage_01.jpg", "help_mypage_02.jpg", "help_album_01.jpg"},
       {{false, true, true}, {true, true, true}, {true, false, true}}},
      {{}, {{false, false, true}}},  // no picture still offers the way out
  };
  for (const Case& c : cases) {
    PopupManager::Instance()->OpenPopupWithData(TutorialHelpPopup::kName, c.pictures);
    // Opening takes an unknown number of frames, so the test waits for the popup instead of
    // counting.
    ASSERT_TRUE(NetGameTest::RunUntil([] { return PopupManager::Instance()->IsShown(TutorialHelpPopup::kName); }));
    auto* help = PopupManager::Instance()->GetPopup<TutorialHelpPopup>(TutorialHelpPopup::kName);
    ASSERT_NE(help, nullptr);
    for (size_t page = 0; page < c.pages.size(); ++page) {
      SCOPED_TRACE("pictures " + std::to_string(c.pictures.size()) + ", page " + std::to_string(page + 1));
      // The popup counts pages from 1, the loop from 0.
      EXPECT_EQ(help->currentPage, static_cast<int>(page) + 1);
      EXPECT_EQ(help->backButton->ActiveSelf(), c.pages[page][0]);
      EXPECT_EQ(help->nextButton->ActiveSelf(), c.pages[page][1]);
      EXPECT_EQ(help->closeButton->ActiveSelf(), c.pages[page][2]);
      // Without pictures there is still one page, but c.pictures[0] would be out of range.
      if (!c.pictures.empty()) {
        Frames(2);
        EXPECT_EQ(help->pageImage->spriteName, c.pictures[page]);
      }
      // Not pressed on the last page, so the loop ends there and the step back below starts from
      // it.
      if (page + 1 < c.pages.size()) help->OnNextButtonCliked();
    }
    if (c.pages.size() > 1) {
      help->OnPreviousButtonCliked();
      // From page 3 of 3 one step back gives 2.
      EXPECT_EQ(help->currentPage, static_cast<int>(c.pages.size()) - 1);
    }
    int calls = 0;
    TutorialHelpPopup::callback = [&] { ++calls; };
    help->OnOkButtonCliked();
    // A second press while the popup is closing must not call again.
    help->OnOkButtonCliked();
    EXPECT_EQ(calls, 1) << "the callback runs once";
    // The next case opens the same popup by name, so this one has to be gone first.
    ASSERT_TRUE(NetGameTest::RunUntil([] { return PopupManager::Instance()->PopupCount() == 0; }));
  }
}

}  // namespace
}  // namespace hl::test
