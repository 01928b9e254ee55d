// The achievement rows, the reward tile and the two popups.
#include "achieve/AchieveGetItem.h"
#include "achieve/AchieveGetPopup.h"
#include "achieve/AchieveItem.h"
#include "achieve/AchieveItemDetailPopup.h"
#include "achieve/AchieveViewController.h"
#include "achieve/TextFit.h"
#include "core/AppManager.h"
#include "engine/Layout.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "net/WebManager.h"
#include "story/StoryScreens.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(AchieveItem);
HL_REGISTER_COMPONENT(AchieveGetItem);
HL_REGISTER_COMPONENT(AchieveGetPopup);
HL_REGISTER_COMPONENT(AchieveItemDetailPopup);

// --- AchieveItem ---

void AchieveItem::Awake() {
  // Paired with ReleaseWithLast in OnDestroy.
  UiSprites::Hold(this);
  Node* root = node();
  // Widgets are found by node name, so renaming a node in the layout leaves its pointer null and
  // most uses below then skip that part.
  rewardTitleText = FindWidget<Text>(root, "RewardTitleText");
  conditionText = FindWidget<Text>(root, "ConditionText");
  progressText = FindWidget<Text>(root, "ProgressText");
  receiveButton = FindWidget<Button>(root, "ReceiveButton");
  receiveButtonText = FindWidget<Text>(root, "ReceiveButtonText");
  clearImage = root->FindDeep("ClearImage");
  clearIcon = FindWidget<Image>(root, "ClearIcon");
  rewardImage = FindWidget<Image>(root, "RewardImage");
  RegisterHandler("OnReceiveButtonClicked", [this] { OnReceiveButtonClicked(); });
  // The index arrives as text. atoi turns text that is no number into 0, which selects the first
  // reward.
  RegisterHandler("ShowRewardDetail", [this](const std::string& arg) { ShowRewardDetail(std::atoi(arg.c_str())); });
}

void AchieveItem::OnDestroy() {
  UiSprites::ReleaseWithLast(this);
  rewardTitleText = conditionText = progressText = receiveButtonText = nullptr;
  receiveButton = nullptr;
  clearImage = nullptr;
  clearIcon = rewardImage = nullptr;
}

bool AchieveItem::Reached(const AchieveItemData& data) {
  // The max test comes first to avoid dividing by zero, so a row with max 0 is never reached. The
  // casts keep the fraction: 3 of 10 gives 0.3, 10 of 10 gives 1.0, and 12 of 10 also counts.
  return data.max > 0 && static_cast<float>(data.value) / static_cast<float>(data.max) >= 1.0f;
}

void AchieveItem::Init(const AchieveItemData& data) {
  // The row keeps its own copy, which the claim and the detail popup read later.
  itemData = data;
  // Title and picture show the first reward only; with no rewards the title shows 0 and the
  // picture is left as it was.
  int32_t quantity = data.rewards.empty() ? 0 : data.rewards.front().quantity;
  if (rewardTitleText) rewardTitleText->SetText(AppManager::GetLocalizeText("achieve_titleReward") + std::to_string(quantity));
  TextFit::SetFitted(conditionText, data.name, 28);
  if (progressText) progressText->SetText(std::to_string(data.value) + " / " + std::to_string(data.max));
  if (receiveButtonText) PopupParts::SetKey(receiveButtonText, "achieve_buttonReceive");
  if (rewardImage && !data.rewards.empty()) UiSprites::LoadInto(this, rewardImage, data.rewards.front().filename);
  // Only the unreached state is written: the button stops responding and its label drops to about
  // half opacity. A reached row keeps the state it already had.
  if (!Reached(data)) {
    if (receiveButton) receiveButton->interactable = false;
    if (receiveButtonText) receiveButtonText->style.color = {1, 1, 1, 128.f / 255.f};
  }
  if (clearImage) clearImage->SetActive(data.is_received);
}

void AchieveItem::OnReceiveButtonClicked() {
  // One claim at a time: further clicks are dropped until the answer or the refusal clears
  // posting_.
  if (posting_) return;
  auto* web = WebManager::Instance();
  // Tested before posting_ is set, otherwise a missing manager would leave the button blocked for
  // good.
  if (!web) return;
  posting_ = true;
  // The popup shows this row's own rewards, as they were before the claim; the rows are rebuilt
  // from the answer whether or not this one still exists then.
  std::vector<AchieveRewardData> rewards = itemData.rewards;
  // Expires with this component, so the callback can tell whether `this` may still be touched.
  std::weak_ptr<char> life = LifeToken();
  web->Call(ApiPaths::AchievementReceive,
            [this, life, rewards](const AchievesData& data) {
              // The only use of `this` in the answer. What follows works on the captured rewards
              // and on objects looked up anew, so it also runs when the row is gone.
              if (!life.expired()) posting_ = false;
              if (auto* popups = PopupManager::Instance()) popups->OpenPopupWithData(AchieveGetPopup::kName, rewards);
              // The player may have left the screen before the answer came; then only the popup is
              // opened.
              if (auto* screen = AchieveViewController::Current()) {
                screen->DidGetAchieveData(data);
                // The answer lists the achievements only: the paid reward reaches the counters
                // through the player's record.
                screen->RefreshPlayer();
              }
            },
            {{"condition_id", std::to_string(itemData.condition_id)}},
            // A refused claim frees the button again.
            WebManager::Guard(this, [this] { posting_ = false; }));
}

