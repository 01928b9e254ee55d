#pragma once
// A reward tile: its picture, name and count.
#include "achieve/AchievesData.h"
#include "engine/Component.h"

namespace hl {

class Image;
class Text;

class AchieveGetItem : public Behaviour {
 public:
  Image* itemImage = nullptr;
  Image* backImage = nullptr;
  Text* nameText = nullptr;
  Image* countBack = nullptr;
  Text* countText = nullptr;

  void Init(const AchieveRewardData& reward);

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AchieveGetItem"; }
};

}  // namespace hl
