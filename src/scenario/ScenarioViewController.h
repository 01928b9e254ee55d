#pragma once
// The controller of "ScenarioScene": the screen of the scenario interpreter. It owns a
// ScenarioInterpreter (the reading rules) and shows what it asks for on the layout's widgets: the
// text-window layouts, the next-page icon, the choice buttons, the input blocker of timed pauses.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "net/PlayerData.h"
#include "scenario/ScenarioInterpreter.h"
#include "scenario/ScenarioRecords.h"
#include "scenario/ScenarioScreen.h"
#include "scenario/ScenarioTrace.h"

namespace hl {

class Button;
class Image;
class Node;
class NovelChoicePanel;
class ScenarioLifecycle;
class Text;

class ScenarioViewController : public Behaviour, public ScenarioScreen {
 public:
  // --- static inputs, set by the caller before the scene loads ---
  inline static std::string scriptText;
  inline static std::vector<ScenarioFlagData> flagDatas;
  inline static std::vector<ScenarioChoicesData> choicesDatas;
  inline static bool isDataSave = true;
  inline static std::string prevSceneName;

  // Where reading reports to, when set: the trace of `heartline play` and tests.
  inline static ScenarioTrace* trace = nullptr;
  // When set (`heartline play`, tests), takes the end report instead of the server.
  inline static std::function<void(const ScenarioEndReport&)> sendEndReport;

  // The cached player record whose names replace the tokens: the home record's player.
  static PlayerData& CachedPlayer();
  static std::string ReplaceName(const std::string& text);

  // The screen of the running scene, or null.
  static ScenarioViewController* Current() { return current_; }

  ScenarioViewController();
  ~ScenarioViewController() override;
  const char* TypeName() const override { return "ScenarioViewController"; }

  void Awake() override;
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

  // --- the reading operations, by their names ---
  ScenarioInterpreter* Reader() { return reader_.get(); }
  void ReadScriptFile();
  void ReadAction();
  void SetMessageText(const std::string& message);
  void SetNameText(const std::string& name);
  void DeleteMessageText();
  void StartWaiting();
  void OnNextPageButtonClicked();
  bool GotoCommand(const std::string& label);
  void ChangeNovelMode(int mode);
  void OnSelectChoice(const ScenarioChoiceData& choice);
  // Hides (false) or shows (true) the text window and its controls.
  void UIShowHide(bool isShow);

  // Start, resume, finish and what follows: the scenario's lifecycle, beside this controller.
  ScenarioLifecycle* lifecycle = nullptr;

  // --- widgets (found by name in the layout) ---
  Node* eventSystem = nullptr;   // the blocker that catches every touch while a timed pause runs
  Node* tapTarget = nullptr;
  Node* nextPageIcon = nullptr;
  Node* hideUIButton = nullptr;
  Node* showUIButton = nullptr;
  Node* choicePanel = nullptr;
  Node* backgroundRoot = nullptr;
  Node* charaRoot = nullptr;
  Node* cutinRoot = nullptr;
  Node* cutin00Root = nullptr;
  std::vector<Node*> modeUIs;
  // Frames of the next-page icon: offsets of its picture, in canvas units.
  std::vector<Vec2> nextAnimeOffsets{{0, 0}, {0, 4}, {0, 8}, {0, 4}};
  // The buttons on screen, in the order of the visible choices.
  std::vector<Button*> ChoiceButtons() const;
  // How many choice blocks have been put on screen so far: tells one block from the next.
  int ChoiceBlocksShown() const { return choiceBlocksShown_; }
  bool IsInputEnabled() const;

  // --- ScenarioScreen ---
  void ShowNovelMode(int mode) override;
  bool HasTextPanel(int mode) const override;
  void SetMessageLabel(int mode, const std::string& text) override;
  void ClearMessageLabels() override;
  void SetNameText(int mode, const std::string& name) override;
  void SetNextPageIcon(bool shown, int frame) override;
  int NextIconFrameCount() const override { return static_cast<int>(nextAnimeOffsets.size()); }
  void SetInputEnabled(bool enabled) override;
  void ShowChoices(const std::vector<ScenarioChoiceData>& visible) override;
  void HideChoices() override;
  bool StageCommand(const std::string& word, const ScriptRow& row, const std::string& line) override;
  void OnFinishScenario() override;

  // The largest "Prefab/View/NovelChoice_" count there is a layout for.
  static constexpr int kMaxChoiceLayout = 6;

 private:
  Text* PanelLabel(int mode, const char* panel) const;
  Node* Panel(int mode, const char* panel) const;

  inline static ScenarioViewController* current_ = nullptr;
  std::unique_ptr<ScenarioInterpreter> reader_;
  NovelChoicePanel* choiceLayout_ = nullptr;
  Vec2 nextIconBase_;
  bool uiShown_ = true;
  int choiceBlocksShown_ = 0;
};

}  // namespace hl
