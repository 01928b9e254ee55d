#pragma once
// "SkillMission": before a story with a mission, the player's skill points against the story's
// target. Short of it, OK cannot be pressed. A story without a mission passes straight on to the
// ticket check, unseen. The chain's cancel action (set by whoever opened it) travels on with OK.
#include <functional>

#include "engine/Math.h"

#include "ui/PopupBase.h"

namespace hl {

class Button;
class Image;
class Text;

class SkillMissionPopup : public PopupBase {
 public:
  static constexpr const char* kName = "SkillMission";
  // Run at most once, when the player cancels; moved on to the ticket check by OK.
  inline static std::function<void()> OnCancelCallback;

  Image* popupBack = nullptr;
  Text* messageLabel = nullptr;
  Text* nameLabel = nullptr;
  Image* itemBackImage = nullptr;
  Image* itemImage = nullptr;
  Image* currentBackImage = nullptr;
  Text* currentCntLabel = nullptr;
  Image* requiredBackImage = nullptr;
  Text* requiredCntLabel = nullptr;
  Button* cancelBtn = nullptr;
  Button* okBtn = nullptr;
  Color enoughMat{0.82f, 0.21f, 0.31f, 1};  // the colour of a count that falls short

  void OnOKButtonCliked();
  void OnCancelButtonCliked();
  // Whether the current story asks for a mission at all.
  static bool HasMission();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "SkillMissionPopup"; }

 private:
  void Build();
  bool passThrough_ = false;
  bool answered_ = false;
};

}  // namespace hl
