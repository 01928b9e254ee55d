/*
 * Runs the exchange screen: it requests the periods, builds a tab and a panel of item tiles for
 * each one still running, and shows the panel of the chosen tab. Start sends the request and
 * DidGetExchangesData builds from the answer. ReloadExchanges clears the lists and asks again,
 * after a purchase or when the shown period ends. The tabs, the panels and `tabIndexNow` share one
 * index into the filtered periods in `exchangesData`. Update drives the countdown and its
 * blinking.
 */
#include "exchange/ExchangesViewController.h"

#include <cmath>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "exchange/ExchangeContentTab.h"
#include "exchange/ExchangeItem.h"
#include "home/MypageViewController.h"
#include "home/StatusPanelManager.h"
#include "net/WebManager.h"
#include "services/TutorialHelpPopup.h"
#include "story/StoryScreens.h"
#include "ui/BlurBackground.h"
#include "ui/KeyboardFocus.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ExchangesViewController);

namespace {
ExchangesViewController* current = nullptr;
constexpr const char* kTab = "Prefab/View/ExchangeContentTab";
constexpr const char* kContent = "Prefab/View/ExchangeContent";
constexpr const char* kListItem = "Prefab/View/ExchangeListItem";
}  // namespace

// Null while no exchange screen exists; the buy popup uses it to reload the list after an
// exchange.
ExchangesViewController* ExchangesViewController::Current() { return current; }

void ExchangesViewController::Awake() {
  current = this;
  Node* root = node();
  backButton = FindWidget<Image>(root, "BackButton");
  notesButton = FindWidget<Image>(root, "NotesButton");
  timeLimitPanel = FindWidget<Image>(root, "TimeLimitPanel");
  timeLimitLbl = FindWidget<Text>(root, "TimeLimitLbl");
  tabStrip = root->FindDeep("TabStrip");
  toggleGroup = tabStrip ? tabStrip->GetComponent<ToggleGroup>() : nullptr;
  contentArea = root->FindDeep("ContentArea");
  contentsBack = FindWidget<Image>(root, "ContentsBack");
  sceneNamePanel = FindWidget<Image>(root, "SceneNamePanel");
  blurBackground = FindWidget<BlurBackground>(root, "Background");
  characterImage = FindWidget<Image>(root, "CharacterImage");
  talkBalloon = FindWidget<Image>(root, "TalkBalloon");
  talkLbl = FindWidget<Text>(root, "TalkLbl");
  RegisterHandler("OnBackButtonClicked", [this] { OnBackButtonClicked(); });
  RegisterHandler("OnShopButtonClicked", [this] { OnShopButtonClicked(); });
  RegisterHandler("OnNotesButtonClicked", [this] { OnNotesButtonClicked(); });
  // Hidden until an answer tells whether the chosen period shows its end.
  if (timeLimitPanel) timeLimitPanel->node()->SetActive(false);
}

void ExchangesViewController::Start() {
  KeyboardFocus::Attach(node(), "OnBackButtonClicked");
  if (StatusPanelManager* panel = StatusPanelManager::Instance()) {
    panel->ShowOn(node());
    panel->UpdatePlayer();
  }
  Request();
}

void ExchangesViewController::OnDestroy() {
  // The counters belong to this screen; the next one shows them again if it has them.
  if (StatusPanelManager* panel = StatusPanelManager::InstanceIfExists()) panel->Hide();
  // Another screen may have registered itself in Awake before this one is destroyed; its entry
  // must stay.
  if (current == this) current = nullptr;
  UiSprites::Release(this);
  backButton = notesButton = timeLimitPanel = contentsBack = sceneNamePanel = nullptr;
  characterImage = talkBalloon = nullptr;
  timeLimitLbl = talkLbl = nullptr;
  tabStrip = contentArea = nullptr;
  toggleGroup = nullptr;
  blurBackground = nullptr;
}

void ExchangesViewController::Request() {
  auto* web = WebManager::Instance();
  if (!web) return;
  web->Call(ApiPaths::ExchangeInit, WebManager::Guard(this, [this](const ExchangesData& data) {
              // Cleared before the build, so the countdown resumes with the new periods.
              reloading_ = false;
              DidGetExchangesData(data);
            }));
}

// Keeps the order of the answer and drops periods that have ended; one ending exactly at `now`
// counts as ended. An empty or unreadable end keeps the period.
std::vector<ExchangeData> ExchangesViewController::RunningPeriods(const std::vector<ExchangeData>& periods,
                                                                  DateTime now) {
  std::vector<ExchangeData> out;
  for (const ExchangeData& p : periods) {
    std::optional<DateTime> end = ParseLocalDateTime(p.ended_at);
    if (end && *end <= now) continue;
    out.push_back(p);
  }
  return out;
}

