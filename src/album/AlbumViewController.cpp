/*
 * Shows two panels in turn: the characters with their unlock rates, and the tabs and tiles of the
 * chosen one. Awake finds the widgets and registers the handlers; Start either leaves for the
 * download scene or asks for the data, and DidGetAlbumData stores the list that OpenAlbum indexes.
 * The album and tab indices carry the selection from one handler to the next, and musicPaused_
 * remembers that this screen has paused the background music. A scenario replay removes the tiles
 * in StartScenario, and DidFinishScenario builds them again.
 */
#include "album/AlbumViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "album/AlbumItem.h"
#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/StatusPanelManager.h"
#include "net/DownloadViewController.h"
#include "net/WebManager.h"
#include "services/TutorialHelpPopup.h"
#include "story/ScenarioLifecycle.h"
#include "story/StoryScreens.h"
#include "ui/ContentTab.h"
#include "ui/KeyboardFocus.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/SoundManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(AlbumViewController);

namespace {
// Set in Awake and cleared in OnDestroy, so a callback that holds no object, such as the one for
// the end of a replay, can find the screen or learn that it is gone.
AlbumViewController* current = nullptr;
constexpr const char* kContent = "Prefab/View/AlbumContent";
constexpr const char* kRow = "Prefab/View/AlbumListRow";
constexpr const char* kListItem = "Prefab/View/AlbumListItem";
constexpr const char* kDownloadType = "album";
}  // namespace

AlbumViewController* AlbumViewController::Current() { return current; }

int AlbumViewController::RowSize(int32_t type) { return type == 2 ? 2 : 4; }

// Clamps first, then rounds to the nearest whole percent. A rate of 0.996 therefore reads "100%",
// although DidGetAlbumData does not yet count it as complete.
std::string AlbumViewController::RateText(float rate) {
  char b[16];
  std::snprintf(b, sizeof b, "%d%%", static_cast<int>(std::lround(std::clamp(rate, 0.f, 1.f) * 100)));
  return b;
}

void AlbumViewController::Awake() {
  current = this;
  Node* root = node();
  canvasRoot = root->FindDeep("Screen");
  titleText = FindWidget<Text>(root, "TitleText");
  for (int i = 0; i < 4; ++i)
    tabTexts.push_back(FindWidget<Text>(root, ("TabText" + std::to_string(i)).c_str()));
  characterPanel = root->FindDeep("CharacterPanel");
  albumPanel = root->FindDeep("AlbumPanel");
  tabStrip = root->FindDeep("TabStrip");
  contentArea = root->FindDeep("ContentArea");
  rateCaption = FindWidget<Text>(root, "RateCaption");
  rateValue = FindWidget<Text>(root, "RateValue");
  rateSlider = FindWidget<Slider>(root, "RateSlider");
  // The argument arrives as text; atoi turns text that is not a number into 0, which opens the
  // first album.
  RegisterHandler("OpenAlbum", [this](const std::string& arg) { OpenAlbum(std::atoi(arg.c_str())); });
  RegisterHandler("OnCharacterButtonClicked", [this] { OnCharacterButtonClicked(); });
  RegisterHandler("OnChangeTabButtonClicked", [this](const std::string& arg) {
    // Bound to the toggles' value change: only the toggle turned on chooses.
    int index = std::atoi(arg.c_str());
    // Going from tab 0 to tab 2 can call this for both toggles: the call for 0 finds its toggle
    // off and stops, the call for 2 goes on. If the strip or the toggle is not found, the call is
    // let through.
    if (tabStrip)
      if (Node* t = tabStrip->Find(std::to_string(index)))
        if (auto* toggle = t->GetComponent<Toggle>(); toggle && !toggle->isOn) return;
    OnChangeTabButtonClicked(index);
  });
  RegisterHandler("OnBackButtonClicked", [this] { OnBackButtonClicked(); });
  RegisterHandler("OnHelpButtonClicked", [this] { OnHelpButtonClicked(); });
}

