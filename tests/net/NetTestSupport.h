#pragma once
// End-to-end support: the real development server as a child process, a headless game with its
// managers, and the few moves a player makes (wait for an alert, press its button).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/PlayerData.h"
#include "support/PlaceholderScenes.h"
#include "support/ServerProcess.h"
#include "net/WebManager.h"
#include "ui/AlertView.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"

namespace hl::test {

namespace fs = std::filesystem;
using nlohmann::json;

inline std::string MakeTempDir(const char* tag) {
  std::string pattern = (fs::temp_directory_path() / (std::string("hl-net-") + tag + "-XXXXXX")).string();
  char* made = mkdtemp(pattern.data());
  return made ? std::string(made) : std::string();
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Bytes that differ per file, so a mixed-up file cannot pass for another.
inline std::string Pattern(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// The development server of a test suite: the shared fixture (support/ServerProcess.h) with its
// test controls, started in SetUpTestSuite and stopped in TearDownTestSuite.
class SuiteServer {
 public:
  // Starts it with --faults and --data DIR plus `extra`; answers its base URL ("" on failure).
  std::string Start(const std::string& dataDir, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--faults"};
    args.insert(args.end(), extra.begin(), extra.end());
    try {
      process_ = std::make_unique<hltest::ServerProcess>(args, dataDir);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      return "";
    }
    return Url();
  }
  void Stop() { process_.reset(); }
  std::string Url() const { return process_ ? process_->base() : ""; }

  int Control(const std::string& method, const std::string& path, const std::string& body = "",
              std::string* answer = nullptr) const {
    return process_ ? process_->Control(method, path, body, answer) : 0;
  }
  void AddFault(const json& rule) const { ASSERT_EQ(Control("POST", "_faults", rule.dump()), 200) << rule.dump(); }
  void ClearFaults() const { Control("DELETE", "_faults"); }
  // The game's API on it, with the game's headers, for a test's own account moves.
  hltest::Api Api() const { return hltest::Api(*process_); }

 private:
  std::unique_ptr<hltest::ServerProcess> process_;
};

// A headless game against a real server: the engine, the application manager with its own data
// folder, and placeholder scenes for the ones the recoveries load.
class NetGameTest : public ::testing::Test {
 public:
  static constexpr const char* kHome = "NetHomeScene";

  static void SetUpGameOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    // SDL's headless drivers are set before main (support/HeadlessEnvironment.cpp).
    Engine::Get().Init(EngineSettings{.headless = true});
    dataDir() = MakeTempDir("game");
    Platform::SetPersistentDataPath(dataDir());
    hltest::RegisterPlaceholderScenes({"TopScene", kHome, "NetDoneScene", "NetErrorScene"});
    SetUpGame();
    // A client with short timeouts, so a stalled server costs a second, not half a minute.
    WebManager::settings = WebSettings{.connectTimeout = 5, .stallTimeout = 1};
  }

  static std::string& dataDir() {
    static std::string dir;
    return dir;
  }

  // Runs frames until `cond` holds (answers false after `maxFrames`).
  static bool RunUntil(const std::function<bool()>& cond, int maxFrames = 1200) {
    for (int i = 0; i < maxFrames; ++i) {
      if (cond()) return true;
      Engine::Get().RunFrame();
    }
    return cond();
  }
  static void RunFrames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().RunFrame();
  }

  static std::string ActiveScene() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->name : "";
  }
  static bool SceneReady(const std::string& name) {
    auto* nav = NavigationManager::InstanceIfExists();
    return ActiveScene() == name && (!nav || !nav->isFading) && !SceneManager::HasPendingLoads();
  }
  // Loads a scene and waits until its change has ended.
  static void GoTo(const std::string& name) {
    if (ActiveScene() == name && SceneReady(name)) return;
    NavigationManager::Instance()->LoadScene(name, true);
    ASSERT_TRUE(RunUntil([&] { return SceneReady(name); })) << "scene " << name << " did not load";
  }

  static AlertView* ShownAlert() {
    auto alerts = AlertView::ShownAlerts();
    return alerts.empty() ? nullptr : alerts.back();
  }
  static AlertView* WaitAlert(int maxFrames = 1200) {
    RunUntil([] { return ShownAlert() != nullptr; }, maxFrames);
    return ShownAlert();
  }
  // Presses the alert's button `index` the way a tap does: through the button's click.
  static void Press(AlertView* alert, int index) {
    ASSERT_NE(alert, nullptr);
    ASSERT_NE(alert->buttons, nullptr);
    Node* n = alert->buttons->Find(std::to_string(index));
    ASSERT_NE(n, nullptr) << "no button " << index;
    ASSERT_TRUE(n->ActiveInHierarchy()) << "button " << index << " is hidden";
    auto* button = n->GetComponent<Button>();
    ASSERT_NE(button, nullptr);
    button->Click();
  }
  static int VisibleButtons(AlertView* alert) {
    int count = 0;
    for (const char* name : {"0", "1"})
      if (Node* n = alert->buttons ? alert->buttons->Find(name) : nullptr; n && n->ActiveInHierarchy()) ++count;
    return count;
  }

  // Answers any alert left over and waits until no request is in flight.
  static void Settle() {
    for (int i = 0; i < 20; ++i) {
      if (AlertView* a = ShownAlert()) a->OnButtonClicked("0");
      RunFrames(3);
      if (!ShownAlert() && WebManager::Instance()->RequestsInFlight() == 0) break;
    }
    if (auto* popups = PopupManager::InstanceIfExists()) popups->CloseAllPopup();
    RunFrames(15);
  }

  static std::string NetworkText() { return AppManager::GetLocalizeText("alertMessage_networkError"); }
};

}  // namespace hl::test
