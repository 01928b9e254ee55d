#pragma once
// "ErrandReward": what a finished errand brought back, one line per reward.
#include <string>
#include <vector>

#include "records/BonusData.h"
#include "ui/PopupBase.h"

namespace hl {

class Node;
class Text;

class ErrandRewardPopup : public PopupBase, public PopupData<std::vector<BonusData>> {
 public:
  static constexpr const char* kName = "ErrandReward";

  Node* title = nullptr;
  Node* buttons = nullptr;
  Text* messageLabel = nullptr;
  Text* rewardsLabel = nullptr;

  // The names, one per line, in order.
  static std::string RewardLines(const std::vector<BonusData>& bonuses);

  void SendParamData(const std::vector<BonusData>& data) override;
  void OnOKButtonClicked();

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ErrandRewardPopup"; }
};

}  // namespace hl
