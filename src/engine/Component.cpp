#include "engine/Component.h"

#include "engine/Engine.h"
#include "engine/Node.h"

namespace hl {

bool Component::IsActiveAndEnabled() const {
  return enabled && !destroying_ && node_ && node_->ActiveInHierarchy() && !node_->IsDestroying();
}

void Component::Destroy() {
  if (node_) node_->RemoveComponent(this);
}

Behaviour::~Behaviour() { StopAllRoutines(); }

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  if (!routine.Valid() || IsDestroying()) return {};
  auto state = std::make_shared<RoutineState>();
  state->handle = routine.Release();
  // Like the engines our screens were designed for, a routine runs at once up to its first wait.
  if (Routine::Step(state->handle, FrameTime{})) {
    state->finished = true;
    return RoutineHandle(state);  // already ended: the handle reports it is not running
  }
  routines_.push_back(state);
  return RoutineHandle(state);
}

void Behaviour::StopRoutine(RoutineHandle& handle) {
  auto s = handle.State().lock();
  handle.Clear();
  if (!s) return;
  s->finished = true;
  for (auto it = routines_.begin(); it != routines_.end(); ++it) {
    if (*it == s) {
      routines_.erase(it);
      break;
    }
  }
}

void Behaviour::StopAllRoutines() {
  auto all = std::move(routines_);
  routines_.clear();
  for (auto& s : all) s->finished = true;
}

void Behaviour::StepRoutines(const FrameTime& t) {
  if (routines_.empty()) return;
  // A routine may start or stop others while it runs: step a snapshot.
  auto snapshot = routines_;
  for (auto& s : snapshot) {
    if (s->finished) continue;
    if (Routine::Step(s->handle, t)) {
      s->finished = true;
      for (auto it = routines_.begin(); it != routines_.end(); ++it) {
        if (*it == s) {
          routines_.erase(it);
          break;
        }
      }
    }
    if (IsDestroying()) break;
  }
}

void Behaviour::OnDisable() { StopAllRoutines(); }

}  // namespace hl
