#pragma once
// Pinch to zoom a large picture between limits; one-finger drags go on to the scroll area behind it.
// On the desktop the mouse wheel zooms (one notch = kWheelSteps pinch steps) and a drag scrolls.
#include <functional>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/Math.h"

namespace hl {

class Node;

class TouchScalingUI : public Behaviour {
 public:
  static constexpr float kWheelSteps = 10;

  Node* target = nullptr;
  float maxScale = 1, minScale = 1, scaleSpeed = 0;
  float defaultScale = 1;
  Vec2 center{0, 0};
  float startDist = 0;
  bool isInit = false;
  bool isScaling = false;

  // The touches on the screen now, in screen points: the engine's fingers (none on a desktop),
  // unless a test installs a source of its own.
  using TouchSource = std::function<std::vector<Vec2>()>;
  static void SetTouchSource(TouchSource source);
  static std::vector<Vec2> Touches();

  void Init(float max, float min, float speed, Node* rect = nullptr);

  bool HandlesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  bool HandlesScroll() const override { return isInit; }
  void OnPointerDown(PointerEvent& e) override;
  void OnBeginDrag(PointerEvent& e) override;
  void OnDrag(PointerEvent& e) override;
  void OnEndDrag(PointerEvent& e) override;
  void OnScroll(PointerEvent& e) override;
  void Update(float dt) override;
  const char* TypeName() const override { return "TouchScalingUI"; }

 private:
  void ApplyScale(float s);
};

}  // namespace hl
