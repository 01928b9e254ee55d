// The real "ScenarioScene" in process: its layout documents, and the controller showing pages, names,
// layouts, choices and the input blocker on the layout's own widgets, driven through injected taps.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "scenario/NovelChoicePanel.h"
#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioViewController.h"

namespace hl::test {
namespace {

// Runs the real scene inside the test process. The engine, the save data and the controller's
// settings are static and outlive a test, so SetUp puts back those that the tests depend on.
class ScenarioScene : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine is started once per process, and later tests reuse it.
    if (!Engine::Get().IsInitialised()) Engine::Get().Init(EngineSettings{.headless = true, .noVideo = true});
    std::string pattern = (std::filesystem::temp_directory_path() / "hl-scene-XXXXXX").string();
    // mkdtemp replaces the X's in place, so it needs the string's own writable buffer. Afterwards
    // the pattern holds the real folder name.
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir = pattern;
    Platform::SetPersistentDataPath(dir);
    // Saves go into the scratch folder, so a test can't touch a player's own record.
    AppManager::SAVEDATA_PATH = dir + "/savedata.bytes";
    AppManager::saveData = SaveData{};
    // Without typing, a page is complete after a few frames, which the short frame counts in these
    // tests rely on.
    AppManager::saveData.is_text_show_at_once = true;
    ScenarioViewController::flagDatas.clear();
    ScenarioViewController::choicesDatas.clear();
    ScenarioViewController::isDataSave = true;
    ScenarioViewController::CachedPlayer().firstname = "Hana";
  }
  void TearDown() override {
    // The callbacks capture locals of the test body, which are gone by now. It's cleared before
    // the scene shuts down so that nothing on the way out can call into them.
    ScenarioViewController::sendEndReport = nullptr;
    SceneManager::Shutdown();
    std::filesystem::remove_all(dir);
  }

  // The script has to be set before the scene loads, because the controller takes it from this
  // static field. The check is an EXPECT since gtest's ASSERT macros work only in functions
  // returning void; the reference is good only if it holds.
  ScenarioViewController& Open(const std::string& script) {
    ScenarioViewController::scriptText = script;
    SceneManager::LoadScene("ScenarioScene");
    Frames(3);
    ScenarioViewController* c = ScenarioViewController::Current();
    EXPECT_NE(c, nullptr);
    return *c;
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().RunFrame();
  }
  // Presses and releases at the middle of the node's rectangle and then runs one frame. The events
  // carry a position and not the node, so whatever lies on top there receives the tap.
  static void Tap(Node* node) {
    Rect r = node->WorldRect();
    Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
    Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
    Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
    Frames(1);
  }
  static std::string Label(ScenarioViewController& c, int mode, const char* panel) {
    return c.modeUIs[mode]->FindDeep(panel)->GetComponentInChildren<Text>(true)->text;
  }
  std::string dir;
};

TEST_F(ScenarioScene, LayoutDocumentsHaveWhatTheScreenFindsByName) {
  std::unique_ptr<Node> scene = Layout::Instantiate("Scene/ScenarioScene");
  ASSERT_TRUE(scene);
  EXPECT_TRUE(Layout::UnboundHandlers(*scene).empty());
  // The names are looked up as plain strings at run time, so renaming a node in the layout breaks
  // the screen without any compile error.
  for (const char* name : {"TapTarget", "ModeUIs", "NextPageIcon", "HideUIButton", "ShowUIButton", "ChoicePanel",
                           "InputBlocker", "BackgroundRoot", "CharaRoot", "CutinRoot", "Cutin00Root"})
    EXPECT_NE(scene->FindDeep(name), nullptr) << name;
  Node* modes = scene->FindDeep("ModeUIs");
  ASSERT_GE(modes->ChildCount(), 3);
  for (auto& mode : modes->Children()) {
    for (const char* panel : {"TextPanel", "NamePanel"}) {
      Node* p = mode->FindDeep(panel);
      ASSERT_NE(p, nullptr) << mode->name << "/" << panel;
      EXPECT_NE(p->GetComponentInChildren<Text>(true), nullptr) << mode->name << "/" << panel;
    }
  }
  // There is one choice layout per number of choices, from 1 to the maximum, and each must hold
  // exactly as many buttons and labels as its number says.
  for (int n = 1; n <= ScenarioViewController::kMaxChoiceLayout; ++n) {
    SCOPED_TRACE(n);
    std::unique_ptr<Node> choice = Layout::Instantiate("Prefab/View/NovelChoice_" + std::to_string(n));
    ASSERT_TRUE(choice);
    auto* panel = choice->GetComponent<NovelChoicePanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->buttons.size(), static_cast<size_t>(n));
    EXPECT_EQ(panel->labels.size(), static_cast<size_t>(n));
    EXPECT_TRUE(Layout::UnboundHandlers(*choice).empty());
  }
}

