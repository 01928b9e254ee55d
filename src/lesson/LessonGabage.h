#pragma once
// One garbage item on the lesson stage. A pointer going down on it, or a finger sweeping onto it,
// taps it once; after the pickup it turns into its prize picture with its text for 1.5 seconds and
// goes. It is a button to the automation (its handler "OnGabageTapped"), but reacts on the press.
#include <functional>
#include <optional>

#include "engine/ui/Selectable.h"
#include "lesson/LessonData.h"

namespace hl {

class Image;
class Text;

class LessonGabage : public Button {
 public:
  static constexpr float kRewardSeconds = 1.5f;
  static constexpr float kHitRadius = 60;

  Image* gabageImage = nullptr;
  Image* itemImage = nullptr;
  Text* countText = nullptr;
  std::optional<LessonGabageMasterData> garbageData;
  std::function<void(LessonGabage*)> onClickCallback;
  bool hitEnabled = true;
  bool showingPrize = false;  // drawn in front of the characters while it shows its prize

  void Init(const LessonGabageMasterData& data, std::function<void(LessonGabage*)> callback);
  void OnPointerDown(PointerEvent& e) override;
  void OnPointerUp(PointerEvent& e) override;
  void OnPointerClick(PointerEvent&) override {}
  void OnPointerEnter(PointerEvent&) override;
  bool RaycastFilter(Vec2 screenPoint) const override;
  void GetGarbageWithReward();
  void Tap();

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "LessonGabage"; }
};

// On the stage: a finger dragged across it taps every item it passes over.
class LessonSweepArea : public Component {
 public:
  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(PointerEvent& e) override { Sweep(e); }
  void OnDrag(PointerEvent& e) override { Sweep(e); }
  const char* TypeName() const override { return "LessonSweepArea"; }

 private:
  void Sweep(PointerEvent& e);
};

}  // namespace hl
