/*
 * Runs one album tile according to the type given to Init: 0 opens the gallery, 1 fetches a script
 * and starts its replay, 2 plays a track on the tile itself. For a track, OnPlayButtonClicked
 * requests the clip, DidLoadAudio creates the AudioSource and starts it, and Stop removes it
 * again, while Update keeps slider and playback in step. Tiles share one list, entered in Awake
 * and left in OnDestroy, through which a starting track silences the others. Callbacks that may
 * run later hold a Ref or copied values, because the tile can be gone by then.
 */
#include "album/AlbumItem.h"

#include <algorithm>
#include <vector>

#include "achieve/TextFit.h"
#include "album/AlbumScenarioPopup.h"
#include "album/AlbumUnlockPopup.h"
#include "album/AlbumViewController.h"
#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/WebManager.h"
#include "scenario/ScenarioViewController.h"
#include "shop/CommonBuyPopup.h"
#include "story/ScenarioLifecycle.h"
#include "story/ScriptData.h"
#include "story/StoryScreens.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(AlbumItem);

namespace {
// Every tile that has a player, so starting one track stops the others.
std::vector<AlbumItem*>& Tiles() {
  // The list holds bare pointers and owns nothing. A tile has to take itself out in OnDestroy, or
  // the loop in OnPlayButtonClicked would call a destroyed one.
  static std::vector<AlbumItem*> tiles;
  return tiles;
}
}  // namespace

void AlbumItem::Awake() {
  UiSprites::Hold(this);
  Tiles().push_back(this);
  Node* root = node();
  backgroundImage = FindWidget<Image>(root, "BackgroundImage");
  musicPanel = root->FindDeep("MusicPanel");
  namePlate = root->FindDeep("NamePlate");
  nameLabel = FindWidget<Text>(root, "NameLabel");
  musicTitle = FindWidget<Text>(root, "MusicTitle");
  seekSlider = FindWidget<Slider>(root, "SeekSlider");
  playButton = FindWidget<Button>(root, "PlayButton");
  lockButton = root->FindDeep("LockButton");
  lockChain = root->FindDeep("LockChain");
  RegisterHandler("OnDetailButtonClicked", [this] { OnDetailButtonClicked(); });
  RegisterHandler("OnUnLockButtonClicked", [this] { OnUnLockButtonClicked(); });
  RegisterHandler("OnPlayButtonClicked", [this] { OnPlayButtonClicked(); });
  if (seekSlider) seekSlider->onValueChanged.AddListener([this](float v) { OnValueChangeSlider(v); });
}

void AlbumItem::OnDestroy() {
  // Comes first, while the node and its player can still be reached.
  Stop();
  auto& tiles = Tiles();
  tiles.erase(std::remove(tiles.begin(), tiles.end(), this), tiles.end());
  UiSprites::ReleaseWithLast(this);
  backgroundImage = nullptr;
  musicPanel = lockButton = lockChain = namePlate = nullptr;
  musicTitle = nameLabel = nullptr;
  seekSlider = nullptr;
  playButton = nullptr;
}

// Sets size, lock and text for the type; it needs the widgets found in Awake. Types 0 and 1 share
// the picture look and differ only in what the detail button does. Another type is stored but
// leaves the tile's look as it was.
void AlbumItem::Init(const AlbumItemData& data, int32_t type) {
  itemData = data;
  mediaType = type;
  if (type == 2) {
    node()->SetSize({800, 200});
    if (lockButton) lockButton->SetSize({680, 170});
    if (lockChain) lockChain->SetActive(false);
    // On a music tile the thumbnail field supplies the title text; no picture is loaded, and the
    // background is made fully transparent.
    TextFit::SetFitted(musicTitle, data.thumbnail, 32);
    if (backgroundImage) backgroundImage->color.a = 0;
    ShowPlayPicture(false);
    if (lockButton) lockButton->SetActive(data.is_lock);
    // Changes the tile's own copy, not the caller's record. The unlock popups opened later receive
    // this text as the name.
    if (data.is_lock) itemData.unlock_descriptions.name = AppManager::GetLocalizeText("album_lockDetailMusic_title");
    if (musicPanel) musicPanel->SetActive(true);
    if (namePlate) namePlate->SetActive(false);
  } else if (type == 0 || type == 1) {
    TextFit::SetFitted(nameLabel, data.name, 24);
    node()->SetSize({360, 270});
    if (lockButton) lockButton->SetSize({360, 270});
    if (lockChain) lockChain->SetSize({360, 270});
    if (musicPanel) musicPanel->SetActive(false);
    UiSprites::LoadInto(this, backgroundImage, data.thumbnail);
    if (lockButton) lockButton->SetActive(data.is_lock);
  }
}