TEST_F(ScenarioScene, PagesNamesLayoutsAndChoicesOnTheWidgets) {
  std::vector<ScenarioEndReport> reports;
  ScenarioViewController::sendEndReport = [&](const ScenarioEndReport& r) { reports.push_back(r); };
  // One script walks through everything: a named page in layout 0, a nameless one in layout 1,
  // then a choice. Picking B must jump over "A" and its "@end" to reach "*b".
  auto& c = Open("#Mika\nHello [名前置換]\n@novel_mode=1\nnarration\n@select,q\n@selectadd,A,a\n@selectadd,B,b\n"
                 "@selectend\n*a\nA\n@end\n*b\nB");
  Node* mode0 = c.modeUIs[0];
  EXPECT_TRUE(mode0->ActiveSelf());
  EXPECT_FALSE(c.modeUIs[1]->ActiveSelf());
  EXPECT_TRUE(c.hideUIButton->ActiveSelf());
  EXPECT_TRUE(mode0->FindDeep("NamePanel")->ActiveSelf());
  EXPECT_EQ(Label(c, 0, "NamePanel"), "Mika");
  // The token is replaced by the first name that SetUp gave the cached player.
  EXPECT_EQ(Label(c, 0, "TextPanel"), "Hello Hana");
  EXPECT_TRUE(c.nextPageIcon->ActiveSelf());

  Tap(c.tapTarget);
  Frames(2);
  EXPECT_FALSE(mode0->ActiveSelf());
  EXPECT_TRUE(c.modeUIs[1]->ActiveSelf());
  EXPECT_FALSE(c.hideUIButton->ActiveSelf());  // offered only with layout 0
  EXPECT_FALSE(c.modeUIs[1]->FindDeep("NamePanel")->ActiveSelf());
  EXPECT_EQ(Label(c, 1, "TextPanel"), "narration");

  Tap(c.tapTarget);
  ASSERT_TRUE(c.choicePanel->ActiveSelf());
  std::vector<Button*> buttons = c.ChoiceButtons();
  ASSERT_EQ(buttons.size(), 2u);
  EXPECT_EQ(buttons[1]->node()->GetComponentInChildren<Text>()->text, "B");
  Tap(c.tapTarget);  // the veil of the choice panel takes the tap; nothing happens
  EXPECT_TRUE(c.choicePanel->ActiveSelf());

  Tap(buttons[1]->node());
  EXPECT_FALSE(c.choicePanel->ActiveSelf());
  Frames(2);
  EXPECT_EQ(Label(c, 1, "TextPanel"), "B");
  EXPECT_EQ(AppManager::saveData.currentScenarioData.choiceDatas.size(), 1u);
  EXPECT_TRUE(reports.empty());
  Tap(c.tapTarget);
  ASSERT_EQ(reports.size(), 1u);
  // B is the second choice of block "q", and choices are numbered from 1, so the report carries 2.
  EXPECT_EQ(reports[0].choice, R"({"choice":[{"code":"q","num":2}]})");
  Tap(c.tapTarget);
  EXPECT_EQ(reports.size(), 1u);  // the report goes once
}

TEST_F(ScenarioScene, ATimedPauseBlocksEveryTouch) {
  auto& c = Open("one\n@effect,wait,1000\ntwo");
  Tap(c.tapTarget);
  // This node is active while touches are blocked, the opposite of what its name suggests.
  EXPECT_TRUE(c.eventSystem->ActiveSelf());
  EXPECT_FALSE(c.IsInputEnabled());
  // With frames of 1/60 s, the 1000 ms pause lasts about 60 of them. The tap ran one, so 51 have
  // passed here and the pause still holds; the next 15 make 66 and carry it past the end.
  Frames(50);
  EXPECT_EQ(Label(c, 0, "TextPanel"), "one");
  Frames(15);
  EXPECT_TRUE(c.IsInputEnabled());
  Frames(2);
  EXPECT_EQ(Label(c, 0, "TextPanel"), "two");
}

// The player knows no other screen: the story loop is a host the scene's layout puts beside it. A
// screen built without one still reads its script from the first line to the end, offers skip, and
// reports nothing (reporting is the story loop's business).
TEST_F(ScenarioScene, AScreenWithoutAHostReadsItsScriptToTheEnd) {
  // The bare screen is made from the real layout with one component taken out, so it follows later
  // changes to that layout.
  std::ifstream in(std::string(HL_SOURCE_DIR) + "/assets/Scene/ScenarioScene.json");
  nlohmann::json doc = nlohmann::json::parse(in);
  auto& components = doc["components"];
  auto before = components.size();
  components.erase(std::remove_if(components.begin(), components.end(),
                                  [](const nlohmann::json& c) { return c.value("type", "") == "ScenarioLifecycle"; }),
                   components.end());
  // Exactly one component must have gone. If none matched, the scene would still have its host and
  // the test would prove nothing.
  ASSERT_EQ(components.size() + 1, before) << "the scene's layout names its host";
  // The document is captured by value because the registered loader is kept and called later,
  // apart from this scope.
  SceneManager::RegisterScene("BareScenarioScene", [doc](Scene& scene) {
    std::unique_ptr<Node> root = Layout::FromJson(doc, "BareScenarioScene");
    if (!root) return false;
    scene.AddRoot(std::move(root));
    return true;
  });
  // A callback is installed so that a count of 0 means no report was sent, not that there was
  // nowhere to send it.
  int reports = 0;
  ScenarioViewController::sendEndReport = [&](const ScenarioEndReport&) { ++reports; };
  // Resuming from 1 would open on "second", so seeing "first" below shows that the saved place was
  // ignored.
  AppManager::saveData.currentScenarioData.readLineCnt = 1;  // a saved place is the host's to resume
  ScenarioViewController::scriptText = "first\nsecond";
  SceneManager::LoadScene("BareScenarioScene");
  Frames(3);
  ScenarioViewController* c = ScenarioViewController::Current();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->host, nullptr);
  EXPECT_TRUE(c->IsSkipOffered());
  EXPECT_EQ(Label(*c, 0, "TextPanel"), "first");
  Tap(c->tapTarget);
  Frames(2);
  EXPECT_EQ(Label(*c, 0, "TextPanel"), "second");
  Tap(c->tapTarget);
  Tap(c->tapTarget);
  ASSERT_NE(c->Reader(), nullptr);
  EXPECT_TRUE(c->Reader()->isFinish);
  EXPECT_EQ(reports, 0);
}

}  // namespace
}  // namespace hl::test
