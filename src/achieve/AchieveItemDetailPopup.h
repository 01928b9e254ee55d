/*
 * Shows the reward as an AchieveGetItem tile, created from its prefab inside itemArea, with the
 * description in a label of its own.
 */
#pragma once
// "AchieveItemDetail": one reward with its description.
#include "achieve/AchievesData.h"
#include "ui/PopupBase.h"

namespace hl {

class Node;
class Text;

class AchieveItemDetailPopup : public PopupBase, public PopupData<AchieveRewardData> {
 public:
  static constexpr const char* kName = "AchieveItemDetail";
  Node* itemArea = nullptr;
  Text* descriptionLabel = nullptr;

  // Also builds the close button, so there is no Start here.
  void SendParamData(const AchieveRewardData& reward) override;
  void OnCloseButtonCliked() { Close(); }

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AchieveItemDetailPopup"; }
};

}  // namespace hl
