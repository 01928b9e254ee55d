#pragma once
#include <nlohmann/json_fwd.hpp>
#include "engine/Component.h"
#include "engine/ui/Signal.h"

namespace hl {

// Drags and wheels its content inside the viewport, with inertia and elastic edges.
class ScrollRect : public Behaviour {
 public:
  Node* content = nullptr;
  Node* viewport = nullptr;  // defaults to its own node
  bool horizontal = false;
  bool vertical = true;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 60;  // canvas units per wheel step
  Vec2 velocity;
  Signal<Vec2> onValueChanged;

  // 0..1 per axis: 0 at the left/bottom end, 1 at the right/top end.
  Vec2 NormalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  void StopMovement() { velocity = {0, 0}; }
  bool IsDragging() const { return dragging_; }

  bool HandlesDrag() const override { return true; }
  bool HandlesScroll() const override { return true; }
  void OnBeginDrag(PointerEvent&) override;
  void OnDrag(PointerEvent&) override;
  void OnEndDrag(PointerEvent&) override;
  void OnScroll(PointerEvent&) override;
  void LateUpdate(float dt) override;
  const char* TypeName() const override { return "ScrollRect"; }
  void Configure(const nlohmann::json& j) override;

  // How far the content may move, in canvas units, per axis (>= 0).
  Vec2 ScrollRange() const;

 private:
  void Clamp();
  bool dragging_ = false;
};

}  // namespace hl
