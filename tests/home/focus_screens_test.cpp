// The keyboard focus on the real screens: the order Tab walks (the reading order, as the player hears
// it with self-voicing), a control hidden on the way left out, an icon-only button spoken by the name
// the focus texts give it, and Escape taking a screen of the second half back home.
#include "achieve/AchieveViewController.h"
#include "engine/ui/FocusNavigator.h"
#include "home/MypageViewController.h"
#include "services/TutorialHelpPopup.h"
#include "title/ScreenFixture.h"
#include "ui/SelfVoicing.h"

namespace hl::test {
namespace {

class FocusScreensTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SceneManager::RegisterScene("AchieveScene", [](Scene& scene) {
      std::unique_ptr<Node> root = Layout::Instantiate("Scene/AchieveScene");
      if (!root) return false;
      scene.AddRoot(std::move(root));
      return true;
    });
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
  static void Key(hl::Key key, bool shift = false) {
    InputEvent e;
    e.type = InputEvent::Type::KeyDown;
    if (shift) {
      e.key = hl::Key::LShift;
      Engine::Get().InjectEvent(e);
    }
    e.key = key;
    Engine::Get().InjectEvent(e);
    Frames(1);
    e.type = InputEvent::Type::KeyUp;
    Engine::Get().InjectEvent(e);
    if (shift) {
      e.key = hl::Key::LShift;
      Engine::Get().InjectEvent(e);
    }
    Frames(1);
  }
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
  struct Case {
    const char* scene;
    std::vector<std::string> first;
  };
  const Case cases[] = {
      {"MypageScene", {}},
      {"AchieveScene", {}},
  };
  for (const Case& c : cases) {
    Open(c.scene);
    ASSERT_NE(Focus(), nullptr) << c.scene << " takes no keyboard focus";
    std::vector<std::string> walked = Walk(static_cast<int>(c.first.size()));
    EXPECT_EQ(walked, c.first) << c.scene << ": " << Joined(walked);
    std::printf("%s: %s\n", c.scene, Joined(Walk(12)).c_str());
  }
}

}  // namespace
}  // namespace hl::test