void AlbumViewController::Start() {
  KeyboardFocus::Attach(node(), "OnBackButtonClicked");
  SaveData& save = AppManager::saveData;
  // Without the album's files the screen only sends the player on. The three fields must be set
  // before the scene is loaded, because they tell the download what to fetch and where to go
  // afterwards; success leads back here. The early return leaves the data unrequested.
  if (std::find(save.downloadedTypes.begin(), save.downloadedTypes.end(), kDownloadType) == save.downloadedTypes.end()) {
    DownloadViewController::downloadType = kDownloadType;
    DownloadViewController::completeSceneName = "AlbumScene";
    DownloadViewController::errorSceneName = "TopScene";
    if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene("DownloadScene", true);
    return;
  }
  if (titleText) PopupParts::SetKey(titleText, "album_title");
  const char* keys[] = {"album_tabScenario", "album_tabStill", "album_tabIllust", "album_tabSound"};
  // Awake adds exactly four entries to tabTexts, null ones included, so the index stays within the
  // four keys. A further tab needs a key here as well.
  for (size_t i = 0; i < tabTexts.size(); ++i)
    if (tabTexts[i]) PopupParts::SetKey(tabTexts[i], keys[i]);
  if (albumPanel) albumPanel->SetActive(false);
  if (StatusPanelManager* panel = StatusPanelManager::Instance()) {
    panel->ShowOn(node());
    panel->UpdatePlayer();
  }
  // Captures nothing and asks Current() when it runs, so it never holds a pointer to a screen that
  // has been destroyed.
  ScenarioLifecycle::didFinishViewMode = [] {
    if (auto* album = AlbumViewController::Current()) album->DidFinishScenario();
  };
  GetAlbumData();
  // The first visit opens the help by itself. The flag is cleared and saved at once, so later
  // visits skip this.
  if (save.is_first_album) {
    if (auto* loading = LoadingManager::InstanceIfExists()) loading->Hide();
    OnHelpButtonClicked();
    save.is_first_album = false;
    AppManager::DataSave();
  }
}

void AlbumViewController::OnDestroy() {
  // The counters belong to this screen; the next one shows them again if it has them.
  if (StatusPanelManager* panel = StatusPanelManager::InstanceIfExists()) panel->Hide();
  // The next screen's Awake may already have put itself here; clearing without the test would lose
  // it.
  if (current == this) current = nullptr;
  ScenarioLifecycle::didFinishViewMode = nullptr;
  // Leaving by a way other than the back button would otherwise let the pause outlast the screen.
  if (musicPaused_)
    if (SoundManager* sound = SoundManager::InstanceIfExists()) sound->PauseBGM(false);
  if (AppManager* app = AppManager::InstanceIfExists()) {
    app->DestroySprite(this);
    app->DestroySprite("AlbumItem");
    app->DestroySprite("ContentTab");
  }
  canvasRoot = characterPanel = albumPanel = tabStrip = contentArea = nullptr;
  titleText = rateCaption = rateValue = nullptr;
  tabTexts.clear();
  rateSlider = nullptr;
}

// albumsData stays empty until the first answer arrives, which is why OpenAlbum and PauseBGM test
// for an empty list.
void AlbumViewController::GetAlbumData() {
  if (auto* web = WebManager::Instance())
    web->Call(ApiPaths::AlbumList, WebManager::Guard(this, [this](const AlbumsData& data) { DidGetAlbumData(data); }));
}

void AlbumViewController::DidGetAlbumData(const AlbumsData& data) {
  albumsData = data.albums;
  if (!characterPanel) return;
  // Children are matched to albums by name: child "0" shows albumsData[0]. Hiding them all first
  // keeps those without an album hidden, and an album without a child is skipped.
  for (auto& child : characterPanel->Children()) child->SetActive(false);
  for (size_t i = 0; i < albumsData.size(); ++i) {
    Node* chara = characterPanel->Find(std::to_string(i));
    if (!chara) continue;
    chara->SetActive(true);
    float rate = CollectionRate(albumsData[i]);
    // The rate is a float, so it is compared with 1 within a small tolerance. One locked item out
    // of 40 gives 0.975, which is not complete: the gauge stays and the mark is hidden.
    bool complete = std::fabs(rate - 1) <= 0.001f;
    Slider* slider = chara->GetComponentInChildren<Slider>(true);
    if (slider) {
      slider->node()->SetActive(!complete);
      slider->SetValue(rate, false);
    }
    if (Node* mark = chara->FindDeep("CompleteImage")) mark->SetActive(complete);
    if (Text* name = FindWidget<Text>(chara, "NameText")) name->SetText(albumsData[i].title);
    if (Text* rateText = FindWidget<Text>(chara, "RateText")) rateText->SetText(RateText(rate));
  }
}

