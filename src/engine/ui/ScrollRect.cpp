/*
 * Moves a content node inside a viewport from drags, the wheel and leftover speed. Input handlers
 * write the content's anchored position directly; the late update, idle during a drag, then
 * applies the velocity, slows it and eases content that lies past an end back in. Travel limits
 * come from the scroll range: x runs from minus the range to 0, y from 0 to the range.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"

namespace hl {

namespace {
Node* View(const ScrollRect& s) { return s.viewport ? s.viewport : s.node(); }
}  // namespace

Vec2 ScrollRect::ScrollRange() const {
  if (!content) return {0, 0};
  Vec2 view = View(*this)->RectSize();
  Vec2 size = content->RectSize().Scale(content->localScale);
  return {std::max(0.f, size.x - view.x), std::max(0.f, size.y - view.y)};
}

// Content is laid out with its top-left at the viewport's top-left when at the start: a position of
// (0, 0) is the left/top end; moving right is negative x, moving down is positive y.
Vec2 ScrollRect::NormalizedPosition() const {
  if (!content) return {0, 0};
  Vec2 range = ScrollRange();
  Vec2 p = content->anchoredPosition;
  float nx = range.x > 0 ? std::clamp(-p.x / range.x, 0.f, 1.f) : 0.f;
  // Vertical 1 is the top: with a range of 400, y = 100 gives 0.75. Content that cannot move
  // reports left and top.
  float ny = range.y > 0 ? std::clamp(1.f - p.y / range.y, 0.f, 1.f) : 1.f;
  return {nx, ny};
}

void ScrollRect::SetNormalizedPosition(Vec2 n) {
  if (!content) return;
  Vec2 range = ScrollRange();
  if (horizontal) content->anchoredPosition.x = -std::clamp(n.x, 0.f, 1.f) * range.x;
  if (vertical) content->anchoredPosition.y = (1.f - std::clamp(n.y, 0.f, 1.f)) * range.y;
  StopMovement();
  onValueChanged.Invoke(node(), NormalizedPosition());
}

void ScrollRect::OnBeginDrag(PointerEvent&) {
  dragging_ = true;
  velocity = {0, 0};
}

void ScrollRect::OnDrag(PointerEvent& e) {
  if (!content) return;
  float s = node()->WorldTransform().scale.x;
  if (s <= 0) s = 1;
  Vec2 d = e.delta / s;
  Vec2 range = ScrollRange();
  // Rubber band beyond the ends.
  auto move = [](float pos, float delta, float lo, float hi) {
    float next = pos + delta;
    // A step that would end past a limit is cut to 0.4 of itself: at 290 of 300, a drag of 20 ends
    // at 298.
    if (next < lo || next > hi) next = pos + delta * 0.4f;
    return next;
  };
  if (horizontal) content->anchoredPosition.x = move(content->anchoredPosition.x, d.x, -range.x, 0);
  if (vertical) content->anchoredPosition.y = move(content->anchoredPosition.y, d.y, 0, range.y);
  // Each moving event counts as a sixtieth of a second, so 5 units give 300 per second; an event
  // without movement keeps the last speed.
  if (e.delta.x != 0 || e.delta.y != 0) velocity = {horizontal ? d.x * 60 : 0, vertical ? d.y * 60 : 0};
  onValueChanged.Invoke(node(), NormalizedPosition());
}

void ScrollRect::OnEndDrag(PointerEvent&) {
  dragging_ = false;
  if (!inertia) velocity = {0, 0};
}

void ScrollRect::OnScroll(PointerEvent& e) {
  if (!content) return;
  Vec2 range = ScrollRange();
  if (vertical)
    content->anchoredPosition.y = std::clamp(content->anchoredPosition.y - e.scroll.y * scrollSensitivity, 0.f, range.y);
  else if (horizontal)
    content->anchoredPosition.x = std::clamp(content->anchoredPosition.x + e.scroll.y * scrollSensitivity, -range.x, 0.f);
  velocity = {0, 0};
  onValueChanged.Invoke(node(), NormalizedPosition());
}

void ScrollRect::Clamp() {
  Vec2 range = ScrollRange();
  auto spring = [](float& pos, float lo, float hi, float k) {
    if (pos < lo) pos += (lo - pos) * k;
    if (pos > hi) pos -= (pos - hi) * k;
    // Easing alone would only approach the limit, so the last half unit snaps and the content
    // counts as inside.
    if (std::abs(pos - lo) < 0.5f && pos < lo) pos = lo;
    if (std::abs(pos - hi) < 0.5f && pos > hi) pos = hi;
  };
  float k = 0.3f;
  if (horizontal) spring(content->anchoredPosition.x, -range.x, 0, k);
  if (vertical) spring(content->anchoredPosition.y, 0, range.y, k);
}

void ScrollRect::LateUpdate(float dt) {
  if (!content || dragging_) return;
  if (velocity.x != 0 || velocity.y != 0) {
    content->anchoredPosition += velocity * dt;
    // Raising the rate to dt makes the slowdown independent of frame length: at 0.135, 13.5% of
    // the speed is left after one second.
    float decay = std::pow(decelerationRate, dt);
    velocity = velocity * decay;
    if (std::abs(velocity.x) < 1 && std::abs(velocity.y) < 1) velocity = {0, 0};
    onValueChanged.Invoke(node(), NormalizedPosition());
  }
  Vec2 range = ScrollRange();
  bool outside = (horizontal && (content->anchoredPosition.x < -range.x || content->anchoredPosition.x > 0)) ||
                 (vertical && (content->anchoredPosition.y < 0 || content->anchoredPosition.y > range.y));
  if (outside) {
    velocity = {0, 0};
    Clamp();
  }
}

}  // namespace hl
