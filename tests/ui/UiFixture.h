#pragma once
// A headless engine with its off-screen surface (screenshots work), a fresh data folder and the
// real managers, created through their singleton path. Test popups live under data/Prefab.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>

#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "support/FrameSteps.h"
#include "support/PlaceholderScenes.h"
#include "engine/ui/Text.h"
#include "ui/NavigationManager.h"

namespace hl::test {

class UiTest : public ::testing::Test, public hltest::FrameSteps {
 protected:
  void SetUp() override {
    EngineSettings s;
    s.headless = true;
    Engine::Get().Init(s);
    Engine::Get().timeScale = 1;
    Platform::SetScreenSize({1920, 1080});
    Platform::SetSafeArea({0, 0, 1920, 1080});
    Platform::SetContentRoots({HL_ASSETS_DIR, HL_GENERATED_DIR, HL_TEST_DATA_DIR});
    Layout::ClearCache();
    std::string pattern = (std::filesystem::temp_directory_path() / "hl-ui-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    ASSERT_NE(made, nullptr);
    dir = made;
    Platform::SetPersistentDataPath(dir);
    Text::SetLocalizer([](const std::string& key) { return AppManager::GetLocalizeText(key); });
    AppManager::Instance();
    NavigationManager::activeUISceneName = "";
    // Two plain screens to change between.
    hltest::RegisterPlaceholderScenes({"ScreenA", "ScreenB", "ScenarioScene"}, "Root");
  }
  void TearDown() override {
    SceneManager::Shutdown();
    Tweens::KillAll();
    Frames(1);  // lets the managers' destruction settle
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // A press and a release at a screen point, a frame apart, through the device's input path.
  static void Tap(Vec2 at) { TapAt(at); }
  static Vec2 CentreOf(const Node* n) { return n->WorldRect().Center(); }

  std::string dir;
};

}  // namespace hl::test
