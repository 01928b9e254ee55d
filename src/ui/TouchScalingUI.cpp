/*
 * Scales a node in steps, from a two-finger pinch or the scroll wheel, and moves its anchored
 * position in proportion. Init has to run first; until then pinches and the wheel are ignored. A
 * press with at least two touches starts a pinch, drag events then apply the steps, and Update
 * ends it. Outside a pinch, drag events go on to the parents.
 */
#include "ui/TouchScalingUI.h"

#include <algorithm>

#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "ui/FindInterface.h"

namespace hl {

HL_REGISTER_COMPONENT(TouchScalingUI);

namespace {
TouchScalingUI::TouchSource& Source() {
  static TouchScalingUI::TouchSource source;
  return source;
}
float Distance(const std::vector<Vec2>& t) { return (t[1] - t[0]).Length(); }
}  // namespace

void TouchScalingUI::SetTouchSource(TouchSource source) { Source() = std::move(source); }

std::vector<Vec2> TouchScalingUI::Touches() { return Source() ? Source()() : EventSystem::Touches(); }

void TouchScalingUI::Init(float max, float min, float speed, Node* rect) {
  target = rect ? rect : node();
  defaultScale = target->localScale.x;
  // The position as it would be at scale 1. At scale 2 and position (100, 40) it is (50, 20), and
  // ApplyScale(3) then moves the target to (150, 60). Scale 0 cannot be divided by and gives the
  // origin.
  center = defaultScale != 0 ? target->anchoredPosition / defaultScale : Vec2{0, 0};
  maxScale = max;
  minScale = min;
  scaleSpeed = speed;
  isInit = true;
}

void TouchScalingUI::OnPointerDown(PointerEvent&) {
  if (!isInit || isScaling) return;
  std::vector<Vec2> touches = Touches();
  if (touches.size() <= 1) return;
  isScaling = true;
  center = defaultScale != 0 ? target->anchoredPosition / defaultScale : Vec2{0, 0};
  startDist = Distance(touches);
}

void TouchScalingUI::ApplyScale(float s) {
  // minScale must not exceed maxScale. The clamped value is what defaultScale keeps, so steps past
  // a limit do not pile up and the first step back takes effect.
  s = std::clamp(s, minScale, maxScale);
  target->anchoredPosition = center * s;
  target->localScale = {s, s};
  defaultScale = s;
}

void TouchScalingUI::OnDrag(PointerEvent& e) {
  if (!isScaling) {
    FindInterface::PassDragToParents(node(), FindInterface::Kind::Drag, e);
    return;
  }
  std::vector<Vec2> touches = Touches();
  if (touches.size() < 2) return;
  // One step per drag event, in the direction of the spread since the pinch began.
  float d = Distance(touches);
  // At scale 1 and scaleSpeed 0.02, fingers wider apart than at the start give 1.02; the same
  // distance or less gives 0.98.
  ApplyScale(d > startDist ? defaultScale + scaleSpeed : defaultScale - scaleSpeed);
}

void TouchScalingUI::OnBeginDrag(PointerEvent& e) {
  if (!isScaling) FindInterface::PassDragToParents(node(), FindInterface::Kind::BeginDrag, e);
}

void TouchScalingUI::OnEndDrag(PointerEvent& e) {
  if (!isScaling) FindInterface::PassDragToParents(node(), FindInterface::Kind::EndDrag, e);
}

void TouchScalingUI::OnScroll(PointerEvent& e) {
  if (!isInit || isScaling || e.scroll.y == 0) return;
  center = defaultScale != 0 ? target->anchoredPosition / defaultScale : Vec2{0, 0};
  // With scaleSpeed 0.02, a scroll.y of 1 adds 0.02 * 10 = 0.2, and -1 takes it away.
  ApplyScale(defaultScale + scaleSpeed * kWheelSteps * e.scroll.y);
}

void TouchScalingUI::Update(float) {
  // Lifting one of two fingers does not end the pinch, so the finger left behind neither zooms nor
  // scrolls the parents.
  if (isScaling && Touches().empty()) isScaling = false;
}

}  // namespace hl
