/*
 * Shows the names of the rewards it is handed and closes on OK. It sends nothing itself: the
 * errand popup opens it with the bonuses from the finish answer, so they are already collected.
 */
#include "errand/ErrandRewardPopup.h"

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"
#include "story/StoryScreens.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ErrandRewardPopup);

std::string ErrandRewardPopup::RewardLines(const std::vector<BonusData>& bonuses) {
  std::string text;
  for (const BonusData& bonus : bonuses) {
    // The break goes before a name, and only once there is text, so none trails at the end. "A"
    // and "B" give "A\nB"; an empty list gives an empty string.
    if (!text.empty()) text += "\n";
    text += bonus.name;
  }
  return text;
}

void ErrandRewardPopup::Awake() {
  Node* root = node();
  title = root->FindDeep("TitleArea");
  buttons = root->FindDeep("ButtonArea");
  messageLabel = FindWidget<Text>(root, "MessageLabel");
  rewardsLabel = FindWidget<Text>(root, "RewardsLabel");
  RegisterHandler("OnOKButtonClicked", [this] { OnOKButtonClicked(); });
}

void ErrandRewardPopup::SendParamData(const std::vector<BonusData>& data) {
  PopupParts::PlaceTitle(title, "errandReward_title");
  Node* row = PopupParts::PlaceButtonRow(buttons);
  // The handler name must match the one registered in Awake.
  PopupParts::AddOKButton(row, "common_yes", "OnOKButtonClicked");
  PopupParts::SetKey(messageLabel, "errandReward_info");
  if (rewardsLabel) rewardsLabel->SetText(RewardLines(data));
}

void ErrandRewardPopup::OnOKButtonClicked() { Close(); }

void ErrandRewardPopup::OnDestroy() {
  UiSprites::Release(this);
  title = buttons = nullptr;
  messageLabel = rewardsLabel = nullptr;
}

}  // namespace hl
