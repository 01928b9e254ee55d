#pragma once
// The controller of "ScenarioScene": the screen of the scenario interpreter. It owns a
// ScenarioInterpreter (the reading rules) and shows what it asks for on the layout's widgets: the
// text-window layouts, the next-page icon, the choice buttons, the input blocker of timed pauses;
// hands the stage lines to its ScenarioStage; and runs the reading modes: the in-scenario menu
// (auto, skip, jump, log, setting, home), the stop button, the auto icon, hiding the text window, the
// backlog, and the desktop keys and wheel, which go through the same handlers as the buttons.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "net/PlayerData.h"
#include "scenario/ScenarioChoices.h"
#include "scenario/ScenarioInterpreter.h"
#include "scenario/ScenarioRecords.h"
#include "scenario/ScenarioScreen.h"
#include "scenario/ScenarioTrace.h"

namespace hl {

class Button;
class Image;
class Node;
class NovelChoicePanel;
class ScenarioBacklog;
class ScenarioHost;
class ScenarioStage;
class Text;
class Toggle;
struct Sprite;

class ScenarioViewController : public Behaviour, public ScenarioScreen {
 public:
  // --- static inputs, set by the caller before the scene loads ---
  inline static std::string scriptText;
  inline static std::vector<ScenarioFlagData> flagDatas;
  inline static std::vector<ScenarioChoicesData> choicesDatas;
  inline static bool isDataSave = true;
  inline static std::string prevSceneName;
  // The paragraph an album replay (view mode) shows; a story read for real is the current story.
  inline static int32_t viewParagraphId = 0;

  // Where reading reports to, when set: the trace of `heartline play` and tests.
  inline static ScenarioTrace* trace = nullptr;
  // When set (`heartline play`, tests), takes the end report instead of the server.
  inline static std::function<void(const ScenarioEndReport&)> sendEndReport;

  // The cached player record whose names replace the tokens. The game points it at the home
  // record's player (see SetUpGame); without that the screen keeps a record of its own.
  inline static PlayerData& (*cachedPlayerRecord)() = nullptr;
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
  bool IsUIShown() const { return uiShown_; }

  // --- reading modes: the menu and the stop button ---
  void OnMenuButtonClicked(bool isOn);
  void OnSelectMenuAuto();
  void OnSelectMenuSkip();
  void OnSelectMenuJump();
  void OnSelectMenuLog();
  void OnSelectMenuSetting();
  void OnSelectMenuHome();
  void AutoPlayStopByTapDisp();
  void AutoPlayStart();
  void AutoPlayStop();
  // Skip is not offered for a story read with a ticket.
  bool IsSkipOffered() const;
  // Shows for a while why skip does nothing (Ctrl pressed in a story read with a ticket).
  void ShowSkipUnavailable();
  static constexpr float kSkipNoticeSeconds = 2.5f;
  // The paragraph whose pages are being read (marks of read pages are kept by it).
  int32_t ParagraphId() const;

  // The factor by which character and part pictures are drawn larger than their pixel size.
  static constexpr float charaScale = 2.2727273f;
  // The scene "setting" opens over, and the scene "home" goes to.
  static constexpr const char* kSettingPopup = "SettingMypage";
  static constexpr const char* kHomeScene = "MypageScene";

  // Start, resume, finish and what follows: the story loop that opened the scenario, beside this
  // controller (null for a bare player).
  ScenarioHost* host = nullptr;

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
  Toggle* menuButton = nullptr;
  Node* menuPanel = nullptr;
  Button* skipButton = nullptr;
  Node* autoStopButton = nullptr;
  Node* skipNotice = nullptr;  // "skip is not available" while a ticketed story is read
  Node* readSkipNotice = nullptr;  // "skip stopped at a page you have not read"
  Node* autoStopImage = nullptr;
  Node* skipStopImage = nullptr;
  Node* autoIcon = nullptr;
  Image* autoAnimeImage = nullptr;
  std::vector<std::shared_ptr<Sprite>> autoAnimeSprites;
  ScenarioBacklog* backLog = nullptr;
  ScenarioStage* stage = nullptr;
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
  void AddBacklog(const BacklogData& entry) override;
  void OnAutoPlayStart() override;
  void OnAutoPlayStop() override;
  bool IsVoicePlaying() const override;
  void SetAutoIcon(int frame) override;
  int AutoIconFrameCount() const override { return std::max<int>(1, static_cast<int>(autoAnimeSprites.size())); }
  void HideLoadingIndicator() override;
  void OnSkipStoppedAtUnread() override;
  void OnFinishScenario() override;

  // The mouse wheel: up opens the backlog (turning it down past the newest entry closes it again).
  bool HandlesScroll() const override { return true; }
  void OnScroll(PointerEvent& e) override;

  // The largest "Prefab/View/NovelChoice_" count there is a layout for; more visible choices than
  // this are shown in the scrolling list layout.
  static constexpr int kMaxChoiceLayout = kChoicesWithoutScrolling;
  static constexpr const char* kChoiceListLayout = "Prefab/View/NovelChoice_List";
  // Scrolls the choice list so that the button of the visible choice at `index` is in view (a fixed
  // layout shows all of its buttons already).
  void ScrollChoiceIntoView(int index);

 private:
  Text* PanelLabel(int mode, const char* panel) const;
  Node* Panel(int mode, const char* panel) const;
  void ResetWidgets();
  void CloseMenu();
  void HandleKeys();
  // Keys, the wheel and the menu wait while a timed pause blocks input or a popup is open.
  bool AcceptsInput() const;
  void SetShown(Node* n, bool shown);

  inline static ScenarioViewController* current_ = nullptr;
  std::unique_ptr<ScenarioInterpreter> reader_;
  NovelChoicePanel* choiceLayout_ = nullptr;
  Vec2 nextIconBase_;
  int iconFrame_ = 0;
  bool windowShown_ = false;  // a text layout is on screen
  bool uiShown_ = true;
  int choiceBlocksShown_ = 0;
  float skipNoticeLeft_ = 0;
  float readSkipNoticeLeft_ = 0;
  bool ctrlSkipping_ = false;  // skip was switched on by holding Ctrl
  bool ctrlSkipHeldBack_ = false;  // skip stopped at an unread page: held Ctrl waits to be pressed again
  bool jumpLoading_ = false;   // the loading indicator is up for a jump
};

}  // namespace hl
