/*
 * Walks the player through a chain of asynchronous steps: InitURL fetches the page list,
 * DidInitURL settles the terms and InitUser settles the account. The flags agreementChecked and
 * userChecked record how far the chain got, and the start button resumes at the first unfinished
 * step or, with both set, leaves for the download scene. InitUser is entered again after several
 * detours and picks its branch from the save data and the damaged-save path as they stand then.
 * Popup and alert callbacks hold a Ref and test it, because the screen may be gone when they run.
 */
#include "title/TopViewController.h"

#include <utility>

#include "core/AppManager.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/ui/Text.h"
#include "home/StatusPanelManager.h"
#include "home/TapEffect.h"
#include "net/ApiPaths.h"
#include "net/DownloadViewController.h"
#include "net/PlayerData.h"
#include "net/WebManager.h"
#include "services/WebViewController.h"
#include "title/AgreementPopup.h"
#include "title/InputDataTransferCodePopup.h"
#include "title/StartConfirmPopup.h"
#include "ui/AlertView.h"
#include "ui/EscapeKey.h"
#include "ui/KeyboardFocus.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/SoundManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(TopViewController);

namespace {
WebManager* Web() { return WebManager::Instance(); }
}  // namespace

// --- rules ---

const URLData* TopViewController::FindPage(const std::vector<URLData>& list, const std::string& name) {
  for (const URLData& page : list)
    if (page.name == name) return &page;
  return nullptr;
}

const URLData* TopViewController::FindShownPage(const std::string& name) {
  // An entry with an empty url counts as missing, so a page that the latest list names without an
  // address still falls back to the saved list.
  if (const URLData* page = FindPage(latestUrlDatas, name); page && !page->url.empty()) return page;
  const URLData* page = FindPage(AppManager::saveData.urlDatas, name);
  return page && !page->url.empty() ? page : nullptr;
}

bool TopViewController::MustShowAgreement(bool isFirstTime, const std::vector<URLData>& saved,
                                          const std::vector<URLData>& fresh) {
  if (isFirstTime) return true;
  for (const char* name : {"agreement", "privacy"}) {
    const URLData* old = FindPage(saved, name);
    if (!old) return true;
    const URLData* now = FindPage(fresh, name);
    // Only a higher fresh version asks again. With agreement saved at 3 and privacy at 2, a fresh
    // list with 3 and 3 passes the first and fails on 2 < 3, so the terms are shown. A page the
    // fresh list lacks, or holds at a lower version, asks for nothing.
    if (now && old->ver < now->ver) return true;
  }
  return false;
}

// --- life ---

void TopViewController::Awake() {
  Node* root = node();
  uiPanel = root->FindDeep("uiPanel");
  appverLabel = FindWidget<Text>(root, "appverLabel");
  userIDLabel = FindWidget<Text>(root, "userIDLabel");
  RegisterHandler("OnStartButtonClicked", [this] { OnStartButtonClicked(); });
  RegisterHandler("OnFAQButtonClicked", [this] { OnFAQButtonClicked(); });
  RegisterHandler("OnContactButtonClicked", [this] { OnContactButtonClicked(); });
  RegisterHandler("OnSettingButtonClicked", [this] { OnSettingButtonClicked(); });
}

void TopViewController::Start() {
  KeyboardFocus::Attach(node());
  if (AppManager* app = AppManager::Instance()) app->Init();
  if (SoundManager* sound = SoundManager::Instance()) {
    sound->StopBGM(0);
    sound->PlayBGM("bgm_title.ogg");
  }
  AppManager::InitLocalResource();
  if (appverLabel)
    appverLabel->text = AppManager::GetLocalizeText("top_appversion") + " " + AppManager::GetAppVersion();
  if (userIDLabel) userIDLabel->text.clear();
  if (uiPanel) uiPanel->SetActive(false);
  // The resource strip of the feature screens has no place here.
  if (StatusPanelManager* panel = StatusPanelManager::InstanceIfExists()) panel->Hide();
  TapEffect::Ensure();
  StartTitleTweens();
  InitURL();
}

void TopViewController::OnDestroy() {
  UiSprites::Release(this);
  uiPanel = nullptr;
  appverLabel = userIDLabel = nullptr;
}

// Escape closes what lies on top, and on the bare title asks whether to quit.
void TopViewController::Update(float) {
  if (EventSystem::GetKeyDown(Key::Escape)) EscapeKey::CloseTopmostOrAskToQuit();
}

