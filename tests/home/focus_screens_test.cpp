// The keyboard focus on the real screens: the order Tab walks (the reading order, as the player hears
// it with self-voicing), a control hidden on the way left out, an icon-only button spoken by the name
// the focus texts give it, and Escape taking a screen of the second half back home.
#include "achieve/AchieveViewController.h"
#include "engine/ui/FocusNavigator.h"
#include "home/MypageViewController.h"
#include "services/TutorialHelpPopup.h"
#include "support/FrameSteps.h"
#include "title/ScreenFixture.h"
#include "ui/SelfVoicing.h"

namespace hl::test {
namespace {

class FocusScreensTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    UseRealScene("AchieveScene");
    MypageViewController::clock = nullptr;
    PlayerCreateData account = NewAccount();
    ASSERT_FALSE(account.social_id.empty());
    AppManager::saveData.social_id = account.social_id;
    AppManager::saveData.player_id = account.player.player_id;
    AppManager::saveData.downloadedTypes = {"home"};
    AppManager::saveData.is_first_achieve = false;
  }
  // Opens a screen and waits until it shows what the server sent, with no popup over it.
  void Open(const std::string& scene) {
    NavigationManager::Instance()->LoadScene(scene, true);
    ASSERT_TRUE(RunUntil([&] { return NetGameTest::SceneReady(scene) && SceneRoot(); })) << scene;
    if (scene == "MypageScene") {
      ASSERT_TRUE(RunUntil([&] {
        auto* home = SceneRoot()->GetComponent<MypageViewController>();
        return home && home->IsUIReady();
      }));
      if (PopupShown(TutorialHelpPopup::kName)) Popups().GetPopup<TutorialHelpPopup>(TutorialHelpPopup::kName)->OnOkButtonCliked();
    }
    ASSERT_TRUE(RunUntil([&] {
      auto* web = WebManager::InstanceIfExists();
      return Popups().PopupCount() == 0 && (!web || web->RequestsInFlight() == 0);
    }));
    Seconds(1);
  }
  static FocusNavigator* Focus() { return FocusNavigator::Active(); }
  static void Key(hl::Key key, bool shift = false) { hltest::FrameSteps::PressKey(key, shift); }
  // What the player hears for each of the first `n` controls Tab reaches.
  static std::vector<std::string> Walk(int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) {
      Key(hl::Key::Tab);
      Selectable* s = Focus() ? Focus()->Focused() : nullptr;
      out.push_back(s ? SelfVoicing::Describe(*s) : "(nothing)");
    }
    return out;
  }
  static std::string Joined(const std::vector<std::string>& v) {
    std::string out;
    for (const std::string& s : v) out += "[" + s + "] ";
    return out;
  }
};

TEST_F(FocusScreensTest, TabWalksEachScreenInReadingOrder) {
  // Home: the top row from the left (the ruby count's "+" named by the focus texts), then the story
  // panel and the menu along the bottom. Achievements: back, the status panel's shop (kept outside
  // the screen), help, then each row's reward with the words of its row, the story list before the
  // one beside it; claims not reached yet are not offered.
  struct Case {
    const char* scene;
    std::vector<std::string> first;
  };
  const Case cases[] = {
      {"MypageScene",
       {"Buy rubies, button", "News, button", "Help, button", "Settings, button",
        "Current Story, Read: Prologue 1: The Last Stop, button", "Story, button", "Lesson, button"}},
      {"AchieveScene",
       {"Back, button", "Shop, button", "Help, button",
        "Reward, Reward: rubies x50, Finish your first story, 0 / 1, button",
        "Reward, Reward: rubies x100, Finish 5 stories, 0 / 5, button",
        "Reward, Reward: rubies x300, Finish 10 stories, 0 / 10, button",
        "Reward, Reward: rubies x30, Pick up 10 things in the lesson rooms, 0 / 10, button"}},
  };
  for (const Case& c : cases) {
    Open(c.scene);
    ASSERT_NE(Focus(), nullptr) << c.scene << " takes no keyboard focus";
    std::vector<std::string> walked = Walk(static_cast<int>(c.first.size()));
    EXPECT_EQ(walked, c.first) << c.scene << ": " << Joined(walked);
    Shot(std::string("focus_") + c.scene);
    // Shift+Tab walks back the same way.
    Key(hl::Key::Tab, true);
    ASSERT_NE(Focus()->Focused(), nullptr);
    EXPECT_EQ(SelfVoicing::Describe(*Focus()->Focused()), c.first[c.first.size() - 2]) << c.scene;
  }
}

TEST_F(FocusScreensTest, AHiddenOrLockedButtonIsLeftOutAndEscapeGoesBackHome) {
  Open("MypageScene");
  Node* story = ButtonWithHandler(SceneRoot(), "OnFlowChartButtonClicked")->node();
  Node* lesson = ButtonWithHandler(SceneRoot(), "OnLessonButtonClicked")->node();
  story->SetActive(false);
  lesson->GetComponent<Button>()->interactable = false;
  std::vector<std::string> walked = Walk(6);
  EXPECT_EQ(walked[4], "Current Story, Read: Prologue 1: The Last Stop, button");
  EXPECT_EQ(walked[5], "Shop, button") << "the hidden story button and the locked lesson are passed: " << Joined(walked);

  // Achievements has no Escape of its own: it closes what lies on top, then takes the way back.
  Open("AchieveScene");
  Key(hl::Key::Escape);
  EXPECT_TRUE(RunUntil([] { return NetGameTest::SceneReady("MypageScene"); })) << SceneName();
}
}  // namespace
}  // namespace hl::test
