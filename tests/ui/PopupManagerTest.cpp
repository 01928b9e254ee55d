/*
 * Opens, closes and stacks popups through the real manager, with frames stepped by hand, and
 * checks the child order under gameArea, the two masks and what RecordingPopup has noted. The
 * notes are static, so they are reset before and after each test. Opening and closing are
 * animated: a test lets 0.3 s pass to see the settled state, or only a few frames when the state
 * in between is the point. A popup's name stays taken from the call that opens it until its
 * closing animation has ended, and several tests rest on that.
 */
#include <string>
#include <vector>

#include "TestPopups.h"
#include "UiFixture.h"
#include "engine/ui/Image.h"
#include "ui/PopupManager.h"

namespace hl::test {
namespace {

class PopupTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RecordingPopup::Reset();
    StartScene("ScreenA");
    pm = PopupManager::Instance();
  }
  void TearDown() override {
    RecordingPopup::Reset();
    UiTest::TearDown();
  }
  // The children of gameArea by name, bottom to top.
  std::vector<std::string> Stack() const {
    std::vector<std::string> out;
    // A node destroyed in this frame stays among the children until the frame ends, so it is left
    // out here. Without the check a closed popup would still be listed.
    for (auto& ch : pm->gameArea->Children())
      if (!ch->IsDestroying()) out.push_back(ch->name);
    return out;
  }
  // The order matters: the popup opened last lies on top. The wait lets both opening animations
  // end, so that a test starts from a settled stack.
  void OpenBoth() {
    pm->OpenPopup("TestLower");
    pm->OpenPopup("TestUpper");
    Seconds(0.3f);
  }
  PopupManager* pm = nullptr;
};

using Names = std::vector<std::string>;

TEST_F(PopupTest, TheMaskLiesUnderTheTopmostPopupAndFollowsItWhenItCloses) {
  // The mask is a child of gameArea even when nothing is open, so its place and its active state
  // are checked separately.
  EXPECT_EQ(Stack(), Names{"mask"});
  EXPECT_FALSE(pm->mask->ActiveSelf());
  OpenBoth();
  EXPECT_EQ(Stack(), (Names{"TestLower", "mask", "TestUpper"}));
  EXPECT_TRUE(pm->mask->ActiveSelf());
  EXPECT_TRUE(pm->touchableMask->ActiveSelf());

  pm->ClosePopup("TestUpper");
  EXPECT_TRUE(pm->IsClosing("TestUpper"));
  // The frame its closing animation ends it is destroyed (and swept away at the end of the frame).
  ASSERT_TRUE(RunUntil([&] { return !pm->IsOpen("TestUpper"); }));
  // For this one frame the remaining popup still lies under the mask, so a test that touches it
  // must wait longer than the closing animation.
  EXPECT_EQ(Stack(), (Names{"TestLower", "mask"})) << "the mask moves one frame later";
  Frames(1);
  EXPECT_EQ(Stack(), (Names{"mask", "TestLower"}));
  // One popup is still open, so both masks stay on; they go off only with the last one.
  EXPECT_TRUE(pm->mask->ActiveSelf());
  EXPECT_TRUE(pm->touchableMask->ActiveSelf());

  pm->ClosePopup("TestLower");
  Seconds(0.3f);
  EXPECT_EQ(Stack(), Names{"mask"});
  EXPECT_FALSE(pm->mask->ActiveSelf());
  EXPECT_FALSE(pm->touchableMask->ActiveSelf());
}

TEST_F(PopupTest, OnePopupPerNameAlsoWhileItCloses) {
  EXPECT_NE(pm->OpenPopup("TestUpper"), nullptr);
  EXPECT_EQ(pm->OpenPopup("TestUpper"), nullptr);
  EXPECT_EQ(pm->PopupCount(), 1);
  Seconds(0.3f);
  pm->ClosePopup("TestUpper");
  // Three frames are well inside the closing animation, so the name is still taken and the second
  // opening is refused.
  Frames(3);
  EXPECT_EQ(pm->OpenPopup("TestUpper"), nullptr) << "still there during its closing animation";
  EXPECT_EQ(pm->PopupCount(), 1);
  Seconds(0.3f);
  EXPECT_NE(pm->OpenPopup("TestUpper"), nullptr);
  EXPECT_EQ(pm->PopupCount(), 1);
}