// Rebuilds the whole album view from albumsData and starts on tab 0. An index outside the list
// changes nothing. It also serves the return from a replay, so it must not depend on what was
// shown before.
void AlbumViewController::OpenAlbum(int32_t index) {
  if (albumsData.empty() || index < 0 || index >= static_cast<int32_t>(albumsData.size())) return;
  nowAlbumIndex = index;
  nowTabIndex = 0;
  const AlbumData& album = albumsData[static_cast<size_t>(index)];
  if (titleText) titleText->SetText(AppManager::GetLocalizeText("album_title") + "  <size=35>" + album.title + "</size>");
  if (!contentArea) return;
  for (auto& child : contentArea->Children()) child->Destroy();
  for (size_t i = 0; i < album.tabs.size(); ++i) {
    const AlbumTabData& tab = album.tabs[i];
    std::unique_ptr<Node> made = Layout::Instantiate(kContent);
    if (!made) return;
    // The name is the tab's index as text; OnChangeTabButtonClicked finds the panel to show by it.
    made->name = std::to_string(i);
    Node* panel = contentArea->AddChild(std::move(made));
    panel->SetActive(i == 0);
    Node* list = panel->Find("Scroll View/Viewport/Content");
    if (!list) continue;
    Node* row = nullptr;
    int inRow = 0;
    for (size_t k = 0; k < tab.items.size(); ++k) {
      // A row is made only when a tile needs one, so an empty tab gets no rows. Ten tiles at four
      // to a row fill rows of 4, 4 and 2; five tiles of type 2 fill rows of 2, 2 and 1.
      if (!row || inRow == RowSize(tab.type)) {
        std::unique_ptr<Node> r = Layout::Instantiate(kRow);
        if (!r) break;
        row = list->AddChild(std::move(r));
        inRow = 0;
      }
      std::unique_ptr<Node> tile = Layout::Instantiate(kListItem);
      if (!tile) break;
      tile->name = std::to_string(k);
      Node* added = row->AddChild(std::move(tile));
      ++inRow;
      if (auto* item = added->GetComponent<AlbumItem>()) item->Init(tab.items[k], tab.type);
    }
  }
  float rate = CollectionRate(album);
  if (rateSlider) rateSlider->SetValue(rate, false);
  if (rateCaption) PopupParts::SetKey(rateCaption, "album_rate");
  if (rateValue) rateValue->SetText(RateText(rate));
  if (characterPanel) characterPanel->SetActive(false);
  if (albumPanel) albumPanel->SetActive(true);
  // The strip is kept from album to album and still shows the last choice, so its toggles are set
  // back to agree with nowTabIndex.
  if (tabStrip)
    for (auto& child : tabStrip->Children())
      if (auto* toggle = child->GetComponent<Toggle>()) toggle->SetIsOn(child->name == "0", false);
  ShowTabs();
  // Needed here too: an album may begin with a music tab, and no tab change is handled for a tab
  // that is already chosen.
  PauseBGM();
}

void AlbumViewController::ShowTabs() {
  if (!tabStrip) return;
  for (auto& child : tabStrip->Children()) {
    bool on = child->name == std::to_string(nowTabIndex);
    if (auto* tab = child->GetComponent<ContentTab>()) tab->SetOn(on);
    if (Text* label = child->GetComponentInChildren<Text>(true)) label->style.color = on ? Color{1, 0.984f, 0.965f, 1} : Color{0.29f, 0.149f, 0.251f, 1};
  }
}