void TopViewController::StartTitleTweens() {
  // The logo settles in and the start button breathes, so the screen feels alive while it waits.
  if (Node* logo = node()->FindDeep("Logo")) {
    // The resting place is read before the logo is shifted by 24, so the tween ends exactly where
    // the layout put it.
    Vec2 rest = logo->anchoredPosition;
    logo->anchoredPosition = rest + Vec2{0, 24};
    Tweens::Move(logo, rest, 0.9f)->SetEase(Ease::OutCubic);
  }
  if (Node* start = node()->FindDeep("StartButton")) {
    Tweens::Scale(start, {1.04f, 1.04f}, 0.9f)->SetEase(Ease::InOutSine).SetLoops(-1, true);
  }
}

// --- the pages ---

void TopViewController::InitURL() {
  if (WebManager* web = Web())
    web->Call(ApiPaths::ResourceInit,
              WebManager::Guard(this, [this](const std::vector<URLData>& data) { DidInitURL(data); }));
}

void TopViewController::DidInitURL(const std::vector<URLData>& data) {
  // The panel appears even when the terms are still open: after a refusal the start button is the
  // way back to them.
  if (uiPanel) uiPanel->SetActive(true);
  if (LoadingManager* loading = LoadingManager::Instance()) loading->Hide();
  urlDatas = data;
  // The static copy is the one FindShownPage searches first, while the member copy waits to be
  // saved until the terms are accepted.
  latestUrlDatas = data;
  SaveData& save = AppManager::saveData;
  if (MustShowAgreement(save.is_first_time, save.urlDatas, data)) {
    // The new list is kept only once the terms are accepted: after a refusal the next try must find
    // the versions still unaccepted and show the terms again.
    Ref<TopViewController> self(this);
    // The callback is in place before the popup opens, so an answer cannot come too early for it.
    AgreementPopup::callback = [self](bool isAgree) {
      if (self) self->DidCloseAgreementPopup(isAgree);
    };
    if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopupWithData("Agreement", urlDatas);
    return;
  }
  // No version needs a new consent here, so the list can replace the saved one at once, which also
  // brings in changed addresses.
  save.urlDatas = data;  // written by the next save
  agreementChecked = true;
  InitUser();
}

void TopViewController::DidCloseAgreementPopup(bool isAgree) {
  if (!isAgree) return;  // the start button asks again
  agreementChecked = true;
  // This is the list the popup was opened with. From here on its versions count as accepted, and
  // MustShowAgreement compares later lists against them.
  AppManager::saveData.urlDatas = urlDatas;
  // While this flag is true MustShowAgreement returns true whatever the versions are, so it has to
  // be cleared together with storing the list.
  AppManager::saveData.is_first_time = false;
  AppManager::DataSave();
  InitUser();
}

// --- the account ---

void TopViewController::InitUser() {
  SaveData& save = AppManager::saveData;
  // The order of the checks matters. A damaged save and a fresh device both have an empty
  // social_id, so the damage is reported first and the start choice follows. A social_id without a
  // player_id needs only the second half of the account creation, and userChecked is set here only
  // when both are present.
  if (save.social_id.empty() && !AppManager::lastDamagedSavePath.empty()) {
    ShowDamagedSave();
    return;
  }
  if (save.social_id.empty()) {
    Ref<TopViewController> self(this);
    StartConfirmPopup::callback = [self](bool isNew) {
      if (self) self->DidCloseStartConfirmPopup(isNew);
    };
    if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup("StartConfirm");
    return;
  }
  if (save.player_id.empty()) {
    // An account whose player was never recorded (its save failed): ask for the player again rather
    // than showing an empty ID.
    CreatePlayer();
    return;
  }
  userChecked = true;
  ShowUserID();
}

std::string TopViewController::DamagedSaveMessage(const std::string& keptPath) {
  std::string text = AppManager::GetLocalizeText("top_damagedSave");
  // Only the part after the last slash is shown: "a/b/save.old" becomes "save.old", and a path
  // without a slash is used whole.
  const size_t slash = keptPath.find_last_of('/');
  const std::string name = slash == std::string::npos ? keptPath : keptPath.substr(slash + 1);
  // Each placeholder is replaced once, at its first occurrence; a translation that lacks one is
  // left as it is.
  for (auto [key, value] : {std::pair<const char*, std::string>{"{data1}", name}, {"{data2}", AppManager::CONTACT_ADDRESS}})
    if (size_t at = text.find(key); at != std::string::npos) text.replace(at, std::string(key).size(), value);
  return text;
}