TEST_F(PopupTest, OpeningGrowsFromATenthAndReportsWhenItHasOpened) {
  Node* p = pm->OpenPopup("TestUpper");
  ASSERT_NE(p, nullptr);
  // No frame has run yet, so the starting scale is set by the opening call itself and the popup
  // cannot flash up at full size.
  EXPECT_FLOAT_EQ(p->localScale.x, 0.1f);
  EXPECT_FALSE(pm->IsShown("TestUpper"));
  Frames(6);
  EXPECT_GT(p->localScale.x, 0.1f);
  EXPECT_LT(p->localScale.x, 1.f);
  Frames(6);
  EXPECT_FLOAT_EQ(p->localScale.x, 1.f);
  EXPECT_TRUE(pm->IsShown("TestUpper"));
  EXPECT_EQ(RecordingPopup::log.back(), "TestUpper:opened");
}

TEST_F(PopupTest, DataArrivesAfterCreationAndBeforeTheStartStep) {
  ASSERT_NE(pm->OpenPopupWithData("TestUpper", std::string("hello")), nullptr);
  // Both entries are there before any frame has run: creation and hand-over happen inside the
  // call, so the start step can already use the data.
  EXPECT_EQ(RecordingPopup::log, (Names{"TestUpper:awake", "TestUpper:data:hello"}));
  Frames(1);
  EXPECT_EQ(RecordingPopup::log.back(), "TestUpper:start");
  // Already open: no second hand-over.
  EXPECT_EQ(pm->OpenPopupWithData("TestUpper", "again"), nullptr);
  EXPECT_EQ(RecordingPopup::log.back(), "TestUpper:start");
  // Data of a type the popup does not take: it opens without it.
  ASSERT_NE(pm->OpenPopupWithData("TestLower", 42), nullptr);
  EXPECT_EQ(RecordingPopup::log.back(), "TestLower:awake");
}

TEST_F(PopupTest, TheClassWideCallbackFiresOnceWhenThePopupHasClosedAndIsThenCleared) {
  std::vector<int> got;
  RecordingPopup::callback = [&](int r) { got.push_back(r); };
  pm->OpenPopup("TestUpper");
  Seconds(0.3f);
  // Set before closing, because the callback is handed this value when the popup has closed.
  pm->GetPopup<RecordingPopup>("TestUpper")->result = 5;
  pm->ClosePopup("TestUpper");
  // A second request during the closing animation must not report twice: got ends up with a single
  // 5.
  pm->ClosePopup("TestUpper");
  Frames(6);
  EXPECT_TRUE(got.empty()) << "not before the closing animation ends";
  Seconds(0.3f);
  EXPECT_EQ(got, std::vector<int>{5});
  EXPECT_FALSE(RecordingPopup::callback);
  pm->OpenPopup("TestUpper");
  Seconds(0.3f);
  pm->ClosePopup("TestUpper");
  Seconds(0.3f);
  EXPECT_EQ(got, std::vector<int>{5}) << "cleared after firing";
}

TEST_F(PopupTest, ACallbackMayOpenThePopupOfTheSameNameAgain) {
  // The name has to be free by the time the callback runs; otherwise this opening would be refused
  // and nothing would be open at the end. It does not repeat itself, since the callback is cleared
  // once used.
  RecordingPopup::callback = [&](int) { pm->OpenPopup("TestUpper"); };
  pm->OpenPopup("TestUpper");
  Seconds(0.3f);
  pm->ClosePopup("TestUpper");
  Seconds(0.3f);
  EXPECT_TRUE(pm->IsOpen("TestUpper"));
  EXPECT_EQ(pm->PopupCount(), 1);
}

TEST_F(PopupTest, ClosingWhatIsNotOpenDoesNothingAndCloseAllWithNoneOnlySwitchesTheMasksOff) {
  pm->ClosePopup("TestUpper");
  pm->CloseLastPopup();
  EXPECT_EQ(Stack(), Names{"mask"});
  // Switched on by hand, as no popup is there to do it; otherwise the checks below would pass
  // without the call having done anything.
  pm->mask->SetActive(true);
  pm->touchableMask->SetActive(true);
  pm->CloseAllPopup();
  EXPECT_FALSE(pm->mask->ActiveSelf());
  EXPECT_FALSE(pm->touchableMask->ActiveSelf());
  EXPECT_EQ(Stack(), Names{"mask"});
}

TEST_F(PopupTest, CloseLastClosesTheTopmostAndCloseAllClosesEvery) {
  OpenBoth();
  pm->CloseLastPopup();
  EXPECT_TRUE(pm->IsClosing("TestUpper"));
  EXPECT_FALSE(pm->IsClosing("TestLower"));
  Seconds(0.3f);
  // Opened again so that two popups are there for the call that closes all.
  pm->OpenPopup("TestUpper");
  Seconds(0.3f);
  pm->CloseAllPopup();
  EXPECT_FALSE(pm->mask->ActiveSelf()) << "switched off at once";
  EXPECT_TRUE(pm->IsClosing("TestUpper"));
  EXPECT_TRUE(pm->IsClosing("TestLower"));
  Seconds(0.3f);
  EXPECT_EQ(pm->PopupCount(), 0);
  // Nothing is logged after the upper popup's closing, so the lower one has reported by then.
  EXPECT_EQ(RecordingPopup::log.back(), "TestUpper:closed");
}

