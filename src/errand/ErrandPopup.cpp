/*
 * Shows one errand either as a running countdown or as finished, with slotData.status.is_finish
 * choosing between the two. SendParamData sets up the matching view, and Update rewrites the
 * countdown until its text comes back empty, then switches to the finished view. The same flag
 * decides what OK does: close the popup, or ask the server for the rewards. The answer updates the
 * shared home data before the reward popup opens.
 */
#include "errand/ErrandPopup.h"

#include <memory>
#include <string>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "errand/ErrandListPopup.h"
#include "errand/ErrandRewardPopup.h"
#include "home/MypageData.h"
#include "home/MypageViewController.h"
#include "net/ApiPaths.h"
#include "net/WebManager.h"
#include "records/ErrandTime.h"
#include "story/StoryScreens.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ErrandPopup);

namespace {

// Takes over only the player and the slots; the rest of the cached home data stays as it was. It
// uses no popup member, so the finish callback can call it after the popup is gone.
void FollowAnswer(const MypageData& data) {
  MypageViewController::mypageData.player = data.player;
  MypageViewController::mypageData.errand_slots = data.errand_slots;
}

}  // namespace

void ErrandPopup::Awake() {
  Node* root = node();
  title = root->FindDeep("TitleArea");
  buttons = root->FindDeep("ButtonArea");
  backImage = FindWidget<Image>(root, "BackImage");
  animeChara = root->FindDeep("AnimeChara");
  animeTimeLabel = FindWidget<Text>(root, "AnimeTimeLabel");
  finishImage = root->FindDeep("FinishImage");
  finishTitleLabel = FindWidget<Text>(root, "FinishTitleLabel");
  finishInfoLabel = FindWidget<Text>(root, "FinishInfoLabel");
  RegisterHandler("OnOKButtonClicked", [this] { OnOKButtonClicked(); });
  RegisterHandler("OnCancelButtonClicked", [this] { OnCancelButtonClicked(); });
  RegisterHandler("OnListButtonClicked", [this] { OnListButtonClicked(); });
  // Keeps the finished view out of sight until SendParamData knows the errand's state.
  if (finishImage) finishImage->SetActive(false);
}

void ErrandPopup::SendParamData(const ErrandSlotData& data) {
  slotData = data;
  // The title label is kept because ShowFinished changes its text while the popup is open.
  titleText = PopupParts::PlaceTitle(title, "errand_title");
  Node* row = PopupParts::PlaceButtonRow(buttons);
  // Another character can be sent out while this one is away, when a free slot is left.
  bool freeSlot = false;
  // Reads the cached slots, not `data`, so the cache must be current: the detail popup stores the
  // start answer before opening this one, and the new errand already counts as running. With slots
  // locked, running and free, the third one brings the list button.
  for (const ErrandSlotData& slot : MypageViewController::mypageData.errand_slots.details)
    freeSlot = freeSlot || (!slot.is_lock && !slot.status.is_running);
  if (freeSlot) PopupParts::AddCloseButton(row, "errand_listButton", "OnListButtonClicked");
  PopupParts::AddOKButton(row, "common_yes", "OnOKButtonClicked");
  UiSprites::LoadInto(this, backImage, slotData.status.errand.background_filename);
  PopupParts::SetKey(finishTitleLabel, "errandFinish_info1");
  PopupParts::SetKey(finishInfoLabel, "errandFinish_info2");
  // An errand that is already finished gets its view at once, without loading the walking
  // animation or playing the pop-up effect.
  if (slotData.status.is_finish) {
    PopupParts::SetKey(titleText, "errandFinish_title");
    if (finishImage) finishImage->SetActive(true);
    HideCountdown();
    return;
  }
  if (finishImage) finishImage->SetActive(false);
  // Without an animation name, or when the prefab cannot be made, the animation is left out and
  // the countdown still runs.
  if (animeChara && !slotData.animation_filename.empty()) {
    if (std::unique_ptr<Node> anime = Layout::Instantiate("Prefab/Odekake/" + slotData.animation_filename)) {
      Node* added = animeChara->AddChild(std::move(anime));
      // The animation walks the slot's own character picture.
      UiSprites::LoadInto(this, FindWidget<Image>(added, "Chara"), slotData.filename);
    }
  }
}

