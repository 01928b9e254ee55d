/*
 * Runs the home screen from one server record kept in a static cache that outlives the screen.
 * Awake finds the widgets and registers the handlers the layout calls by name, then Start requests
 * the record. DidGetMypageData stores it and either leaves for the download scene or fills the
 * widgets and loads two pictures; once both are accounted for, InitUI reveals the screen. From
 * then on Update drives the errand badge and ticket countdown from the cache, and asks for the
 * record again when a ticket is due.
 */
#include "home/MypageViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "core/DateTime.h"
#include "core/ExtensionDateTime.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/LayoutTween.h"
#include "home/StatusPanelManager.h"
#include "services/RemotePushNotifications.h"
#include "home/TapEffect.h"
#include "net/ApiPaths.h"
#include "net/DownloadViewController.h"
#include "net/WebManager.h"
#include "records/ErrandTime.h"
#include "scenario/ScenarioViewController.h"
#include "services/TutorialHelpPopup.h"
#include "services/WebViewController.h"
#include "ui/EscapeKey.h"
#include "ui/FeatureOpener.h"
#include "ui/KeyboardFocus.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/SoundManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(MypageViewController);

namespace {

// Returns the pointer by reference, so Awake and OnDestroy can write the same slot that Current
// reads.
MypageViewController*& CurrentSlot() {
  static MypageViewController* current = nullptr;
  return current;
}

// Pads but never cuts: 5 gives "05" and 123 stays "123".
std::string TwoDigits(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

void LoadScene(const std::string& name) {
  if (NavigationManager* nav = NavigationManager::Instance()) nav->LoadScene(name, false);
}

void OpenPopup(const std::string& name) {
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup(name);
}

}  // namespace

// --- rules ---

int64_t MypageViewController::NowMilliseconds() {
  return clock ? clock() : DateTime::Now().unixMilliseconds;
}

// The check on total also prevents a division by zero. Halves round up: 1 of 8 is 12.5 and gives
// "13%".
std::string MypageViewController::AlbumPercent(int32_t open, int32_t total) {
  if (total <= 0) return "0%";
  float q = static_cast<float>(open) / static_cast<float>(total);
  return std::to_string(std::lround(static_cast<double>(q) * 100.0)) + "%";
}

// The due time arrives in seconds and the current time in milliseconds, so both are turned into
// DateTime before subtracting. With 3661 seconds left the text is "01:01:01". The due test looks
// at the milliseconds, so half a second left doesn't yet count as due.
std::string MypageViewController::CountdownText(int64_t recoverNext, int64_t nowMilliseconds) {
  DateTime due = ExtensionDateTime::UnixTimeToDateTime(recoverNext);
  TimeSpan left = due - DateTime{nowMilliseconds, DateTimeKind::Local};
  if (left.milliseconds <= 0) return "";
  return TwoDigits(left.Hours()) + ":" + TwoDigits(left.Minutes()) + ":" + TwoDigits(left.Seconds());
}

// The result points into the list passed in, so it must not be kept once those slots are replaced.
const ErrandSlotData* MypageViewController::RunningErrand(const ErrandSlotsData& slots) {
  for (const ErrandSlotData& slot : slots.details)
    if (slot.status.is_running) return &slot;
  return nullptr;
}

MypageViewController* MypageViewController::Current() { return CurrentSlot(); }

// The list is created on first use, so code that runs during program start can add to it whatever
// the order of static initialization.
std::vector<std::function<void()>>& MypageViewController::UIReadyListeners() {
  static std::vector<std::function<void()>> listeners;
  return listeners;
}

// --- life ---

void MypageViewController::Configure(const nlohmann::json& j) {
  // An array in the layout replaces the whole page list, and entries that aren't strings are
  // skipped. Without an array the current list stays.
  if (j.contains("helpImages") && j["helpImages"].is_array()) {
    helpImages.clear();
    for (auto& e : j["helpImages"])
      if (e.is_string()) helpImages.push_back(e.get<std::string>());
  }
}

// Widgets are looked up by node name, so renaming a node in the layout breaks its link here. The
// code that uses them checks for null, which lets a layout leave some out.
void MypageViewController::Awake() {
  Node* root = node();
  backgroundImage = FindWidget<Image>(root, "backgroundImage");
  characterImage = FindWidget<Image>(root, "characterImage");
  flowChartButton = FindWidget<Button>(root, "flowChartButton");
  albumButton = FindWidget<Button>(root, "albumButton");
  errandButton = FindWidget<Button>(root, "errandButton");
  achieveBadge = root->FindDeep("achieveBadge");
  infoBadge = root->FindDeep("infoBadge");
  errandBadge = root->FindDeep("errandBadge");
  currentStory = root->FindDeep("currentStory");
  storyTitle = FindWidget<Text>(root, "storyTitle");
  ticketImage = root->FindDeep("ticketImage");
  ticketText = FindWidget<Text>(root, "ticketText");
  rubyCount = FindWidget<Text>(root, "rubyCount");
  remainingTimeBalloon = root->FindDeep("remainingTimeBalloon");
  remainingTimeTitle = FindWidget<Text>(root, "remainingTimeTitle");
  remainingTime = FindWidget<Text>(root, "remainingTime");
  tutorialPanel = root->FindDeep("tutorialPanel");

  RegisterHandler("OnShopButtonClicked", [this] { OnShopButtonClicked(); });
  RegisterHandler("OnShopButtonClickedRubies", [this] { OnShopButtonClickedRubies(); });
  RegisterHandler("OnExchangesButtonClicked", [this] { OnExchangesButtonClicked(); });
  RegisterHandler("OnAchieveButtonClicked", [this] { OnAchieveButtonClicked(); });
  RegisterHandler("OnFlowChartButtonClicked", [this] { OnFlowChartButtonClicked(); });
  RegisterHandler("OnAlbumButtonClicked", [this] { OnAlbumButtonClicked(); });
  RegisterHandler("OnScenarioButtonClicked", [this] { OnScenarioButtonClicked(); });
  RegisterHandler("OnErrandButtonClicked", [this] { OnErrandButtonClicked(); });
  RegisterHandler("OnLessonButtonClicked", [this] { OnLessonButtonClicked(); });
  RegisterHandler("OnSettingButtonClicked", [this] { OnSettingButtonClicked(); });
  RegisterHandler("OnInformationButtonClicked", [this] { OnInformationButtonClicked(); });
  RegisterHandler("OnHelpButtonClicked", [this] { OnHelpButtonClicked(); });
  RegisterHandler("OnStartTicketLongPress", [this] { OnStartTicketLongPress(); });
  RegisterHandler("OnFinishTicketLongPress", [this] { OnFinishTicketLongPress(); });

  CurrentSlot() = this;
  // Nothing is shown until the record and its pictures are there.
  for (Image* image : {backgroundImage, characterImage}) {
    if (!image) continue;
    image->sprite.reset();
    image->node()->SetActive(false);
  }
  if (remainingTimeBalloon) remainingTimeBalloon->SetActive(false);
  if (tutorialPanel) tutorialPanel->SetActive(false);
  // The full-ticket reminder asks the cached player when the gauge is full again.
  AppManager::ticketRecoverTime = [] { return mypageData.player.recover_time; };
}

void MypageViewController::Start() {
  KeyboardFocus::Attach(node());
  if (StatusPanelManager* panel = StatusPanelManager::InstanceIfExists()) panel->Hide();
  TapEffect::Ensure();
  RequestHome(false);
}

// Both cases call the same API path and differ in how much of the answer is used. A refresh takes
// over the player alone and redraws the tickets; the first request runs the full setup, including
// locks, story and pictures.
void MypageViewController::RequestHome(bool refresh) {
  WebManager* web = WebManager::Instance();
  if (!web) return;
  if (refresh) {
    web->Call(ApiPaths::MypageInit, WebManager::Guard(this, [this](const MypageData& d) { UpdateTickets(&d); }));
  } else {
    web->Call(ApiPaths::MypageInit, WebManager::Guard(this, [this](const MypageData& d) { DidGetMypageData(d); }));
  }
}

void MypageViewController::OnDestroy() {
  // The slot is cleared only if it still holds this screen, since a newer home screen may have put
  // itself there in its own Awake.
  if (CurrentSlot() == this) CurrentSlot() = nullptr;
  UiSprites::Release(this);
  backgroundImage = characterImage = nullptr;
  flowChartButton = albumButton = errandButton = nullptr;
  achieveBadge = infoBadge = errandBadge = currentStory = ticketImage = remainingTimeBalloon = tutorialPanel = nullptr;
  storyTitle = ticketText = rubyCount = remainingTimeTitle = remainingTime = nullptr;
}

// --- the record ---

void MypageViewController::DidGetMypageData(const MypageData& data) {
  mypageData = data;
  RemotePushNotifications::Init();  // the account exists now: its push token can be registered
  if (mypageData.current_story.is_direct && tutorialPanel) tutorialPanel->SetActive(true);

  // Without the "home" download the screen hands over to the download scene, which is given this
  // scene as the one to follow. The return comes before recordArrived_ is set, so Update starts no
  // countdown in the meantime.
  auto& types = AppManager::saveData.downloadedTypes;
  if (std::find(types.begin(), types.end(), "home") == types.end()) {
    DownloadViewController::downloadType = "home";
    DownloadViewController::completeSceneName = "MypageScene";
    DownloadViewController::errorSceneName = "TopScene";
    DownloadViewController::declineSceneName.clear();
    if (NavigationManager* nav = NavigationManager::Instance()) nav->LoadScene("DownloadScene", true);
    return;
  }

  // From here on Update may use the cached times, which now belong to this screen's own request.
  recordArrived_ = true;
  const StoryData& story = mypageData.current_story;
  if (currentStory) currentStory->SetActive(!story.scenario_name.empty());
  if (!story.scenario_name.empty() && storyTitle) storyTitle->text += story.scenario_name;

  SetLock(flowChartButton, mypageData.is_flowchart_lock);
  SetLock(albumButton, mypageData.is_album_lock);
  if (albumButton) {
    Node* count = albumButton->node()->FindDeep("CountText");
    if (count) {
      count->SetActive(!mypageData.is_album_lock);
      if (!mypageData.is_album_lock) {
        // A record without album counts is treated as 0 of 0, which AlbumPercent shows as "0%".
        AlbumStatusData status = mypageData.album_status.value_or(AlbumStatusData{});
        if (Text* t = count->GetComponentInChildren<Text>(true)) t->text = AlbumPercent(status.open, status.total);
      }
    }
  }
  SetLock(errandButton, mypageData.is_errand_lock);

  UpdateTickets();
  if (remainingTimeTitle) remainingTimeTitle->text = AppManager::GetLocalizeText("mypage_ticketRemainingTime");
  UpdatePlayer();
  if (achieveBadge) achieveBadge->SetActive(mypageData.achieve_badge > 0);
  if (infoBadge) infoBadge->SetActive(mypageData.news_count > 0);

  // The two pictures; InitUI runs once when both have arrived.
  picturesArrived_ = 0;
  AppManager* app = AppManager::Instance();
  // A picture may finish loading after the screen is gone. The callbacks hold this reference and
  // check it before touching the image pointer, which belongs to the same screen.
  Ref<MypageViewController> self(this);
  // Builds the callback for one image. A null sprite leaves the image hidden but still counts as
  // arrived, so a picture that couldn't be loaded doesn't keep InitUI waiting.
  auto show = [self](Image* image) {
    return [self, image](std::shared_ptr<Sprite> sprite) {
      MypageViewController* me = self.get();
      if (!me) return;
      if (image && sprite) {
        image->sprite = std::move(sprite);
        image->node()->SetActive(true);
      }
      me->PictureArrived();
    };
  };
  // A record without a character has just the background to load, so the character's share is
  // counted at once. Each path through this block and the background's below must count exactly
  // once, or the total never reaches 2.
  if (mypageData.character_image_filepath.empty()) {
    if (characterImage) characterImage->node()->SetActive(false);
    PictureArrived();
  } else if (app) {
    app->LoadSprite(this, show(characterImage), mypageData.character_image_filepath);
  } else {
    PictureArrived();
  }
  if (app) app->LoadSprite(this, show(backgroundImage), mypageData.background_image_filepath);
  else PictureArrived();
}

// Testing for exactly 2 makes the second arrival, in whichever order the pictures come, the one
// that starts InitUI.
void MypageViewController::PictureArrived() {
  if (++picturesArrived_ == 2) InitUI();
}

// The lock picture is searched for under the button itself, so every button can use the same child
// name.
void MypageViewController::SetLock(Button* button, bool locked) {
  if (!button) return;
  button->interactable = !locked;
  if (Node* lock = button->node()->FindDeep("HomeButtonLockImage")) lock->SetActive(locked);
}

void MypageViewController::InitUI() {
  // Another record for the same screen can bring the picture count to 2 again; this check keeps
  // the music, the entrance animation and the listeners from starting twice.
  if (uiReady_) return;
  uiReady_ = true;
  if (LoadingManager* loading = LoadingManager::Instance()) loading->Hide();
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayBGM(mypageData.bgm_filepath);
  LayoutTween::PlayAll(node());
  // What shows itself on home once it is ready (the early clear widget) follows from here on.
  for (const auto& listener : UIReadyListeners()) listener();
  // The first visit opens the help by itself. The flag is then cleared and saved, so later visits
  // and program starts don't repeat it.
  if (AppManager::saveData.is_first_mypage) {
    OnHelpButtonClicked();
    AppManager::saveData.is_first_mypage = false;
    AppManager::DataSave();
  }
}

// Free and added tickets are summed in 64 bits, so two large 32-bit counts can't overflow. The
// icons stop at the number of children while the text gives the full count: with five icons, 3
// tickets light the first three, and 7 light all five beside the text "7".
void MypageViewController::UpdateTickets(const MypageData* data) {
  if (data) mypageData.player = data->player;
  const PlayerData& p = mypageData.player;
  int64_t count = static_cast<int64_t>(p.free_ticket) + static_cast<int64_t>(p.add_ticket);
  if (ticketImage)
    for (int i = 0; i < ticketImage->ChildCount(); ++i) ticketImage->Child(i)->SetActive(i < count);
  if (ticketText) ticketText->text = std::to_string(count);
}

// Shows free and paid currency as one total, added in 64 bits like the tickets.
void MypageViewController::UpdatePlayer() {
  const PlayerData& p = mypageData.player;
  if (rubyCount)
    rubyCount->text = std::to_string(static_cast<int64_t>(p.free_currency) + static_cast<int64_t>(p.paid_currency));
}

// --- the countdown ---

void MypageViewController::Update(float) {
  if (EventSystem::GetKeyDown(Key::Escape)) EscapeKey::CloseTopmostOrAskToQuit();
  // The cached record may be an old one from an earlier visit: count down only once this screen's
  // own record is there, so a stale time sends no extra request and draws nothing early.
  if (!recordArrived_) return;
  // Comes before the recover_next check because errands can return while no ticket is being
  // recovered.
  UpdateErrandBadge();
  PlayerData& p = mypageData.player;
  // A value below 1 means no ticket time is pending, including the 0 set below while a refresh is
  // on its way.
  if (p.recover_next < 1) return;
  std::string text = CountdownText(p.recover_next, NowMilliseconds());
  // The countdown runs whether or not the ticket is held, so the refresh goes out on time even
  // with the balloon hidden. Zeroing the time first makes the next frames return early; otherwise
  // each would send another request until the answer came.
  if (text.empty()) {
    // Due: one refresh of the record (the next time comes with it).
    p.recover_next = 0;
    RequestHome(true);
  }
  if (!isUpdateRemainingTime) return;
  // When the time runs out during a hold, the balloon closes and the hold counts as over. It takes
  // a new long press to show the next countdown.
  if (text.empty()) {
    OnFinishTicketLongPress();
    return;
  }
  if (remainingTimeBalloon) remainingTimeBalloon->SetActive(true);
  if (remainingTime) remainingTime->text = text;
}

// --- menu ---

void MypageViewController::OnShopButtonClicked() { FeatureOpener::OpenShop(0); }

// The ruby counter's "+": the shop switches to its ruby tab once it has its tabs.
void MypageViewController::OnShopButtonClickedRubies() { FeatureOpener::OpenShop(0, true); }

void MypageViewController::OnExchangesButtonClicked() { LoadScene("ExchangesScene"); }
void MypageViewController::OnAchieveButtonClicked() { LoadScene("AchieveScene"); }

void MypageViewController::OnFlowChartButtonClicked() {
  // The flowchart comes back here and highlights no chapter.
  FeatureOpener::OpenFlowchart("MypageScene", 0);
}

void MypageViewController::OnAlbumButtonClicked() { LoadScene("AlbumScene"); }

void MypageViewController::OnScenarioButtonClicked() {
  ScenarioViewController::prevSceneName = "MypageScene";
  OpenPopup("SkillMission");
}

void MypageViewController::UpdateErrandBadge() {
  // The slots follow every errand answer; the badge follows them and the clock.
  if (!errandBadge) return;
  // A locked errand menu shows no badge, even if the cached slots hold a returned errand.
  bool back = !mypageData.is_errand_lock && ErrandTime::AnyBack(mypageData.errand_slots, NowMilliseconds());
  // This runs every frame, so the node is touched only when the state changes.
  if (errandBadge->ActiveSelf() != back) errandBadge->SetActive(back);
}

// An errand under way opens its own popup, with the slot passed along; otherwise the list opens to
// choose one.
void MypageViewController::OnErrandButtonClicked() {
  PopupManager* popups = PopupManager::Instance();
  if (!popups) return;
  if (const ErrandSlotData* running = RunningErrand(mypageData.errand_slots)) {
    popups->OpenPopupWithData("Errand", *running);
    return;
  }
  popups->OpenPopup("ErrandList");
}

void MypageViewController::OnLessonButtonClicked() {
  // The rooms' pictures are their own download group, fetched on the first visit.
  auto& types = AppManager::saveData.downloadedTypes;
  // The download scene gets its targets through static members, so they must be set before it
  // loads. Success leads on to the lessons, an error back to home.
  if (std::find(types.begin(), types.end(), "lesson") == types.end()) {
    DownloadViewController::downloadType = "lesson";
    DownloadViewController::completeSceneName = "LessonScene";
    DownloadViewController::errorSceneName = "MypageScene";
    if (NavigationManager* nav = NavigationManager::Instance()) nav->LoadScene("DownloadScene", true);
    return;
  }
  LoadScene("LessonScene");
}
void MypageViewController::OnSettingButtonClicked() { OpenPopup("SettingMypage"); }

void MypageViewController::OnInformationButtonClicked() {
  WebViewController::Open(AppManager::GetURL() + "webview/news/list.htm", "mypagePopup_information");
}

void MypageViewController::OnHelpButtonClicked() {
  // Both the help button and the first visit come through here, so they show the same pages.
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopupWithData(TutorialHelpPopup::kName, helpImages);
}

// Only sets the flag; the next Update with a pending time fills in the text and shows the balloon.
void MypageViewController::OnStartTicketLongPress() { isUpdateRemainingTime = true; }

// Called when the hold ends and by Update when the time is up. A second call changes nothing, so
// the release that follows an expired countdown does no harm.
void MypageViewController::OnFinishTicketLongPress() {
  isUpdateRemainingTime = false;
  if (remainingTimeBalloon) remainingTimeBalloon->SetActive(false);
}

}  // namespace hl