void TopViewController::ShowDamagedSave() {
  AlertView* alert = AlertView::Init();
  if (!alert) {
    // The path must be empty before InitUser runs again. If it were still set, InitUser would come
    // straight back here and the two would call each other without end.
    AppManager::lastDamagedSavePath.clear();
    InitUser();
    return;
  }
  Ref<TopViewController> self(this);
  alert->Create(DamagedSaveMessage(AppManager::lastDamagedSavePath), AlertView::AlertType::notice,
                [self](int32_t, int32_t) {
                  // Told once: the kept file stays where it is for support.
                  AppManager::lastDamagedSavePath.clear();
                  // With the path cleared and social_id still empty, this call goes on to the
                  // start choice.
                  if (self) self->InitUser();
                });
}

void TopViewController::ShowUserID() {
  if (userIDLabel)
    userIDLabel->text = AppManager::GetLocalizeText("top_userid") + " " + AppManager::saveData.player_id;
}

// A new account takes two requests: PlayerInit yields the social_id, which DidInitSocialID saves,
// and PlayerCreate then yields the player_id.
void TopViewController::DidCloseStartConfirmPopup(bool isNew) {
  if (isNew) {
    if (WebManager* web = Web())
      web->Call(ApiPaths::PlayerInit,
                WebManager::Guard(this, [this](const PlayerCreateData& data) { DidInitSocialID(data); }));
    return;
  }
  Ref<TopViewController> self(this);
  InputDataTransferCodePopup::callback = [self](bool success) {
    if (self) self->DidCloseInputDataTransferPopup(success);
  };
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup("InputDataTransferCode");
}

void TopViewController::DidInitSocialID(const PlayerCreateData& data) {
  // The social_id is saved before the player is requested. If the run ends between the two
  // requests, the next InitUser finds the social_id without a player_id and resumes at
  // CreatePlayer instead of starting another account.
  AppManager::saveData.social_id = data.social_id;
  bool saved;
  {
    // The inner block limits the quiet mode to this one save.
    AppManager::QuietSaveFailures quiet;  // this step tells the player itself, below
    saved = AppManager::DataSave();
  }
  if (saved) {
    CreatePlayer();
    return;
  }
  AlertView* alert = AlertView::Init();
  // Without an alert the step ends here. userChecked is still false, so the start button leads
  // into InitUser again.
  if (!alert) return;
  alert->alertTag = kDataSaveAlertTag;
  Ref<TopViewController> self(this);
  alert->Create(AppManager::GetLocalizeText("top_errorDataSave"), AlertView::AlertType::cancelable_notice,
                [self](int32_t, int32_t index) {
                  if (self && index == 0) self->InitUser();
                });
}

void TopViewController::CreatePlayer() {
  if (WebManager* web = Web())
    web->Call(ApiPaths::PlayerCreate,
              WebManager::Guard(this, [this](const PlayerData& data) { DidCreateSocialID(data); }));
}

void TopViewController::DidCreateSocialID(const PlayerData& data) {
  userChecked = true;
  AppManager::saveData.player_id = data.player_id;
  // When the save fails the label stays empty, but the ID is kept in memory and the start button
  // is not held back. On the next run the missing player_id leads InitUser to CreatePlayer again.
  if (AppManager::DataSave()) ShowUserID();
}

void TopViewController::DidCloseInputDataTransferPopup(bool success) {
  if (success) {
    // Loading the scene anew gives a controller whose flags are false, so the whole chain runs
    // again for the account that was taken over.
    if (NavigationManager* nav = NavigationManager::Instance()) nav->LoadScene("TopScene", false);
    return;
  }
  // The popup was closed without an accepted code, so social_id is still empty and the start
  // choice opens again.
  InitUser();
}

// --- buttons ---

void TopViewController::OnStartButtonClicked() {
  if (starting_) return;  // a second tap must not start a second forced change
  // The terms come before the account. After a refusal the page list is fetched again, which shows
  // the terms anew; with the terms accepted but no account, only the account step is repeated.
  if (!agreementChecked) {
    InitURL();
    return;
  }
  if (!userChecked) {
    InitUser();
    return;
  }
  // The download scene takes its settings from these statics, so they must be set before it is
  // loaded: they name the scene for completion and the one for an error.
  DownloadViewController::downloadType = "";
  DownloadViewController::completeSceneName = "MypageScene";
  DownloadViewController::errorSceneName = "TopScene";
  DownloadViewController::declineSceneName.clear();
  starting_ = true;
  if (NavigationManager* nav = NavigationManager::Instance()) nav->LoadScene("DownloadScene", true);
}

void TopViewController::OnFAQButtonClicked() {
  // When neither list has an address for the page, the tap does nothing.
  const URLData* faq = FindShownPage("faq");
  if (!faq) return;
  WebViewController::Open(faq->url, "common_faq");
}

void TopViewController::OnContactButtonClicked() { AppManager::OpenInquiryMail(); }

void TopViewController::OnSettingButtonClicked() {
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup("SettingTop");
}

}  // namespace hl
