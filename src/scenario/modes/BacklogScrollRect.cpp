/*
 * Catches a downward wheel at the bottom of the list and hands it to a callback instead of
 * scrolling.
 */
#include "scenario/modes/BacklogScrollRect.h"

#include "engine/Layout.h"

namespace hl {

HL_REGISTER_COMPONENT(BacklogScrollRect);

// Vertical position 0 is the bottom; the small margins absorb rounding.
bool BacklogScrollRect::AtEnd() const { return ScrollRange().y <= 0.5f || NormalizedPosition().y <= 0.001f; }

void BacklogScrollRect::ScrollToEnd() {
  // Movement still under way could carry the view off the end again.
  StopMovement();
  SetNormalizedPosition({NormalizedPosition().x, 0});
}

void BacklogScrollRect::OnScroll(PointerEvent& e) {
  if (e.scroll.y < 0 && AtEnd()) {
    e.used = true;
    if (onWheelPastEnd) onWheelPastEnd();
    return;
  }
  ScrollRect::OnScroll(e);
}

}  // namespace hl
