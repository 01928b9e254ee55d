#pragma once
// A headless game for the settings and account popups: the engine with its off-screen surface, a
// fresh data folder, the real managers, placeholder scenes (the title, a home, the scenario scene),
// a recording web view and an in-memory sign-in account. Helpers open a popup and wait until it is
// shown, find controls by name and press them through their click, and write screenshots when
// HL_SCREENSHOT_DIR is set.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.h"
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
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "services/WebView.h"
#include "services/WebViewController.h"
#include "title/settings/AccountBackup.h"
#include "ui/AlertView.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"

namespace hl::test {

class SettingsTest : public ::testing::Test, public hltest::FrameSteps {
 protected:
  void SetUp() override {
    EngineSettings s;
    s.headless = true;
    Engine::Get().Init(s);
    Engine::Get().timeScale = 1;
    Platform::SetScreenSize({1920, 1080});
    Platform::SetSafeArea({0, 0, 1920, 1080});
    Platform::SetContentRoots({HL_ASSETS_DIR, HL_GENERATED_DIR});
    Platform::SetUrlOpeningEnabled(false);
    Layout::ClearCache();
    std::string pattern = (std::filesystem::temp_directory_path() / "hl-settings-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    ASSERT_NE(made, nullptr);
    dir = made;
    Platform::SetPersistentDataPath(dir);
    SetUpGame();  // the game's hooks, as the app connects them
    AppManager::Instance()->Init();
    AppManager::SAVEDATA_PATH = dir + "/savedata.bytes";
    AppManager::SAVE_FILE_PATH = dir + "/DownloadResource";
    AppManager::saveData = SaveData{};
    AppManager::saveData.social_id = "social-of-test";
    AppManager::saveData.player_id = "123456789";
    AppManager::InitLocalResource();
    MypageViewController::mypageData = MypageData{};
    NavigationManager::activeUISceneName = "";
    hltest::RegisterPlaceholderScenes({"TopScene", "HomeScreen", "ScenarioScene"}, "Root");
    WebViewObject::SetFactory([this](Node* parent) {
      Node* n = parent->CreateChild("WebViewObject");
      auto* view = n->AddComponent<RecordingWebView>();
      webViews.push_back(view);
      return view;
    });
    auto account = std::make_unique<MemoryAccountBackup>();
    backup = account.get();
    AccountBackup::Install(std::move(account));
    StartScene("HomeScreen");
  }
  void TearDown() override {
    if (auto* popups = PopupManager::InstanceIfExists()) popups->CloseAllPopup();
    Seconds(0.5f);
    SceneManager::Shutdown();
    Tweens::KillAll();
    Frames(1);
    WebViewObject::SetFactory(nullptr);
    AccountBackup::Install(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // --- scenes (the frame clock comes from FrameSteps) ---
  static std::string ActiveScene() {
    Scene* s = SceneManager::GetActiveScene();
    return s ? s->name : "";
  }

  // --- popups ---
  static PopupManager* Popups() { return PopupManager::Instance(); }
  // Opens a popup and waits until its opening animation has ended; answers its node.
  static Node* Open(const std::string& name) {
    Node* n = Popups()->OpenPopup(name);
    EXPECT_NE(n, nullptr) << name;
    EXPECT_TRUE(RunUntil([&] { return Popups()->IsShown(name); })) << name << " not shown";
    return Popups()->FindPopup(name);
  }
  template <class T>
  static Node* OpenWith(const std::string& name, const T& data) {
    Node* n = Popups()->OpenPopupWithData(name, data);
    EXPECT_NE(n, nullptr) << name;
    EXPECT_TRUE(RunUntil([&] { return Popups()->IsShown(name); })) << name << " not shown";
    return Popups()->FindPopup(name);
  }
  // Waits until the popup is gone (its closing animation ended).
  static bool WaitClosed(const std::string& name) {
    return RunUntil([&] { return !Popups()->IsOpen(name); });
  }
  static bool WaitShown(const std::string& name) {
    return RunUntil([&] { return Popups()->IsShown(name); });
  }
  template <class P>
  static P* Get(const std::string& name) {
    return Popups()->GetPopup<P>(name);
  }

  // --- controls ---
  static Node* Child(Node* root, const std::string& name) {
    Node* n = root ? root->FindDeep(name) : nullptr;
    EXPECT_NE(n, nullptr) << "no \"" << name << "\" in " << (root ? root->name : "null");
    return n;
  }
  // The first button (in drawing order) whose click is bound to `handler`, active or not.
  static Button* ButtonFor(Node* root, const std::string& handler) {
    std::vector<Button*> all;
    if (root) root->GetComponentsInChildren<Button>(all, true);
    for (Button* b : all)
      for (auto& h : b->onClick.Named())
        if (h.name == handler) return b;
    return nullptr;
  }
  static bool Shown(Node* n) { return n && n->ActiveInHierarchy(); }
  static bool Shown(Component* c) { return c && c->node()->ActiveInHierarchy(); }
  // Presses a shown button as a tap does and lets a frame pass.
  static void Press(Node* root, const std::string& handler) {
    Button* b = ButtonFor(root, handler);
    ASSERT_NE(b, nullptr) << "no button for " << handler;
    ASSERT_TRUE(Shown(b)) << handler << " is hidden";
    b->Click();
    Frames(1);
  }
  // A real tap at the centre of a node, through the input path (hit testing included).
  static void Tap(Node* n) {
    ASSERT_NE(n, nullptr);
    TapAt(ScreenPoint(n->WorldRect().Center()));
  }
  // Canvas units of the popup canvas to screen pixels.
  static Vec2 ScreenPoint(Vec2 canvasPoint) {
    Canvas* canvas = Popups()->GetCanvas();
    float scale = canvas ? canvas->ScaleFactor() : 1.f;
    return {canvasPoint.x * scale, canvasPoint.y * scale};
  }
  static std::string TextOf(Node* root, const std::string& name) {
    Node* n = Child(root, name);
    Text* t = n ? n->GetComponent<Text>() : nullptr;
    return t ? t->text : "";
  }
  static std::string L(const std::string& key) { return AppManager::GetLocalizeText(key); }
  static void Type(InputField* field, const std::string& value) {
    ASSERT_NE(field, nullptr);
    field->SetText(value);
    field->onEndEdit.Invoke(field->node(), field->text, field->text);
    Frames(1);
  }

  static AlertView* ShownAlert() {
    auto alerts = AlertView::ShownAlerts();
    return alerts.empty() ? nullptr : alerts.back();
  }

  // The save record as the file holds it now.
  static SaveData SavedRecord() { return AppManager::DataLoad(); }

  // Writes a screenshot to $HL_SCREENSHOT_DIR/<name>.png when that is set.
  static void Shot(const std::string& name) {
    const char* out = std::getenv("HL_SCREENSHOT_DIR");
    if (!out || !*out) return;
    Frames(2);
    std::filesystem::create_directories(out);
    Engine::Get().Screenshot(std::string(out) + "/" + name + ".png");
  }

  std::string dir;
  std::vector<RecordingWebView*> webViews;
  MemoryAccountBackup* backup = nullptr;
};

}  // namespace hl::test