void AlbumViewController::OnChangeTabButtonClicked(int32_t index) {
  if (index == nowTabIndex) return;
  nowTabIndex = index;
  // Panel names repeat from one album to the next, so an old panel still waiting to be destroyed
  // could match the index as well; it is left alone.
  if (contentArea)
    for (auto& child : contentArea->Children())
      if (!child->IsDestroying()) child->SetActive(child->name == std::to_string(index));
  ShowTabs();
  PauseBGM();
}

// Pauses the background music once a tab of type 2 is shown. The pause then holds on the other
// tabs too, until the back button or OnDestroy lifts it; the flag keeps it from being asked for
// twice.
void AlbumViewController::PauseBGM() {
  if (albumsData.empty() || musicPaused_) return;
  const AlbumData& album = albumsData[static_cast<size_t>(nowAlbumIndex)];
  if (nowTabIndex < 0 || nowTabIndex >= static_cast<int32_t>(album.tabs.size())) return;
  if (album.tabs[static_cast<size_t>(nowTabIndex)].type != 2) return;
  if (SoundManager* sound = SoundManager::Instance()) sound->PauseBGM(true);
  musicPaused_ = true;
}

bool AlbumViewController::AlbumShown() const { return albumPanel && albumPanel->ActiveSelf(); }

// Works in two steps: from an open album it returns to the characters, and from the characters it
// leaves for MypageScene.
void AlbumViewController::OnBackButtonClicked() {
  if (!AlbumShown()) {
    if (auto* navigation = NavigationManager::Instance()) navigation->LoadScene("MypageScene", false);
    return;
  }
  if (titleText) PopupParts::SetKey(titleText, "album_title");
  // The tiles go first, so a track still playing stops with its tile.
  if (contentArea)
    for (auto& child : contentArea->Children()) child->Destroy();
  if (musicPaused_) {
    if (SoundManager* sound = SoundManager::Instance()) sound->PauseBGM(false);
    musicPaused_ = false;
  }
  if (characterPanel) characterPanel->SetActive(true);
  if (AppManager* app = AppManager::InstanceIfExists()) app->DestroySprite("AlbumItem");
  if (albumPanel) albumPanel->SetActive(false);
}

void AlbumViewController::OnCharacterButtonClicked() {
  if (titleText) PopupParts::SetKey(titleText, "album_title");
  if (characterPanel) characterPanel->SetActive(true);
  if (albumPanel) albumPanel->SetActive(false);
}

void AlbumViewController::OnHelpButtonClicked() {
  // The callback is static, so one set by an earlier opener would otherwise still be in place for
  // this popup.
  TutorialHelpPopup::callback = nullptr;
  if (auto* popups = PopupManager::Instance()) popups->OpenPopupWithData(TutorialHelpPopup::kName, helpImages);
}

// Hides only the contents. The controller stays alive and keeps nowAlbumIndex, which
// DidFinishScenario needs to bring the same album back.
void AlbumViewController::StartScenario() {
  if (canvasRoot) canvasRoot->SetActive(false);
  if (StatusPanelManager* panel = StatusPanelManager::InstanceIfExists()) panel->Hide();
  // The tiles go with their pictures; a playing track stops with them.
  if (contentArea)
    for (auto& child : contentArea->Children()) child->Destroy();
  if (AppManager* app = AppManager::InstanceIfExists()) app->DestroySprite("AlbumItem");
}

void AlbumViewController::DidFinishScenario() {
  if (canvasRoot) canvasRoot->SetActive(true);
  if (StatusPanelManager* panel = StatusPanelManager::Instance()) {
    panel->ShowOn(node());
    panel->UpdatePlayer();
  }
  // The tiles were destroyed for the replay, so the album is built anew. This resets the tab to 0,
  // even if the replay began on another one.
  OpenAlbum(nowAlbumIndex);
  if (auto* loading = LoadingManager::InstanceIfExists()) loading->Hide();
}

}  // namespace hl