TEST_F(PopupTest, AMissingOrBrokenLayoutOpensNothing) {
  for (const char* name : {"NoSuchPopup", "TestBroken", "", "../../Scene/DemoScene"}) {
    EXPECT_EQ(pm->OpenPopup(name), nullptr) << name;
    EXPECT_EQ(pm->OpenPopupWithData(name, std::string("x")), nullptr) << name;
  }
  // Gives a half-built popup or a late switch of the mask time to show up before the checks.
  Frames(2);
  EXPECT_EQ(Stack(), Names{"mask"});
  EXPECT_FALSE(pm->mask->ActiveSelf());
}

TEST_F(PopupTest, ControlsUnderTheMaskCannotBeTouched) {
  OpenBoth();
  Node* lowerButton = pm->FindPopup("TestLower")->Find("CornerButton");
  Node* upperButton = pm->FindPopup("TestUpper")->Find("CentreButton");
  EXPECT_EQ(EventSystem::RaycastTop(CentreOf(lowerButton)), pm->mask);
  Tap(CentreOf(lowerButton));
  Tap(CentreOf(upperButton));
  EXPECT_EQ(RecordingPopup::taps, Names{"TestUpper"});
  // Once the upper popup has gone the lower one is on top again.
  pm->ClosePopup("TestUpper");
  Seconds(0.3f);
  // The mask moves below the remaining popup a frame after the upper one has gone; until then the
  // tap would land on the mask.
  Frames(2);
  Tap(CentreOf(lowerButton));
  EXPECT_EQ(RecordingPopup::taps, (Names{"TestUpper", "TestLower"}));
}

TEST_F(PopupTest, TheScreenBelowIsBlockedWhilePopupsAreOpen) {
  Node* screen = SceneManager::GetActiveScene()->Roots()[0].get();
  Node* below = screen->CreateChild("Below");
  below->anchoredPosition = {800, 400};
  below->sizeDelta = {100, 100};
  below->AddComponent<Image>();
  // Proves that the node can be touched without a popup; the check after opening would mean
  // nothing otherwise.
  EXPECT_EQ(EventSystem::RaycastTop(CentreOf(below)), below);
  pm->OpenPopup("TestUpper");
  Seconds(0.3f);
  EXPECT_NE(EventSystem::RaycastTop(CentreOf(below)), below);
}

TEST_F(PopupTest, TheLayoutIsAdjustedOncePerSceneFor4By3InTheScenarioScene) {
  auto width = [&] { return pm->gameArea->RectSize().x; };
  StartScene("ScenarioScene");
  pm->OpenPopup("TestUpper");
  EXPECT_EQ(pm->beforeScene, "ScenarioScene");
  // A 4:3 area of height 1080 is 1440 wide; the other scenes use 16:9, which gives 1920.
  EXPECT_FLOAT_EQ(width(), 1440);
  EXPECT_EQ(pm->GetCanvas()->referenceResolution, (Vec2{1440, 1080}));
  // Frees the name, so that the opening in the next scene is not refused.
  pm->CloseAllPopup();
  Seconds(0.3f);
  StartScene("ScreenB");
  EXPECT_FLOAT_EQ(width(), 1440) << "nothing changes until a popup opens";
  pm->OpenPopup("TestUpper");
  EXPECT_FLOAT_EQ(width(), 1920);
  EXPECT_EQ(pm->GetCanvas()->referenceResolution, (Vec2{1920, 1080}));
}

TEST_F(PopupTest, TheGameAreaFitsTheSafeAreaWhenTheLayoutIsAdjusted) {
  Platform::SetSafeArea({0, 54, 1920, 1026});  // a bottom inset of 5 %
  StartScene("ScreenB");
  pm->OpenPopup("TestUpper");
  // 1026 of 1080 is 0.95. The offset is half the inset, 54 / 2 = 27, because scaling about the
  // centre frees 27 at either end.
  EXPECT_NEAR(pm->gameArea->localScale.x, 0.95f, 1e-5);
  EXPECT_NEAR(pm->gameArea->anchoredPosition.y, 27.f, 1e-3);
}

}  // namespace
}  // namespace hl::test