void ExchangesViewController::DidGetExchangesData(const ExchangesData& answer) {
  ExchangesData data = answer;
  data.exchange = RunningPeriods(answer.exchange, DateTime::Now());
  // The filtered list is what gets stored, because tab indices count only the running periods.
  exchangesData = data;
  // The chosen tab survives a reload if its index still exists: index 2 with two periods left
  // falls back to 0.
  if (tabIndexNow < 0 || tabIndexNow >= static_cast<int32_t>(data.exchange.size())) tabIndexNow = 0;

  if (backButton) UiSprites::LoadInto(this, backButton, "gene_btn_back.png");
  UiSprites::LoadInto(this, timeLimitPanel, "base_limit.png");
  UiSprites::LoadInto(this, notesButton, "btn_notes.png");
  UiSprites::LoadInto(this, sceneNamePanel, "gene_popup_title_b_sp.png");
  UiSprites::LoadInto(this, contentsBack, "window_tab_exchange.png", 40, 40, 40, 40);
  UiSprites::LoadInto(this, characterImage, data.setting.character_filename);
  UiSprites::LoadInto(this, talkBalloon, "base_exchange_txt.png");
  if (blurBackground && !data.setting.background_filename.empty()) {
    if (AppManager* app = AppManager::Instance()) {
      // The sprite can arrive after the background node is gone, so the callback goes through a
      // Ref and checks it.
      Ref<BlurBackground> target(blurBackground);
      app->LoadSprite(this, [target](std::shared_ptr<Sprite> sprite) {
        if (BlurBackground* b = target.get(); b && sprite) b->SetImage(std::move(sprite), true);
      }, data.setting.background_filename);
    }
  }
  if (talkLbl) talkLbl->SetText(data.setting.talk_list);

  for (size_t i = 0; i < data.exchange.size(); ++i) {
    const ExchangeData& period = data.exchange[i];
    const int32_t index = static_cast<int32_t>(i);
    if (tabStrip) {
      if (std::unique_ptr<Node> made = Layout::Instantiate(kTab)) {
        made->name = std::to_string(i);
        Node* tab = tabStrip->AddChild(std::move(made));
        if (auto* toggle = tab->GetComponent<Toggle>()) {
          toggle->group = toggleGroup;
          // The state is set before the listener below is added, so building the tabs does not
          // count as a tab change.
          toggle->SetIsOn(index == tabIndexNow, false);
          toggle->onValueChanged.AddListener([this, index](bool on) {
            if (on) OnChangeTabButtonClicked(index);
          });
        }
        // Comes after SetIsOn, since InitTab picks the picture from the toggle's state.
        if (auto* t = tab->GetComponent<ExchangeContentTab>()) t->InitTab(period.tab_off_filename, period.tab_on_filename);
      }
    }
    if (!contentArea) continue;
    std::unique_ptr<Node> made = Layout::Instantiate(kContent);
    if (!made) continue;
    // The panel's name is its index; OnChangeTabButtonClicked finds the panel to show by comparing
    // it.
    made->name = std::to_string(i);
    Node* panel = contentArea->AddChild(std::move(made));
    panel->SetActive(index == tabIndexNow);
    if (Node* bar = panel->Find("Scroll View/Scrollbar Vertical")) {
      UiSprites::LoadInto(this, bar->GetComponent<Image>(), "gene_scrollbar_off.png", 0, 11, 0, 11);
      if (Node* handle = bar->Find("Sliding Area/Handle"))
        UiSprites::LoadInto(this, handle->GetComponent<Image>(), "gene_scrollbar_on.png", 0, 11, 0, 11);
    }
    Node* list = panel->Find("Scroll View/Viewport/Content");
    if (!list) continue;
    for (const ExchangeBonusData& bonus : period.bonuses) {
      std::unique_ptr<Node> tile = Layout::Instantiate(kListItem);
      // The tiles share one layout, so if it cannot be made once the rest of this period is
      // skipped.
      if (!tile) break;
      tile->name = std::to_string(bonus.exchange_bonus_id);
      Node* added = list->AddChild(std::move(tile));
      // The tile draws itself from this record in Start, so it has to be in place by then.
      if (auto* item = added->GetComponent<ExchangeItem>()) item->exchangeBonus = bonus;
    }
  }
  // The index is 0 even when no period is running, so the empty test must come first.
  bool showLimit = !data.exchange.empty() && data.exchange[static_cast<size_t>(tabIndexNow)].is_display_ended_at;
  if (timeLimitPanel) timeLimitPanel->node()->SetActive(showLimit);

  // The first visit explains the screen; closing the help is what makes the visit count, so a
  // player who left before reading it sees it again.
  if (AppManager::saveData.is_first_exchanges && !helpShown_) {
    // Set at once, so a reload on this same screen does not open the help again while the saved
    // flag is still true.
    helpShown_ = true;
    TutorialHelpPopup::callback = [] {
      AppManager::saveData.is_first_exchanges = false;
      AppManager::DataSave();
    };
    if (auto* popups = PopupManager::Instance()) popups->OpenPopupWithData(TutorialHelpPopup::kName, helpImages);
  }
}

