#include "scenario/ScenarioViewController.h"

#include <cstdio>

#include "core/AppManager.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "scenario/NovelChoicePanel.h"
#include "scenario/ScenarioHost.h"
#include "scenario/ScenarioVoice.h"
#include "scenario/modes/ScenarioBacklog.h"
#include "scenario/stage/ScenarioStage.h"
#include "ui/EscapeKey.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/SoundManager.h"
#include "engine/audio/AudioSource.h"

namespace hl {

HL_REGISTER_COMPONENT(ScenarioViewController);

PlayerData& ScenarioViewController::CachedPlayer() {
  static PlayerData own;
  return cachedPlayerRecord ? cachedPlayerRecord() : own;
}

std::string ScenarioViewController::ReplaceName(const std::string& text) { return hl::ReplaceName(text, CachedPlayer()); }

namespace {
// Frames of the auto-play icon.
constexpr const char* kAutoAnimeFiles[] = {"novel_icon_auto01.png", "novel_icon_auto02.png", "novel_icon_auto03.png",
                                           "novel_icon_auto04.png"};
const Color kSkipOffTint{0.55f, 0.55f, 0.55f, 1};
}  // namespace

ScenarioViewController::ScenarioViewController() {
  // Bound by the layout's controls; registered at once so the layout check finds them.
  RegisterHandler("OnNextPageButtonClicked", [this] { OnNextPageButtonClicked(); });
  RegisterHandler("UIShowHide", [this](const std::string& arg) { UIShowHide(arg == "true"); });
  RegisterHandler("OnMenuButtonClicked", [this](const std::string& arg) { OnMenuButtonClicked(arg == "true"); });
  RegisterHandler("OnSelectMenuAuto", [this] { OnSelectMenuAuto(); });
  RegisterHandler("OnSelectMenuSkip", [this] { OnSelectMenuSkip(); });
  RegisterHandler("OnSelectMenuJump", [this] { OnSelectMenuJump(); });
  RegisterHandler("OnSelectMenuLog", [this] { OnSelectMenuLog(); });
  RegisterHandler("OnSelectMenuSetting", [this] { OnSelectMenuSetting(); });
  RegisterHandler("OnSelectMenuHome", [this] { OnSelectMenuHome(); });
  RegisterHandler("AutoPlayStopByTapDisp", [this] { AutoPlayStopByTapDisp(); });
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
  if (Node* n = root->FindDeep("MenuButton")) menuButton = n->GetComponent<Toggle>();
  menuPanel = root->FindDeep("MenuPanel");
  if (Node* n = root->FindDeep("SkipButton")) skipButton = n->GetComponent<Button>();
  skipNotice = root->FindDeep("SkipNotice");
  readSkipNotice = root->FindDeep("ReadSkipNotice");
  autoStopButton = root->FindDeep("AutoStopButton");
  autoStopImage = root->FindDeep("AutoStopImage");
  skipStopImage = root->FindDeep("SkipStopImage");
  autoIcon = root->FindDeep("AutoIcon");
  if (Node* n = root->FindDeep("AutoAnimeImage")) autoAnimeImage = n->GetComponent<Image>();
  backLog = root->GetComponentInChildren<ScenarioBacklog>(true);
  if (backLog) backLog->replaceName = [](const std::string& text) { return ReplaceName(text); };
  stage = root->GetComponent<ScenarioStage>();
  if (!stage) stage = root->AddComponent<ScenarioStage>();
  host = root->GetComponent<ScenarioHost>();
  if (host) host->Bind(this);
  if (!root->GetComponent<ScenarioVoice>()) root->AddComponent<ScenarioVoice>()->screen = this;  // keyboard focus, speech
}

void ScenarioViewController::Start() {
  // The story's content first: the download screen brings the player back here.
  if (host && !host->PrepareStart()) return;
  ResetWidgets();
  if (AppManager* app = AppManager::Instance()) {
    autoAnimeSprites.assign(std::size(kAutoAnimeFiles), nullptr);
    for (size_t i = 0; i < std::size(kAutoAnimeFiles); ++i)
      app->LoadSprite(this, [this, i](std::shared_ptr<Sprite> sprite) {
        if (i < autoAnimeSprites.size()) autoAnimeSprites[i] = std::move(sprite);
      }, kAutoAnimeFiles[i]);
  }

  reader_ = std::make_unique<ScenarioInterpreter>(ScenarioContext{
      .screen = this,
      .saveData = &AppManager::saveData,
      // While the scenario races ahead (skip, auto, jump) saves are coalesced to a few a second.
      .dataSave = [this] {
        if (reader_ && (reader_->autoSpeed != 0 || reader_->jumpScenario)) AppManager::DataSaveSoon();
        else AppManager::DataSave();
      },
      .flagDatas = &flagDatas,
      .choicesDatas = &choicesDatas,
      .isDataSave = isDataSave,
      .cachedPlayer = []() -> const PlayerData& { return CachedPlayer(); },
      .trace = trace,
      .readPages = &AppManager::readPages,
      .paragraphId = ParagraphId(),
  });
  AppManager::readPages.BeginReading();
  if (backLog)
    backLog->readBefore = [paragraph = ParagraphId()](const BacklogData& entry) {
      return AppManager::readPages.WasReadBefore(ReadPages::PageKey(paragraph, entry.name, entry.message));
    };
  stage->Setup(ScenarioStage::Context{
      .reader = reader_.get(),
      .saveData = &AppManager::saveData,
      .dataSave = [this] {
        if (reader_) reader_->RequestSave();
      },
      .isDataSave = isDataSave,
      .trace = trace,
      .backgroundRoot = backgroundRoot,
      .charaRoot = charaRoot,
      .cutinRoot = cutinRoot,
      .cutin00Root = cutin00Root,
      .ownerKey = TypeName(),
      .loadSprite = nullptr,
  });

  // A story paid for with a ticket cannot be skipped, whatever the saved switch says.
  if (!IsSkipOffered()) {
    AppManager::saveData.is_scenario_skip = false;
    if (skipButton) {
      skipButton->interactable = false;
      skipButton->disabledColor = kSkipOffTint;
      // The entry's words are dimmed with its icon, so the menu itself says it is off.
      if (Node* label = skipButton->node()->Find("Label"))
        if (auto* text = label->GetComponent<Text>()) text->style.color = text->style.color * kSkipOffTint;
    }
  }
  UIShowHide(true);
  ChangeNovelMode(-1);
  DeleteMessageText();
  AutoPlayStop();
  HideChoices();
  if (backLog) backLog->Hide();

  if (host) {
    host->StartReading();
  } else {
    ReadScriptFile();
    ReadAction();
  }
  // The modes carry over from the last scenario.
  if (AppManager::saveData.is_scenario_auto) OnSelectMenuAuto();
  if (AppManager::saveData.is_scenario_skip) {
    OnSelectMenuSkip();
    reader_->HoldSkipAtShownPage();
  }
}

void ScenarioViewController::ResetWidgets() {
  if (menuButton) menuButton->SetIsOn(false, false);
  SetShown(menuPanel, false);
  SetShown(autoStopImage, false);
  SetShown(skipStopImage, false);
  for (int mode = 0; mode < static_cast<int>(modeUIs.size()); ++mode) {
    if (Node* name = Panel(mode, "NamePanel")) name->SetActive(false);
    modeUIs[mode]->SetActive(false);
  }
  SetShown(nextPageIcon, false);
  SetShown(autoStopButton, false);
  SetShown(autoIcon, false);
  SetShown(showUIButton, false);
  SetShown(eventSystem, false);
}

void ScenarioViewController::SetShown(Node* n, bool shown) {
  if (n) n->SetActive(shown);
}

bool ScenarioViewController::IsSkipOffered() const { return !host || host->IsSkipOffered(); }

void ScenarioViewController::Update(float dt) {
  HandleKeys();
  if (reader_) reader_->Update(dt);
  AppManager::FlushDataSaveIfDue();
  if (skipNoticeLeft_ > 0) {
    skipNoticeLeft_ -= dt;
    if (skipNoticeLeft_ <= 0) SetShown(skipNotice, false);
  }
  if (readSkipNoticeLeft_ > 0) {
    readSkipNoticeLeft_ -= dt;
    if (readSkipNoticeLeft_ <= 0) SetShown(readSkipNotice, false);
  }
}

int32_t ScenarioViewController::ParagraphId() const {
  if (!isDataSave) return viewParagraphId;
  return host ? host->ParagraphId() : 0;
}

void ScenarioViewController::OnSkipStoppedAtUnread() {
  if (jumpLoading_) HideLoadingIndicator();
  ctrlSkipHeldBack_ = true;  // until Ctrl is let go: holding it must not skip the new page at once
  ctrlSkipping_ = false;
  if (!readSkipNotice) return;
  readSkipNotice->SetActive(true);
  readSkipNoticeLeft_ = kSkipNoticeSeconds;
}

void ScenarioViewController::ShowSkipUnavailable() {
  if (!skipNotice) return;
  skipNotice->SetActive(true);
  skipNoticeLeft_ = kSkipNoticeSeconds;
}

void ScenarioViewController::OnDestroy() {
  AppManager::FlushDataSave();  // leaving the screen keeps every page read
  if (auto* app = AppManager::InstanceIfExists()) app->DestroySprite(this);
  reader_.reset();
  modeUIs.clear();
  choiceLayout_ = nullptr;
  host = nullptr;
  menuButton = nullptr;
  skipButton = nullptr;
  autoAnimeImage = nullptr;
  autoAnimeSprites.clear();
  backLog = nullptr;
  stage = nullptr;
  menuPanel = autoStopButton = autoStopImage = skipStopImage = autoIcon = skipNotice = readSkipNotice = nullptr;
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
  // With the text window hidden to look at the picture, a tap brings it back instead of reading on.
  if (!uiShown_) {
    UIShowHide(true);
    return;
  }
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
  SetShown(showUIButton, !isShow);
  if (!isShow) {
    SetShown(hideUIButton, false);
    for (Node* layout : modeUIs) layout->SetActive(false);
    SetShown(nextPageIcon, false);
    SetShown(autoIcon, false);
    if (menuButton) menuButton->node()->SetActive(false);
    SetShown(menuPanel, false);
    return;
  }
  SetShown(hideUIButton, true);
  ChangeNovelMode(reader_ ? reader_->novelMode : 0);
  if (nextPageIcon && reader_)
    nextPageIcon->SetActive(windowShown_ && reader_->IsNextIconShown() && reader_->isWaitClick &&
                            reader_->autoSpeed == 0);
  if (menuButton) menuButton->node()->SetActive(true);
  SetShown(menuPanel, menuButton && menuButton->isOn);
}

// ---------------------------------------------------------------------------------------------
// Reading modes

void ScenarioViewController::OnMenuButtonClicked(bool isOn) { SetShown(menuPanel, isOn); }

void ScenarioViewController::CloseMenu() {
  if (menuButton && menuButton->isOn) menuButton->SetIsOn(false);
  SetShown(menuPanel, false);
}

void ScenarioViewController::AutoPlayStart() {
  if (reader_) reader_->AutoPlayStart();
}

void ScenarioViewController::AutoPlayStop() {
  if (reader_) reader_->AutoPlayStop();
}

void ScenarioViewController::OnSelectMenuAuto() {
  if (!reader_) return;
  SaveData& save = AppManager::saveData;
  if (reader_->autoSpeed != 1) {
    SetShown(autoStopImage, true);
    SetShown(skipStopImage, false);
    reader_->autoSpeed = 1;
    save.is_scenario_skip = false;
    save.is_scenario_auto = true;
    reader_->AutoPlayStart();
  } else {
    reader_->AutoPlayStop();
    save.is_scenario_auto = false;
  }
}

void ScenarioViewController::OnSelectMenuSkip() {
  if (!reader_) return;
  // The keys reach this handler too: they must not skip what the menu does not offer.
  if (skipButton && !skipButton->interactable) return;
  SaveData& save = AppManager::saveData;
  if (reader_->autoSpeed != 2) {
    SetShown(skipStopImage, true);
    SetShown(autoStopImage, false);
    reader_->autoSpeed = 2;
    save.is_scenario_auto = false;
    save.is_scenario_skip = true;
    reader_->AutoPlayStart();
  } else {
    reader_->AutoPlayStop();
    save.is_scenario_skip = false;
  }
}

void ScenarioViewController::OnSelectMenuJump() {
  // At a choice, or after the end, there is nothing to jump over: the loading indicator would stay.
  if (!reader_ || reader_->IsChoiceBlockOpen() || reader_->isFinish) return;
  if (auto* loading = LoadingManager::Instance()) {
    loading->Show();
    jumpLoading_ = true;
  }
  if (!reader_->selectionInScenario) {
    reader_->jumpScenario = true;
  } else if (reader_->autoSpeed != 2) {
    // In a script with choices the jump is a skip to the next choice.
    reader_->autoSpeed = 2;
    SetShown(skipStopImage, true);
    SetShown(autoStopImage, false);
    reader_->AutoPlayStart();
  }
  CloseMenu();
  ChangeNovelMode(-1);
  ClearMessageLabels();
  ReadAction();
}

void ScenarioViewController::OnSelectMenuLog() {
  CloseMenu();
  if (backLog) backLog->Show();
}

void ScenarioViewController::OnSelectMenuSetting() {
  CloseMenu();
  AutoPlayStop();
  if (auto* popups = PopupManager::Instance()) popups->OpenPopup(kSettingPopup);
}

void ScenarioViewController::OnSelectMenuHome() {
  CloseMenu();
  if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene(kHomeScene);
}

void ScenarioViewController::AutoPlayStopByTapDisp() {
  AutoPlayStop();
  AppManager::saveData.is_scenario_auto = false;
  AppManager::saveData.is_scenario_skip = false;
}

void ScenarioViewController::OnAutoPlayStart() {
  // One badge names the mode that runs: the stop button's face ("AUTO" or "SKIP"). The auto icon
  // would say "AUTO" beside it, and while skipping say the wrong mode, so it stays hidden.
  SetShown(autoStopButton, true);
  SetShown(autoIcon, false);
}

bool ScenarioViewController::IsVoicePlaying() const {
  SoundManager* sound = SoundManager::InstanceIfExists();
  // The page read aloud by self-voicing counts as its voice line.
  return sound && ((sound->voiceSource && sound->voiceSource->IsPlaying()) || sound->IsSpeaking());
}

void ScenarioViewController::OnAutoPlayStop() {
  SetShown(autoStopButton, false);
  SetShown(autoStopImage, false);
  SetShown(skipStopImage, false);
  SetShown(autoIcon, false);
}

void ScenarioViewController::SetAutoIcon(int frame) {
  if (!autoAnimeImage || frame < 0 || frame >= static_cast<int>(autoAnimeSprites.size())) return;
  if (autoAnimeSprites[frame]) autoAnimeImage->SetSprite(autoAnimeSprites[frame]);
}

void ScenarioViewController::HideLoadingIndicator() {
  jumpLoading_ = false;
  if (auto* loading = LoadingManager::InstanceIfExists()) loading->Hide();
}

void ScenarioViewController::AddBacklog(const BacklogData& entry) {
  if (backLog) backLog->CreateLog(entry);
  if (auto* voice = node()->GetComponent<ScenarioVoice>()) voice->OnBacklog(entry);
}

bool ScenarioViewController::AcceptsInput() const {
  if (!reader_ || !IsInputEnabled()) return false;
  if (auto* popups = PopupManager::InstanceIfExists(); popups && popups->PopupCount() > 0) return false;
  if (auto* navigation = NavigationManager::InstanceIfExists(); navigation && navigation->isFading) return false;
  return true;
}

// Desktop keys: click, space or enter reads on; A auto; H hides and shows the text window; Ctrl held
// skips (or says why it cannot); Escape closes an alert or popup on top first, then the backlog, and
// otherwise opens and closes the menu.
void ScenarioViewController::HandleKeys() {
  const bool ctrlHeld = EventSystem::GetKey(Key::LCtrl) || EventSystem::GetKey(Key::RCtrl);
  if (ctrlSkipping_ && !ctrlHeld) {
    ctrlSkipping_ = false;
    if (reader_ && reader_->autoSpeed == 2) OnSelectMenuSkip();
  }
  if (!ctrlHeld) ctrlSkipHeldBack_ = false;
  // Escape takes away what lies on top (an alert, the topmost popup) before it means the menu.
  if (EventSystem::GetKeyDown(Key::Escape) && EscapeKey::CloseTopmost()) return;
  if (!AcceptsInput()) return;
  const bool backlogOpen = backLog && backLog->IsShown();
  if (EventSystem::GetKeyDown(Key::Escape)) {
    if (backlogOpen) backLog->Hide();
    else if (!uiShown_) UIShowHide(true);
    else if (menuButton) menuButton->SetIsOn(!menuButton->isOn);
    return;
  }
  if (backlogOpen) return;
  if (EventSystem::GetKeyDown(Key::Space) || EventSystem::GetKeyDown(Key::Return)) {
    if (!reader_->IsChoiceBlockOpen()) OnNextPageButtonClicked();
  }
  if (EventSystem::GetKeyDown(Key::A)) OnSelectMenuAuto();
  if (EventSystem::GetKeyDown(Key::H)) UIShowHide(!uiShown_);
  const bool skipOffered = IsSkipOffered() && (!skipButton || skipButton->interactable);
  if (ctrlHeld && !ctrlSkipHeldBack_ && reader_->autoSpeed != 2 && !reader_->IsChoiceBlockOpen() &&
      !reader_->isFinish && skipOffered) {
    OnSelectMenuSkip();
    ctrlSkipping_ = reader_->autoSpeed == 2;
  }
  // Ctrl in a story that cannot be skipped says why instead of doing nothing.
  const bool ctrlPressed = EventSystem::GetKeyDown(Key::LCtrl) || EventSystem::GetKeyDown(Key::RCtrl);
  if (ctrlPressed && !skipOffered) ShowSkipUnavailable();
}

void ScenarioViewController::OnScroll(PointerEvent& e) {
  if (!AcceptsInput() || !backLog) return;
  e.used = true;
  if (e.scroll.y > 0 && !backLog->IsShown()) OnSelectMenuLog();
  else if (e.scroll.y < 0 && backLog->IsShown()) backLog->Hide();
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
  // While the player has hidden the text window, pages are written into it without showing it.
  if (!uiShown_) mode = -1;
  if (hideUIButton) hideUIButton->SetActive(mode == 0);
  for (int i = 0; i < static_cast<int>(modeUIs.size()); ++i) modeUIs[i]->SetActive(i == mode);
  windowShown_ = mode >= 0 && mode < static_cast<int>(modeUIs.size());
  // The icon belongs to the text window: it sits where the shown layout puts it, and goes with it.
  if (windowShown_ && nextPageIcon && !nextAnimeOffsets.empty())
    if (Node* place = modeUIs[mode]->FindDeep("NextIconPlace")) {
      nextPageIcon->anchorMin = place->anchorMin;
      nextPageIcon->anchorMax = place->anchorMax;
      nextPageIcon->pivot = place->pivot;
      nextIconBase_ = place->anchoredPosition;
      nextPageIcon->anchoredPosition = nextIconBase_ + nextAnimeOffsets[iconFrame_ % nextAnimeOffsets.size()];
    }
  if (nextPageIcon && reader_)
    nextPageIcon->SetActive(windowShown_ && reader_->IsNextIconShown() && reader_->isWaitClick && reader_->autoSpeed == 0);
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
  // With the text window hidden (by the player or by "@text,delete") the icon waits with it.
  nextPageIcon->SetActive(shown && uiShown_ && windowShown_);
  if (frame >= 0 && frame < static_cast<int>(nextAnimeOffsets.size())) {
    iconFrame_ = frame;
    nextPageIcon->anchoredPosition = nextIconBase_ + nextAnimeOffsets[frame];
  }
}

void ScenarioViewController::SetInputEnabled(bool enabled) {
  if (eventSystem) eventSystem->SetActive(!enabled);
}

bool ScenarioViewController::IsInputEnabled() const { return !eventSystem || !eventSystem->ActiveSelf(); }

void ScenarioViewController::ShowChoices(const std::vector<ScenarioChoiceData>& visible) {
  if (!choicePanel) return;
  HideChoices();
  const int count = static_cast<int>(visible.size());
  // Past the largest fixed layout the choices go in a scrolling list, so every one has a button.
  const std::string layoutName = count > kMaxChoiceLayout ? std::string(kChoiceListLayout)
                                                          : "Prefab/View/NovelChoice_" + std::to_string(count);
  std::unique_ptr<Node> layout = Layout::Instantiate(layoutName);
  if (!layout) return;
  Node* added = choicePanel->AddChild(std::move(layout));
  choiceLayout_ = added->GetComponent<NovelChoicePanel>();
  if (!choiceLayout_) return;
  choiceLayout_->Prepare(count);
  size_t n = std::min({visible.size(), choiceLayout_->buttons.size(), choiceLayout_->labels.size()});
  if (n < visible.size())
    std::fprintf(stderr, "heartline: %d choices visible, the choice layout shows %zu\n", count, n);
  for (size_t i = 0; i < n; ++i) {
    NovelChoicePanel::SetFittedText(*choiceLayout_->labels[i], visible[i].message);
    ScenarioChoiceData choice = visible[i];
    choiceLayout_->buttons[i]->onClick.AddListener([this, choice] { OnSelectChoice(choice); });
  }
  choicePanel->SetActive(true);
  ++choiceBlocksShown_;
  // A jump that became a skip ends here, whichever vocabulary the block uses.
  if (jumpLoading_) HideLoadingIndicator();
}

void ScenarioViewController::ScrollChoiceIntoView(int index) {
  if (choiceLayout_) choiceLayout_->ScrollIntoView(index);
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

bool ScenarioViewController::StageCommand(const std::string& word, const ScriptRow& row, const std::string& line) {
  return stage ? stage->Command(word, row, line) : false;
}

void ScenarioViewController::OnFinishScenario() {
  if (host) host->FinishScenario();
}

}  // namespace hl
