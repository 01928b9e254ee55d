#include "engine/Routine.h"

namespace hl {

bool Routine::Step(Handle h, const FrameTime& t) {
  auto& p = h.promise();
  bool fresh = false;  // a child that has just been awaited starts in the same frame
  for (;;) {
    if (p.child) {
      if (!Step(p.child, fresh ? FrameTime{} : t)) return false;
      p.child.destroy();
      p.child = {};
    } else if (p.wait) {
      if (!p.wait(t)) return false;
      p.wait = nullptr;
    }
    h.resume();
    if (h.done()) return true;
    if (!p.child) return false;  // waiting on a predicate: check again next frame
    fresh = true;
  }
}

RoutineState::~RoutineState() {
  if (handle) handle.destroy();
}

}  // namespace hl
