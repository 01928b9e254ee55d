#pragma once
// The story's screens in a headless game against a canned game server: a loopback listener that
// answers each path with the envelope the test gave it and records every request (path and form),
// the real layouts of "ScenarioScene" and "FlowchartScene", and plain stand-ins for the screens the
// story only passes through (home, title, download).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "net/NetTestSupport.h"
#include "net/WebManager.h"
#include "scenario/ScenarioViewController.h"
#include "services/TutorialHelpPopup.h"
#include "shop/ShortageRubyPopup.h"
#include "story/FlowchartViewController.h"
#include "story/ScenarioLifecycle.h"
#include "story/SkillMissionPopup.h"
#include "story/StoryFinishPopup.h"
#include "story/TicketCheckPopup.h"
#include "support/LoopbackListener.h"
#include "support/PlaceholderScenes.h"
#include "ui/AlertView.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"

namespace hl::test {

using nlohmann::json;

// One recorded request: its path (without the leading "/") and its form fields, decoded, in order.
struct CannedRequest {
  std::string path;
  std::vector<std::pair<std::string, std::string>> form;
  std::string Field(const std::string& name) const {
    for (const auto& [k, v] : form)
      if (k == name) return v;
    return "";
  }
  bool Has(const std::string& name) const {
    for (const auto& kv : form)
      if (kv.first == name) return true;
    return false;
  }
};

class CannedServer {
 public:
  std::string BaseUrl() const { return listener_.base(); }

  // The data of the envelope `path` answers from now on (a success).
  void Answer(const std::string& path, const json& data) {
    std::lock_guard lock(mutex_);
    answers_[path] = json{{"msg", ""}, {"act", 0}, {"data", data}}.dump();
  }
  // `path` is refused from now on (act 1, with `msg`): the game shows the message and drops the request.
  void Refuse(const std::string& path, const std::string& msg) {
    std::lock_guard lock(mutex_);
    answers_[path] = json{{"msg", msg}, {"act", 1}}.dump();
  }
  std::vector<CannedRequest> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }
  std::vector<CannedRequest> RequestsTo(const std::string& path) {
    std::vector<CannedRequest> out;
    for (auto& r : Requests())
      if (r.path == path) out.push_back(r);
    return out;
  }
  void Clear() {
    std::lock_guard lock(mutex_);
    requests_.clear();
  }

 private:
  static std::string Decode(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
      if (s[i] == '+') out += ' ';
      else if (s[i] == '%' && i + 2 < s.size()) {
        out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else out += s[i];
    }
    return out;
  }
  // The path and form of one request, recorded; the canned envelope for its path.
  std::string Respond(const std::string& got) {
    CannedRequest r;
    size_t sp = got.find(' ');
    size_t sp2 = got.find(' ', sp + 1);
    r.path = got.substr(sp + 2, sp2 - sp - 2);
    r.path = r.path.substr(0, r.path.find('?'));
    std::string body = hltest::LoopbackListener::Body(got);
    size_t start = 0;
    while (!body.empty() && start <= body.size()) {
      size_t amp = body.find('&', start);
      std::string pair = body.substr(start, amp == std::string::npos ? std::string::npos : amp - start);
      size_t eq = pair.find('=');
      r.form.emplace_back(Decode(pair.substr(0, eq)), eq == std::string::npos ? "" : Decode(pair.substr(eq + 1)));
      if (amp == std::string::npos) break;
      start = amp + 1;
    }
    std::lock_guard lock(mutex_);
    requests_.push_back(r);
    auto it = answers_.find(r.path);
    return hltest::LoopbackListener::JsonAnswer(200, it != answers_.end() ? it->second : R"({"msg":"not canned","act":1})");
  }

  std::mutex mutex_;
  std::map<std::string, std::string> answers_;
  std::vector<CannedRequest> requests_;
  hltest::LoopbackListener listener_{[this](const std::string& request) { return Respond(request); }};  // last
};