void AlbumItem::OnDetailButtonClicked() {
  auto* popups = PopupManager::Instance();
  if (!popups || itemData.is_lock) return;
  if (mediaType == 0) {
    popups->OpenPopupWithData("AlbumGallery", itemData.filenames);
  } else if (mediaType == 1) {
    // The popup's action is static and can outlive the tile, so it holds a Ref that is tested
    // before use. It must be set before the popup opens, because AlbumScenarioPopup takes and runs
    // it as soon as it receives the name.
    Ref<AlbumItem> self(this);
    AlbumScenarioPopup::okAction = [self] {
      if (AlbumItem* item = self.get()) item->GetScenarioScript();
    };
    popups->OpenPopupWithData(AlbumScenarioPopup::kName, itemData.name);
  }
}

void AlbumItem::GetScenarioScript() {
  auto* web = WebManager::Instance();
  if (!web) return;
  // The answer outlives the tile: starting the replay releases the tiles.
  web->Call(ApiPaths::StoryGet, [paragraph = itemData.paragraph_id](const ScriptData& data) {
    if (auto* album = AlbumViewController::Current()) album->StartScenario();
    // The script and the paragraph id are put in place before AddScene, so the scenario scene
    // finds them when it comes up.
    ScenarioLifecycle::SetScenarioInputs(data, false);
    ScenarioViewController::viewParagraphId = paragraph;
    if (auto* navigation = NavigationManager::Instance()) navigation->AddScene("ScenarioScene");
  }, {{"paragraph_id", std::to_string(itemData.paragraph_id)}});
}

void AlbumItem::DidGetScriptData(const ScriptData& data) {
  if (auto* album = AlbumViewController::Current()) album->StartScenario();
  ScenarioLifecycle::SetScenarioInputs(data, false);
  ScenarioViewController::viewParagraphId = itemData.paragraph_id;
  if (auto* navigation = NavigationManager::Instance()) navigation->AddScene("ScenarioScene");
}

void AlbumItem::OnUnLockButtonClicked() {
  auto* popups = PopupManager::Instance();
  if (!popups) return;
  const LockData& lock = itemData.unlock_descriptions;
  // Only the first condition decides: if it names a product, the purchase popup opens; with no
  // conditions or an empty product id, the popup that explains the conditions opens instead.
  if (!lock.details.empty() && !lock.details.front().product.id.empty()) {
    const ShopProductData& product = lock.details.front().product;
    BuyPopupData buy;
    buy.shopProduct = product;
    buy.postDic = {{"product_id", product.id}};
    buy.titleBefore = "album_earlyNotClearDetail_title";
    buy.infoBefore = "album_earlyNotClearDetail_info";
    buy.titleAfter = "album_earlyPurchase_title";
    buy.infoAfter = "album_earlyPurchase_info";
    // The second placeholder takes the formatted price, the first the chapter name. The texts
    // before and after the purchase share the same replacements.
    buy.infoBeforeReplace = {{"{data1}", lock.chapter_name}, {"{data2}", FormatCount(product.currency_price)}};
    buy.infoAfterReplace = buy.infoBeforeReplace;
    // lock refers into this tile's itemData. The purchase callback may run after the tile is
    // destroyed, so it captures a full copy.
    LockData shown = lock;
    buy.callback = [shown] {
      AlbumUnlockData unlock{shown.thumbnail, shown.name, "album_unlockDetail_title", "album_unlockDetail_info"};
      if (auto* p = PopupManager::Instance()) p->OpenPopupWithData(AlbumUnlockPopup::kName, unlock);
    };
    popups->OpenPopupWithData(CommonBuyPopup::kName, buy);
    return;
  }
  popups->OpenPopupWithData("AlbumLockDetail", lock);
}

