/*
 * Compares the cached player's skill with the current story's target and lets the player go on
 * only when the target is reached. Awake decides from the mission id whether anything is shown;
 * Start then either answers OK at once or has Build fill the widgets. OK and cancel share the
 * answered_ latch, so one popup gives one answer, and that answer either runs the static cancel
 * action or moves it to TicketCheckPopup.
 */
#include "story/SkillMissionPopup.h"

#include <utility>

#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "scenario/ScriptReader.h"
#include "story/StoryScreens.h"
#include "story/TicketCheckPopup.h"
#include "ui/PopTitle.h"
#include "ui/PopupManager.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(SkillMissionPopup);

// A mission id of 0 means no mission. The id comes from the cached home record, so that record
// must already describe the story about to be opened.
bool SkillMissionPopup::HasMission() { return MypageViewController::mypageData.current_story.mission_id != 0; }

void SkillMissionPopup::Awake() {
  Node* root = node();
  popupBack = root->GetComponent<Image>();
  messageLabel = FindWidget<Text>(root, "MessageLabel");
  nameLabel = FindWidget<Text>(root, "NameLabel");
  itemBackImage = FindWidget<Image>(root, "ItemBackImage");
  itemImage = FindWidget<Image>(root, "ItemImage");
  currentBackImage = FindWidget<Image>(root, "CurrentBackImage");
  currentCntLabel = FindWidget<Text>(root, "CurrentCntLabel");
  requiredBackImage = FindWidget<Image>(root, "RequiredBackImage");
  requiredCntLabel = FindWidget<Text>(root, "RequiredCntLabel");
  cancelBtn = FindWidget<Button>(root, "CancelButton");
  okBtn = FindWidget<Button>(root, "OKButton");
  RegisterHandler("OnOKButtonCliked", [this] { OnOKButtonCliked(); });
  RegisterHandler("OnCancelButtonCliked", [this] { OnCancelButtonCliked(); });

  // Without a mission nothing of it is drawn: it passes on as soon as it may close.
  passThrough_ = !HasMission();
  // The background is a component on the root itself, which the loop over the children does not
  // reach, so it is switched off separately.
  if (passThrough_) {
    if (popupBack) popupBack->enabled = false;
    for (auto& child : root->Children()) child->SetActive(false);
  }
}

void SkillMissionPopup::Start() {
  if (passThrough_) {
    // Called directly rather than through the button, so the handler's own steps apply: this popup
    // closes and the ticket check opens. Build is skipped, and no sprite is loaded.
    OnOKButtonCliked();
    return;
  }
  Build();
}

void SkillMissionPopup::Build() {
  const StoryData& story = MypageViewController::mypageData.current_story;
  const PlayerData& player = MypageViewController::mypageData.player;
  const int32_t target = story.skill.target_value;

  UiSprites::LoadInto(this, popupBack, "gene_popup_base_s.jpg", 40, 40, 40, 40);
  PopTitle::Place(node(), PopTitle::PopupSize::s, AppManager::GetLocalizeText("skillMission_title"));
  UiSprites::LoadInto(this, itemBackImage, "gene_icon_item_frame.png");
  UiSprites::LoadInto(this, currentBackImage, "base_current.png");
  UiSprites::LoadInto(this, requiredBackImage, "base_required.png");
  UiSprites::LoadCancelAndOK(this, cancelBtn, okBtn);

  // Met or not, the message names the target; once met it says so, with what the player has.
  bool met = player.skill >= target;
  // Reaching the target exactly counts as met: with a target of 1200, a skill of 1200 picks the
  // infoMet text and 1199 the other one, where {data1} becomes "1,200" and {data2} "1,199".
  std::string message = AppManager::GetLocalizeText(met ? "skillMission_infoMet" : "skillMission_info");
  ReplaceAll(message, "{data1}", FormatCount(target));
  ReplaceAll(message, "{data2}", FormatCount(player.skill));
  if (messageLabel) messageLabel->SetText(message);
  if (currentCntLabel) currentCntLabel->SetText(FormatCount(player.skill));
  if (requiredCntLabel) requiredCntLabel->SetText(FormatCount(target));
  if (!met) {
    // The shortfall blocks the player here, through the button's state; OnOKButtonCliked itself
    // looks only at answered_.
    if (okBtn) okBtn->interactable = false;
    if (currentCntLabel) currentCntLabel->style.color = enoughMat;
  }
  // The mission names no item: the item area shows what is counted, the skill points.
  UiSprites::LoadInto(this, itemImage, "item_star.png");
  if (nameLabel) nameLabel->SetText(AppManager::GetLocalizeText("skillMission_itemName"));
}

void SkillMissionPopup::OnDestroy() {
  // Pairs with the sprite loads in Build, which were made with this popup as their first argument.
  UiSprites::Release(this);
  popupBack = itemBackImage = itemImage = currentBackImage = requiredBackImage = nullptr;
  messageLabel = nameLabel = currentCntLabel = requiredCntLabel = nullptr;
  cancelBtn = okBtn = nullptr;
}

void SkillMissionPopup::OnOKButtonCliked() {
  if (answered_) return;
  answered_ = true;
  Close();
  // The action has to be in place before the ticket check opens, and the exchange leaves nothing
  // behind that a later opening of this popup could run.
  TicketCheckPopup::OnCancelCallback = std::exchange(OnCancelCallback, nullptr);
  if (auto* popups = PopupManager::Instance()) popups->OpenPopup(TicketCheckPopup::kName);
}

void SkillMissionPopup::OnCancelButtonCliked() {
  if (answered_) return;
  answered_ = true;
  Close();
  // The static is emptied before the call, so an action that sets a new one does not have it wiped
  // afterwards.
  if (std::function<void()> cancel = std::exchange(OnCancelCallback, nullptr)) cancel();
}

}  // namespace hl