// A story record as the server sends it.
inline json Story(int chapter, int paragraph, const std::string& name, bool useTicket = false, int missionId = 0,
                  int target = 0) {
  return json{{"chapter_id", chapter},   {"paragraph_id", paragraph}, {"scenario_name", name},
              {"use_ticket", useTicket}, {"mission_id", missionId},   {"skill", {{"target_value", target}}}};
}
inline StoryData StoryRecord(int chapter, int paragraph, const std::string& name, bool useTicket = false) {
  StoryData s;
  FromJson(Story(chapter, paragraph, name, useTicket), s);
  return s;
}
inline json Player(int freeTicket, int addTicket, int freeCurrency, int paidCurrency, int skill = 0) {
  return json{{"firstname", "Hana"},          {"free_ticket", freeTicket},     {"add_ticket", addTicket},
              {"free_currency", freeCurrency}, {"paid_currency", paidCurrency}, {"skill", skill}};
}
inline json ScriptAnswer(const std::string& script) {
  return json{{"player", Player(5, 0, 300, 0)}, {"script", script}, {"flags", {{"flags", json::array()}}},
              {"choice", json::array()}};
}
inline json EndAnswer(const json& next, bool isEnding = false) {
  return json{{"player", Player(5, 0, 300, 0)}, {"current_story", next}, {"is_ending", isEnding}};
}

class StoryTest : public ::testing::Test {
 public:
  static constexpr const char* kHome = "MypageScene";

  static void SetUpGameOnce() {
    static bool done = false;
    if (done) return;
    done = true;
    Engine::Get().Init(EngineSettings{.headless = true});
    std::string pattern = (std::filesystem::temp_directory_path() / "hl-story-XXXXXX").string();
    char* made = mkdtemp(pattern.data());
    Platform::SetPersistentDataPath(made ? made : "/tmp");
    // The screens the story passes through stand in as empty ones; the story's own are real.
    hltest::RegisterPlaceholderScenes({kHome, "TopScene", "DownloadScene", "AlbumScene", "BlankScene"});
    SetUpGame();
    WebManager::settings = WebSettings{.connectTimeout = 5, .stallTimeout = 5};
  }

  void SetUp() override {
    SetUpGameOnce();
    AppManager::saveData = SaveData{};
    AppManager::saveData.is_first_flowchart = false;
    AppManager::InitLocalResource();
    AppManager::SetServerURL(server.BaseUrl());
    MypageViewController::mypageData = MypageData{};
    ScenarioViewController::scriptText.clear();
    ScenarioViewController::flagDatas.clear();
    ScenarioViewController::choicesDatas.clear();
    ScenarioViewController::isDataSave = true;
    ScenarioViewController::sendEndReport = nullptr;
    FlowchartViewController::prevSceneName.clear();
    FlowchartViewController::highlightChapterId = 0;
    SkillMissionPopup::OnCancelCallback = nullptr;
    TicketCheckPopup::OnCancelCallback = nullptr;
    ShortageRubyPopup::OnCancelCallback = nullptr;
    StoryFinishPopup::OnCancelCallback = nullptr;
    TutorialHelpPopup::callback = nullptr;
    GoTo("BlankScene");
  }
  void TearDown() override {
    ScenarioViewController::sendEndReport = nullptr;
    ScenarioLifecycle::didFinishViewMode = nullptr;
    for (int i = 0; i < 20; ++i) {
      for (AlertView* a : AlertView::ShownAlerts()) a->OnButtonClicked("0");
      RunFrames(3);
      if (AlertView::ShownAlerts().empty() && WebManager::Instance()->RequestsInFlight() == 0) break;
    }
    if (auto* popups = PopupManager::InstanceIfExists()) popups->CloseAllPopup();
    RunFrames(20);
    GoTo("BlankScene");
  }