void AlbumItem::DidBuyEarlyUnlock() {
  const LockData& lock = itemData.unlock_descriptions;
  AlbumUnlockData unlock{lock.thumbnail, lock.name, "album_unlockDetail_title", "album_unlockDetail_info"};
  if (auto* popups = PopupManager::Instance()) popups->OpenPopupWithData(AlbumUnlockPopup::kName, unlock);
}

void AlbumItem::ShowPlayPicture(bool playing) {
  if (!playButton) return;
  UiSprites::LoadInto(this, playButton->node()->GetComponent<Image>(), playing ? "album_btn_stop.png" : "album_btn_play.png");
}

// Ends the track and gives up both the player and the clip, so the next start loads the clip
// again. Without a player it does nothing, so a second call has no effect.
void AlbumItem::Stop() {
  if (!player) return;
  player->Pause();
  isPlaying = false;
  player->clip = nullptr;
  clip = nullptr;
  player->Stop();
  // Dropped with the track; a tile being destroyed takes its source along anyway.
  if (!node()->IsDestroying()) node()->RemoveComponent(player);
  player = nullptr;
}

void AlbumItem::OnPlayButtonClicked() {
  if (mediaType != 2 || itemData.is_lock) return;
  if (isPlaying) {
    Stop();
    ShowPlayPicture(false);
    return;
  }
  // A tile reached here is playing, so its handler takes the stop branch above and returns before
  // this loop; the calls do not go back and forth. Walking a copy keeps the loop valid if the list
  // changes meanwhile.
  for (AlbumItem* other : std::vector<AlbumItem*>(Tiles()))
    if (other != this && other->isPlaying) other->OnPlayButtonClicked();
  if (player && clip) {
    player->UnPause();
    isPlaying = true;
    ShowPlayPicture(true);
    return;
  }
  if (itemData.filenames.empty()) return;
  // Loading may finish after the tile is gone; the Ref then yields null and the clip is dropped.
  Ref<AlbumItem> self(this);
  AppManager::LoadAudioClip(itemData.filenames.front(), [self](std::shared_ptr<AudioClip> loaded) {
    if (AlbumItem* item = self.get()) item->DidLoadAudio(std::move(loaded));
  });
}

void AlbumItem::DidLoadAudio(std::shared_ptr<AudioClip> loaded) {
  if (!loaded) return;  // no such track: nothing plays
  clip = std::move(loaded);
  player = node()->AddComponent<AudioSource>();
  player->loop = true;
  player->clip = clip;
  player->volume = AppManager::saveData.bgm_volume;
  player->Play();
  float start = seekSlider ? seekSlider->NormalizedValue() : 0;
  // Playback starts where the slider stands: with a 120 second clip and the slider at 0.25 it
  // begins at 30 seconds. This also lets a stopped track go on from about the same place, as Stop
  // leaves the slider alone.
  if (start > 0) player->SetTime(clip->Length() * start);
  isPlaying = true;
  ShowPlayPicture(true);
}

// Mutes the track while the slider is held, so the jumps of seeking are not heard; releasing it
// restores the saved volume.
void AlbumItem::OnPointerDownSlider() {
  if (player) player->volume = 0;
}

void AlbumItem::OnValueChangeSlider(float value) {
  // Update raises settingSlider_ around its own SetValue. Without this test, a change reported
  // from there would seek the track to the place it is already playing.
  if (settingSlider_ || !player || !clip) return;
  player->SetTime(clip->Length() * value);
}

void AlbumItem::OnPointerUpSlider() {
  if (player) player->volume = AppManager::saveData.bgm_volume;
}

void AlbumItem::Update(float) {
  if (seekSlider) {
    // Comparing with the last frame's state finds the moment of press and of release, so the two
    // handlers run once per hold and not on every frame.
    bool held = seekSlider->IsPressed();
    if (held && !sliderHeld_) OnPointerDownSlider();
    if (!held && sliderHeld_) OnPointerUpSlider();
    sliderHeld_ = held;
  }
  // The slider follows the track only while nobody holds it, otherwise it would be pulled from
  // under the finger. The length test prevents a division by zero; 45 seconds into a 180 second
  // clip sets it to 0.25.
  if (player && clip && isPlaying && player->IsPlaying() && seekSlider && !sliderHeld_ && clip->Length() > 0) {
    settingSlider_ = true;
    seekSlider->SetValue(player->Time() / clip->Length(), false);
    settingSlider_ = false;
  }
}

}  // namespace hl
