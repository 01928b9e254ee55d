#include "scenario/ScenarioViewController.h"

#include <cstdio>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "scenario/NovelChoicePanel.h"
#include "scenario/lifecycle/ScenarioLifecycle.h"

namespace hl {

HL_REGISTER_COMPONENT(ScenarioViewController);

PlayerData& ScenarioViewController::CachedPlayer() { return MypageViewController::mypageData.player; }

std::string ScenarioViewController::ReplaceName(const std::string& text) { return hl::ReplaceName(text, CachedPlayer()); }

ScenarioViewController::ScenarioViewController() {
  // Bound by the layout's controls; registered at once so the layout check finds them.
  RegisterHandler("OnNextPageButtonClicked", [this] { OnNextPageButtonClicked(); });
  RegisterHandler("UIShowHide", [this](const std::string& arg) { UIShowHide(arg == "true"); });
}

ScenarioViewController::~ScenarioViewController() {
  if (current_ == this) current_ = nullptr;
}

void ScenarioViewController::Awake() {
  current_ = this;
  Node* root = node();
  eventSystem = root->FindDeep("InputBlocker");
  tapTarget = root->FindDeep("TapTarget");
  nextPageIcon = root->FindDeep("NextPageIcon");
  hideUIButton = root->FindDeep("HideUIButton");
  showUIButton = root->FindDeep("ShowUIButton");
  choicePanel = root->FindDeep("ChoicePanel");
  backgroundRoot = root->FindDeep("BackgroundRoot");
  charaRoot = root->FindDeep("CharaRoot");
  cutinRoot = root->FindDeep("CutinRoot");
  cutin00Root = root->FindDeep("Cutin00Root");
  modeUIs.clear();
  if (Node* modes = root->FindDeep("ModeUIs"))
    for (auto& child : modes->Children()) modeUIs.push_back(child.get());
  if (nextPageIcon) nextIconBase_ = nextPageIcon->anchoredPosition;
  lifecycle = root->GetComponent<ScenarioLifecycle>();
  if (!lifecycle) lifecycle = root->AddComponent<ScenarioLifecycle>();
  lifecycle->Bind(this);
}

void ScenarioViewController::Start() {
  // The story's content first: the download screen brings the player back here.
  if (lifecycle && !lifecycle->PrepareStart()) return;
  // Every layout and marker starts hidden; the first message shows its layout.
  for (int mode = 0; mode < static_cast<int>(modeUIs.size()); ++mode)
    if (Node* name = Panel(mode, "NamePanel")) name->SetActive(false);
  if (nextPageIcon) nextPageIcon->SetActive(false);
  if (showUIButton) showUIButton->SetActive(false);
  if (eventSystem) eventSystem->SetActive(false);
  HideChoices();

  reader_ = std::make_unique<ScenarioInterpreter>(ScenarioContext{
      .screen = this,
      .saveData = &AppManager::saveData,
      .dataSave = [] { AppManager::DataSave(); },
      .flagDatas = &flagDatas,
      .choicesDatas = &choicesDatas,
      .isDataSave = isDataSave,
      .cachedPlayer = []() -> const PlayerData& { return CachedPlayer(); },
      .trace = trace,
  });
  ChangeNovelMode(-1);
  DeleteMessageText();
  lifecycle->StartReading();
}

void ScenarioViewController::Update(float dt) {
  if (reader_) reader_->Update(dt);
}

void ScenarioViewController::OnDestroy() {
  if (auto* app = AppManager::InstanceIfExists()) app->DestroySprite(this);
  reader_.reset();
  modeUIs.clear();
  choiceLayout_ = nullptr;
  lifecycle = nullptr;
  eventSystem = tapTarget = nextPageIcon = hideUIButton = showUIButton = choicePanel = nullptr;
  backgroundRoot = charaRoot = cutinRoot = cutin00Root = nullptr;
  if (current_ == this) current_ = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Reading operations

void ScenarioViewController::ReadScriptFile() { reader_->ReadScriptFile(scriptText); }
void ScenarioViewController::ReadAction() { reader_->ReadAction(); }
void ScenarioViewController::SetMessageText(const std::string& message) { reader_->SetMessageText(message); }
void ScenarioViewController::SetNameText(const std::string& name) { reader_->SetNameText(name); }
void ScenarioViewController::DeleteMessageText() { ClearMessageLabels(); }
void ScenarioViewController::StartWaiting() { reader_->StartWaiting(); }
void ScenarioViewController::OnNextPageButtonClicked() {
  if (reader_) reader_->OnNextPageButtonClicked();
}
bool ScenarioViewController::GotoCommand(const std::string& label) { return reader_->GotoCommand(label); }
void ScenarioViewController::ChangeNovelMode(int mode) {
  if (reader_) reader_->ChangeNovelMode(mode);
  else ShowNovelMode(mode);
}
void ScenarioViewController::OnSelectChoice(const ScenarioChoiceData& choice) {
  if (reader_) reader_->OnSelectChoice(choice);
}

void ScenarioViewController::UIShowHide(bool isShow) {
  uiShown_ = isShow;
  if (showUIButton) showUIButton->SetActive(!isShow);
  if (!isShow) {
    ShowNovelMode(-1);
    if (nextPageIcon) nextPageIcon->SetActive(false);
    return;
  }
  ShowNovelMode(reader_ ? reader_->novelMode : 0);
  if (nextPageIcon && reader_)
    nextPageIcon->SetActive(reader_->IsNextIconShown() && reader_->isWaitClick && reader_->autoSpeed == 0);
}

// ---------------------------------------------------------------------------------------------
// The screen

Node* ScenarioViewController::Panel(int mode, const char* panel) const {
  if (mode < 0 || mode >= static_cast<int>(modeUIs.size())) return nullptr;
  return modeUIs[mode]->FindDeep(panel);
}

Text* ScenarioViewController::PanelLabel(int mode, const char* panel) const {
  Node* p = Panel(mode, panel);
  return p ? p->GetComponentInChildren<Text>(true) : nullptr;
}

void ScenarioViewController::ShowNovelMode(int mode) {
  if (hideUIButton) hideUIButton->SetActive(mode == 0);
  for (int i = 0; i < static_cast<int>(modeUIs.size()); ++i) modeUIs[i]->SetActive(i == mode);
}

bool ScenarioViewController::HasTextPanel(int mode) const { return PanelLabel(mode, "TextPanel") != nullptr; }

void ScenarioViewController::SetMessageLabel(int mode, const std::string& text) {
  if (Text* label = PanelLabel(mode, "TextPanel")) label->SetText(text);
}

void ScenarioViewController::ClearMessageLabels() {
  for (int mode = 0; mode < static_cast<int>(modeUIs.size()); ++mode) SetMessageLabel(mode, "");
}

void ScenarioViewController::SetNameText(int mode, const std::string& name) {
  Node* panel = Panel(mode, "NamePanel");
  if (!panel) return;
  if (Text* label = panel->GetComponentInChildren<Text>(true)) label->SetText(name);
  panel->SetActive(!name.empty());
}

void ScenarioViewController::SetNextPageIcon(bool shown, int frame) {
  if (!nextPageIcon) return;
  nextPageIcon->SetActive(shown && uiShown_);
  if (frame >= 0 && frame < static_cast<int>(nextAnimeOffsets.size()))
    nextPageIcon->anchoredPosition = nextIconBase_ + nextAnimeOffsets[frame];
}

void ScenarioViewController::SetInputEnabled(bool enabled) {
  if (eventSystem) eventSystem->SetActive(!enabled);
}

bool ScenarioViewController::IsInputEnabled() const { return !eventSystem || !eventSystem->ActiveSelf(); }

void ScenarioViewController::ShowChoices(const std::vector<ScenarioChoiceData>& visible) {
  if (!choicePanel) return;
  HideChoices();
  int count = static_cast<int>(visible.size());
  // More choices than the largest layout holds: the largest one shows the first of them.
  int layoutCount = std::min(count, kMaxChoiceLayout);
  std::unique_ptr<Node> layout = Layout::Instantiate("Prefab/View/NovelChoice_" + std::to_string(layoutCount));
  if (!layout) return;
  Node* added = choicePanel->AddChild(std::move(layout));
  choiceLayout_ = added->GetComponent<NovelChoicePanel>();
  if (!choiceLayout_) return;
  size_t n = std::min({visible.size(), choiceLayout_->buttons.size(), choiceLayout_->labels.size()});
  if (n < visible.size())
    std::fprintf(stderr, "heartline: %d choices visible, the choice layout shows %zu\n", count, n);
  for (size_t i = 0; i < n; ++i) {
    choiceLayout_->labels[i]->SetText(visible[i].message);
    ScenarioChoiceData choice = visible[i];
    choiceLayout_->buttons[i]->onClick.AddListener([this, choice] { OnSelectChoice(choice); });
  }
  choicePanel->SetActive(true);
  ++choiceBlocksShown_;
}

void ScenarioViewController::HideChoices() {
  if (!choicePanel) return;
  choicePanel->SetActive(false);
  for (auto& child : choicePanel->Children()) child->Destroy();
  choiceLayout_ = nullptr;
}

std::vector<Button*> ScenarioViewController::ChoiceButtons() const {
  if (!choiceLayout_ || !choicePanel || !choicePanel->ActiveInHierarchy()) return {};
  size_t n = reader_ ? std::min(reader_->VisibleChoices().size(), choiceLayout_->buttons.size()) : 0;
  return {choiceLayout_->buttons.begin(), choiceLayout_->buttons.begin() + static_cast<long>(n)};
}

bool ScenarioViewController::StageCommand(const std::string& /*word*/, const ScriptRow& /*row*/,
                                          const std::string& /*line*/) {
  // The stage, sound and effects plug in here; until then their lines change nothing on screen.
  return false;
}

void ScenarioViewController::OnFinishScenario() {
  if (lifecycle) lifecycle->FinishScenario();
}

}  // namespace hl