  static bool RunUntil(const std::function<bool()>& cond, int maxFrames = 1800) {
    return NetGameTest::RunUntil(cond, maxFrames);
  }
  static void RunFrames(int n) { NetGameTest::RunFrames(n); }
  static std::string ActiveScene() { return NetGameTest::ActiveScene(); }
  static bool SceneReady(const std::string& name) { return NetGameTest::SceneReady(name); }
  static void GoTo(const std::string& name) {
    NavigationManager::Instance()->LoadScene(name, true);
    ASSERT_TRUE(RunUntil([&] { return SceneReady(name); })) << "scene " << name << " did not load";
  }
  static bool PopupShown(const std::string& name) {
    auto* popups = PopupManager::InstanceIfExists();
    return popups && popups->IsShown(name);
  }
  static bool PopupOpen(const std::string& name) {
    auto* popups = PopupManager::InstanceIfExists();
    return popups && popups->IsOpen(name);
  }

  // The scenario screen of the running scene once it reads.
  static ScenarioViewController* Screen() {
    ScenarioViewController* s = ScenarioViewController::Current();
    return s && s->Reader() ? s : nullptr;
  }
  // Opens the scenario screen with `script` for the cached current story and waits for its first stop.
  static void StartScenario(const std::string& script) {
    ScenarioViewController::scriptText = script;
    GoTo("ScenarioScene");
    ASSERT_TRUE(RunUntil([] {
      return Screen() && !Screen()->node()->GetComponent<ScenarioLifecycle>()->IsRestoring();
    }));
    WaitStop();
  }
  // Until reading stops for the player: a page waiting for a tap, a choice block, or the end.
  static void WaitStop() {
    RunUntil([] {
      ScenarioViewController* s = Screen();
      return s && (s->Reader()->isWaitClick || !s->ChoiceButtons().empty() || s->Reader()->isFinish);
    });
  }
  // Taps the page once reading waits for it, and waits for the next stop.
  static void TapPage() {
    WaitStop();
    if (ScenarioViewController* s = Screen()) s->OnNextPageButtonClicked();
    RunFrames(1);
    WaitStop();
  }
  // Taps pages (and the given choice, 1-based, when a block is up) until the script has finished.
  static void ReadToEnd(int pick = 1, int maxPages = 200) {
    for (int i = 0; i < maxPages * 10; ++i) {
      ScenarioViewController* s = Screen();
      if (!s || s->Reader()->isFinish) return;
      std::vector<Button*> buttons = s->ChoiceButtons();
      if (!buttons.empty()) buttons[static_cast<size_t>(std::min<int>(pick, static_cast<int>(buttons.size())) - 1)]->Click();
      else if (s->Reader()->isWaitClick) s->OnNextPageButtonClicked();
      RunFrames(1);
    }
  }
  // The text on the current page of the scenario.
  static std::string PageText() {
    ScenarioViewController* s = Screen();
    return s ? s->Reader()->currentMessage : "";
  }
  // The first label of the popup `name` whose text contains `needle`.
  static bool PopupShowsText(const std::string& name, const std::string& needle) {
    Node* popup = PopupManager::Instance()->FindPopup(name);
    if (!popup) return false;
    std::vector<Text*> labels;
    popup->GetComponentsInChildren<Text>(labels, false);
    for (Text* t : labels)
      if (t->text.find(needle) != std::string::npos) return true;
    return false;
  }
  static Button* PopupButton(const std::string& popup, const std::string& handlerOrName) {
    Node* root = PopupManager::Instance()->FindPopup(popup);
    if (!root) return nullptr;
    if (Node* n = root->FindDeep(handlerOrName)) return n->GetComponent<Button>();
    std::vector<Button*> buttons;
    root->GetComponentsInChildren<Button>(buttons, false);
    for (Button* b : buttons)
      for (const auto& h : b->onClick.Named())
        if (h.name == handlerOrName) return b;
    return nullptr;
  }

  CannedServer server;
};

}  // namespace hl::test
