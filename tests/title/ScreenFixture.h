#pragma once
// The real title and home screens in this process, headless, against one development server per
// test program (with its test controls). Each test starts from an empty save record and no screen.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "engine/Input.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "net/NetTestSupport.h"

namespace hl::test {

class ScreenTest : public ::testing::Test {
 public:
  static SuiteServer& Server() {
    static SuiteServer server;
    return server;
  }

  static void SetUpTestSuite() {
    NetGameTest::SetUpGameOnce();
    if (Server().Url().empty()) {
      std::string url = Server().Start(MakeTempDir("screens-server"));
      ASSERT_FALSE(url.empty()) << "the development server did not start";
    }
    AppManager::SetServerURL(Server().Url());
    // The network tests stand a placeholder in for the title; these tests need the real screens.
    for (const char* name : {"TopScene", "MypageScene"}) UseRealScene(name);
  }

  // The scene `name` is built from its own layout ("Scene/<name>"), as in the game.
  static void UseRealScene(const std::string& name) {
    SceneManager::RegisterScene(name, [name](Scene& scene) {
      std::unique_ptr<Node> root = Layout::Instantiate("Scene/" + name);
      if (!root) return false;
      scene.AddRoot(std::move(root));
      return true;
    });
  }

 protected:
  void SetUp() override {
    Server().ClearFaults();
    Server().Control("POST", "_pages", R"({"name":"agreement","ver":1})");
    Server().Control("POST", "_pages", R"({"name":"privacy","ver":1})");
    AppManager::SetServerURL(Server().Url());
    Quiet();
    std::filesystem::remove(AppManager::SAVEDATA_PATH);
    AppManager::saveData = SaveData{};
    AppManager::InitLocalResource();
    Platform::SetUrlOpeningEnabled(false);
  }


 public:
  // With HL_SHOTS=DIR set, a picture of the screen as DIR/name.png, for looking at by eye.
  static void Shot(const std::string& name) {
    if (const char* dir = std::getenv("HL_SHOTS")) Engine::Get().Screenshot(std::string(dir) + "/" + name + ".png");
  }

  // A quiet place between tests: no screen change running, no screen, no popup, no alert.
  static void Quiet() {
    RunUntil([] {
      auto* nav = NavigationManager::InstanceIfExists();
      return (!nav || !nav->isFading) && !SceneManager::HasPendingLoads();
    });
    NetGameTest::Settle();
    NetGameTest::GoTo(NetGameTest::kHome);
    NetGameTest::Settle();
    if (auto* loading = LoadingManager::InstanceIfExists()) loading->Hide();  // nobody on the plain screen does
  }

 protected:
  void TearDown() override { AppManager::SAVEDATA_PATH = NetGameTest::dataDir() + "/savedata.bytes"; }

  static bool RunUntil(const std::function<bool()>& cond, int maxFrames = 1800) {
    return NetGameTest::RunUntil(cond, maxFrames);
  }
  static void Frames(int n) { NetGameTest::RunFrames(n); }
  static void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  static PopupManager& Popups() { return *PopupManager::Instance(); }
  static bool PopupShown(const std::string& name) {
    return RunUntil([&] { return Popups().IsShown(name); });
  }
  // The first button under `root` (shown or not) whose handler (bound by name) is `handler`.
  static Button* ButtonWithHandler(Node* root, const std::string& handler) {
    if (!root) return nullptr;
    std::vector<Button*> all;
    root->GetComponentsInChildren<Button>(all, true);
    for (Button* b : all)
      for (auto& h : b->onClick.Named())
        if (h.name == handler) return b;
    return nullptr;
  }
  // Presses a button through the input path (down and up at its centre, a frame apart).
  static void Tap(Node* n) {
    ASSERT_NE(n, nullptr);
    Vec2 at = n->WorldRect().Center();
    Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, at));
    Frames(1);
    Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, at));
    Frames(1);
  }
  static void TapHandler(Node* root, const std::string& handler) {
    Button* b = ButtonWithHandler(root, handler);
    ASSERT_NE(b, nullptr) << "no button for " << handler;
    ASSERT_TRUE(EventSystem::IsInteractableAt(b->node(), b->node()->WorldRect().Center()))
        << handler << " is covered or hidden";
    Tap(b->node());
  }
  static Node* Popup(const std::string& name) { return Popups().FindPopup(name); }
  static Node* SceneRoot() {
    Scene* s = SceneManager::GetActiveScene();
    return s && !s->Roots().empty() ? s->Roots().front().get() : nullptr;
  }
  static std::string SceneName() { return NetGameTest::ActiveScene(); }
  static AlertView* WaitAlert() { return NetGameTest::WaitAlert(); }
  static void Press(AlertView* a, int index) { NetGameTest::Press(a, index); }

  // A new account made the way the game makes one, straight on the server.
  static PlayerCreateData NewAccount() {
    std::string answer = Server().Api().Get("api/player/init.json").body;
    PlayerCreateData data;
    Json j = ParseJson(answer);
    if (j.is_object() && j.contains("data")) FromJson(j["data"], data);
    return data;
  }
};

}  // namespace hl::test
