#pragma once
// One achievement row: the condition, the first reward, the receive button (usable once reached)
// and the clear stamp once claimed.
#include "achieve/AchievesData.h"
#include "engine/Component.h"

namespace hl {

class Button;
class Image;
class Node;
class Text;

class AchieveItem : public Behaviour {
 public:
  AchieveItemData itemData;
  Text* rewardTitleText = nullptr;
  Text* conditionText = nullptr;
  Text* progressText = nullptr;
  Button* receiveButton = nullptr;
  Text* receiveButtonText = nullptr;
  Node* clearImage = nullptr;
  Image* clearIcon = nullptr;
  Image* rewardImage = nullptr;

  static bool Reached(const AchieveItemData& data);

  void Init(const AchieveItemData& data);
  void OnReceiveButtonClicked();
  void DidReceiveRewards(const AchievesData& data);
  void ShowRewardDetail(int32_t index);

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AchieveItem"; }

 private:
  bool posting_ = false;
};

}  // namespace hl