// Clears both lists before asking, because the answer adds new tabs and panels without removing
// old ones. `tabIndexNow` is left alone, so after a purchase the player stays on the same tab.
void ExchangesViewController::ReloadExchanges() {
  if (contentArea)
    for (auto& child : contentArea->Children()) child->Destroy();
  if (tabStrip)
    for (auto& child : tabStrip->Children()) child->Destroy();
  // The old periods stay in `exchangesData` until the answer comes; this flag keeps the countdown
  // from reading them meanwhile.
  reloading_ = true;
  Request();
}

void ExchangesViewController::OnChangeTabButtonClicked(int32_t index) {
  if (index == tabIndexNow || !exchangesData) return;
  // The index is used unchecked further down and in the countdown, so one out of range must not be
  // stored.
  if (index < 0 || index >= static_cast<int32_t>(exchangesData->exchange.size())) return;
  tabIndexNow = index;
  // After a reload, panels being destroyed may still be listed under the same names as the new
  // ones, so they are passed over.
  if (contentArea)
    for (auto& child : contentArea->Children())
      if (!child->IsDestroying()) child->SetActive(child->name == std::to_string(index));
  if (timeLimitPanel) timeLimitPanel->node()->SetActive(exchangesData->exchange[static_cast<size_t>(index)].is_display_ended_at);
}

void ExchangesViewController::UpdateTimeLimitLbl() {
  // Without the `reloading_` test, an ended period would send a new request in every frame until
  // the answer came.
  if (!exchangesData || exchangesData->exchange.empty() || reloading_) return;
  const ExchangeData& period = exchangesData->exchange[static_cast<size_t>(tabIndexNow)];
  if (!period.is_display_ended_at) return;
  std::optional<DateTime> end = ParseLocalDateTime(period.ended_at);
  if (!end) return;
  TimeSpan left = *end - DateTime::Now();
  // RunningPeriods drops this period from the next answer, as its end now lies before the current
  // time, so it does not set off another reload.
  if (left.milliseconds < 0) {
    // The period is over: one reload, back on the first tab.
    tabIndexNow = 0;
    ReloadExchanges();
    return;
  }
  // The last minute blinks, when the text itself has come down to "00:00". The phase restarts only
  // on entering the minute, so the blink runs on evenly.
  if (left.milliseconds < 60 * 1000) {
    if (!isBlink) {
      isBlink = true;
      blinkTime_ = 0;
    }
  } else if (isBlink) {
    isBlink = false;
    // Moving to a period with more time left can stop the blink at any point, so the label is made
    // fully opaque again.
    if (timeLimitLbl) timeLimitLbl->style.color.a = 1;
  }
  std::string text = FormatPeriodLeft(left);
  // The text changes once a minute at most, so it is set only when it differs.
  if (timeLimitLbl && timeLimitLbl->text != text) timeLimitLbl->SetText(text);
}

void ExchangesViewController::Update(float dt) {
  UpdateTimeLimitLbl();
  if (isBlink && timeLimitLbl) {
    // 0 to 1 over half a second, back to 0 over the next half.
    blinkTime_ = std::fmod(blinkTime_ + dt, 1.0f);
    timeLimitLbl->style.color.a = blinkTime_ < 0.5f ? blinkTime_ * 2 : 2 - blinkTime_ * 2;
  }
}

void ExchangesViewController::OnBackButtonClicked() {
  if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene("MypageScene", false);
}

void ExchangesViewController::OnShopButtonClicked() {
  if (auto* popups = PopupManager::Instance()) popups->OpenPopup("Shop");
}

void ExchangesViewController::OnNotesButtonClicked() {
  // The callback is static and may still hold the first visit's action; opening the help by hand
  // must not run it.
  TutorialHelpPopup::callback = nullptr;
  if (auto* popups = PopupManager::Instance())
    popups->OpenPopupWithData(TutorialHelpPopup::kName, helpImages);
}

}  // namespace hl