void AchieveItem::DidReceiveRewards(const AchievesData& data) {
  if (auto* popups = PopupManager::Instance()) popups->OpenPopupWithData(AchieveGetPopup::kName, itemData.rewards);
  if (auto* screen = AchieveViewController::Current()) screen->DidGetAchieveData(data);
}

void AchieveItem::ShowRewardDetail(int32_t index) {
  // The negative test has to come before the cast to size_t further down, and an empty reward list
  // refuses every index.
  if (index < 0 || index >= static_cast<int32_t>(itemData.rewards.size())) return;
  if (auto* popups = PopupManager::Instance())
    popups->OpenPopupWithData(AchieveItemDetailPopup::kName, itemData.rewards[static_cast<size_t>(index)]);
}

// --- AchieveGetItem ---

void AchieveGetItem::Awake() {
  itemImage = FindWidget<Image>(node(), "ItemImage");
  // The background is the Image on the tile's own node, not on a child like the others.
  backImage = node()->GetComponent<Image>();
  nameText = FindWidget<Text>(node(), "NameText");
  countBack = FindWidget<Image>(node(), "CountBack");
  countText = FindWidget<Text>(node(), "CountText");
}

void AchieveGetItem::OnDestroy() {
  // Releases what the LoadInto calls in Init requested under this component.
  UiSprites::Release(this);
  itemImage = backImage = countBack = nullptr;
  nameText = countText = nullptr;
}

void AchieveGetItem::Init(const AchieveRewardData& reward) {
  // Each sprite is requested with this tile as owner, the same key OnDestroy releases by.
  UiSprites::LoadInto(this, itemImage, reward.filename);
  UiSprites::LoadInto(this, backImage, "base_ex_item.png", 30, 30, 30, 30);
  if (nameText) nameText->SetText(reward.name);
  UiSprites::LoadInto(this, countBack, "base_acquired.png", 26, 24, 26, 24);
  if (countText) countText->SetText(FormatCount(reward.quantity));
}

// --- AchieveGet ---

void AchieveGetPopup::Awake() {
  messageLabel = FindWidget<Text>(node(), "MessageLabel");
  itemLabel = FindWidget<Text>(node(), "ItemLabel");
  // The text must match the one Start gives to AddCloseButton, or the button finds no handler.
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void AchieveGetPopup::SendParamData(const std::vector<AchieveRewardData>& rewards) {
  if (messageLabel) PopupParts::SetKey(messageLabel, "achieveGetPopup_info");
  // Further rewards are not shown or added up: quantities 50 and 20 show 50, and an empty list
  // shows 0.
  int32_t quantity = rewards.empty() ? 0 : rewards.front().quantity;
  if (itemLabel) itemLabel->SetText(AppManager::GetLocalizeText("achieveGetPopup_countRuby") + FormatCount(quantity));
}

void AchieveGetPopup::Start() {
  PopupParts::PlaceTitle(node()->Find("TitleArea"), "achieveGetPopup_title");
  // The row returned here is the parent that the close button is added to.
  Node* row = PopupParts::PlaceButtonRow(node()->Find("ButtonArea"));
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
}

void AchieveGetPopup::OnDestroy() { messageLabel = itemLabel = nullptr; }

// --- AchieveItemDetail ---

void AchieveItemDetailPopup::Awake() {
  itemArea = node()->FindDeep("ItemArea");
  descriptionLabel = FindWidget<Text>(node(), "DescriptionLabel");
  RegisterHandler("OnCloseButtonCliked", [this] { OnCloseButtonCliked(); });
}

void AchieveItemDetailPopup::SendParamData(const AchieveRewardData& reward) {
  if (itemArea) {
    // If the prefab cannot be made the tile is left out, but the description and the close button
    // still appear.
    if (std::unique_ptr<Node> made = Layout::Instantiate("Prefab/View/AchieveGetItem")) {
      // itemArea takes ownership and `made` is empty afterwards, so the tile is reached through
      // the returned pointer. Every call adds another tile, so one popup expects one call.
      Node* added = itemArea->AddChild(std::move(made));
      if (auto* item = added->GetComponent<AchieveGetItem>()) item->Init(reward);
    }
  }
  // The tile shows picture, name and count but not the description, which is why it is set here.
  if (descriptionLabel) descriptionLabel->SetText(reward.description);
  Node* row = PopupParts::PlaceButtonRow(node()->Find("ButtonArea"));
  PopupParts::AddCloseButton(row, "common_buttonClose", "OnCloseButtonCliked");
}

void AchieveItemDetailPopup::OnDestroy() {
  // Only the pointers are cleared; the nodes belong to the popup's tree.
  itemArea = nullptr;
  descriptionLabel = nullptr;
}

}  // namespace hl
