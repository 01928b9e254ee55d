#pragma once
// The backlog's scroll area: a wheel turned down past the newest entry reports it (the backlog then
// closes), every other wheel and drag scrolls as usual.
#include <functional>

#include "engine/ui/ScrollRect.h"

namespace hl {

class BacklogScrollRect : public ScrollRect {
 public:
  std::function<void()> onWheelPastEnd;

  // At the newest entry (the bottom), or nothing to scroll.
  bool AtEnd() const;
  void ScrollToEnd();
  void OnScroll(PointerEvent& e) override;
  const char* TypeName() const override { return "BacklogScrollRect"; }
};

}  // namespace hl