void ErrandPopup::Update(float) {
  // ShowFinished sets this flag, so the switch below happens once and later frames stop here.
  if (slotData.status.is_finish || !animeTimeLabel) return;
  std::string text = ErrandTime::CountdownText(slotData.status, MypageViewController::NowMilliseconds());
  if (!text.empty()) {
    animeTimeLabel->SetText(text);
    return;
  }
  ShowFinished();
}

void ErrandPopup::ShowFinished() {
  // Back: the finished view pops up where the character walked.
  PopupParts::SetKey(titleText, "errandFinish_title");
  if (animeChara)
    for (int i = animeChara->ChildCount() - 1; i >= 0; --i) animeChara->Child(i)->Destroy();
  HideCountdown();
  // Set before the image check, so that OK collects the rewards even in a layout without a finish
  // image.
  slotData.status.is_finish = true;
  if (!finishImage) return;
  finishImage->SetActive(true);
  // Starts at 60% and grows to full size in 0.35 seconds; OutBack swings slightly past full size
  // before settling.
  finishImage->localScale = {0.6f, 0.6f};
  Tweens::Scale(finishImage, {1, 1}, 0.35f)->SetEase(Ease::OutBack);
}

void ErrandPopup::HideCountdown() {
  // The label with its backdrop; the label itself stays, so the countdown no longer runs.
  if (!animeTimeLabel) return;
  // Hides the label's parent to take the backdrop along. When the parent is the popup's own root,
  // only the label is hidden, since hiding the root would make the whole popup vanish.
  Node* back = animeTimeLabel->node()->Parent();
  (back && back != node() ? back : animeTimeLabel->node())->SetActive(false);
}

void ErrandPopup::OnOKButtonClicked() {
  // While the errand is still running, OK only closes the popup and sends nothing.
  if (!slotData.status.is_finish) {
    Close();
    return;
  }
  auto* web = WebManager::Instance();
  if (!web) return;
  // Pressed twice, the second finish answers the same rewards and pays nothing.
  std::weak_ptr<char> life = LifeToken();
  web->Call(ApiPaths::ErrandFinish,
            [this, life](const MypageData& data) {
              // If the popup was closed before the answer came, the home data is still updated,
              // but no reward popup opens.
              if (!life.expired()) {
                DidFinishErrand(data);
                return;
              }
              FollowAnswer(data);
            },
            {{"slot_no", std::to_string(slotData.slot_no)}});
}

void ErrandPopup::DidFinishErrand(const MypageData& data) {
  FollowAnswer(data);
  RedrawHomePlayer();
  // Fetched before Close; from there on only this pointer and `data` are used, no members.
  PopupManager* popups = PopupManager::Instance();
  Close();
  if (!popups) return;
  // A list opened underneath shows the slot free again.
  if (auto* list = popups->GetPopup<ErrandListPopup>(ErrandListPopup::kName)) list->RequestSlots();
  popups->OpenPopupWithData(ErrandRewardPopup::kName, data.bonuses);
}

void ErrandPopup::OnCancelButtonClicked() { Close(); }

void ErrandPopup::OnListButtonClicked() {
  PopupManager* popups = PopupManager::Instance();
  Close();
  // The list may still be open underneath, in which case closing this popup is enough to reveal
  // it.
  if (popups && !popups->IsOpen(ErrandListPopup::kName)) popups->OpenPopup(ErrandListPopup::kName);
}

void ErrandPopup::OnDestroy() {
  UiSprites::Release(this);
  title = buttons = animeChara = finishImage = nullptr;
  backImage = nullptr;
  animeTimeLabel = finishTitleLabel = finishInfoLabel = titleText = nullptr;
}

}  // namespace hl
