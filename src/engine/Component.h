#pragma once
// Components attach behaviour or looks to a node. Behaviours get start/update/destroy calls,
// own their routines and tweens, and publish handlers that layout documents bind by name.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Routine.h"

#include <nlohmann/json_fwd.hpp>

namespace hl {

class Node;
class DrawList;

struct PointerEvent {
  Vec2 position;       // canvas units
  Vec2 pressPosition;  // where the press began
  Vec2 delta;          // movement since the last event
  Vec2 scroll;         // wheel steps (y > 0: up)
  int pointerId = 0;
  bool used = false;
};

class Component : public Object {
 public:
  ~Component() override = default;
  Node* GetNode() const { return node_; }
  Node* node() const { return node_; }
  bool enabled = true;
  bool IsActiveAndEnabled() const;
  bool IsDestroying() const { return destroying_; }
  void Destroy();  // removes the component at the end of the frame

  // Life calls, made by the engine.
  virtual void Awake() {}
  virtual void Start() {}
  virtual void Update(float /*dt*/) {}
  virtual void LateUpdate(float /*dt*/) {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Called when the node (or an ancestor) is marked for destruction, while its whole subtree still exists.
  virtual void OnBeforeDestroy() {}

  // Drawing: graphics add their quads and texts to the draw list.
  virtual void Draw(DrawList& /*list*/) {}
  // Hit testing: a graphic that catches the pointer.
  virtual bool IsRaycastTarget() const { return false; }

  // Pointer handlers; a component that answers true from HandlesPointer receives them.
  virtual bool HandlesPointer() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  virtual bool HandlesScroll() const { return false; }
  virtual void OnPointerDown(PointerEvent&) {}
  virtual void OnPointerUp(PointerEvent&) {}
  virtual void OnPointerClick(PointerEvent&) {}
  virtual void OnPointerEnter(PointerEvent&) {}
  virtual void OnPointerExit(PointerEvent&) {}
  virtual void OnBeginDrag(PointerEvent&) {}
  virtual void OnDrag(PointerEvent&) {}
  virtual void OnEndDrag(PointerEvent&) {}
  virtual void OnScroll(PointerEvent&) {}

  // Layout documents configure components from their JSON fields (see Layout.h). References to
  // other nodes are paths relative to this component's node; the whole document exists by then.
  virtual void Configure(const nlohmann::json& /*fields*/) {}
  virtual const char* TypeName() const { return "Component"; }
  // Hit-test filter for pictures that take touches only on some pixels.
  virtual bool RaycastFilter(Vec2 /*screenPoint*/) const { return true; }

  // Engine internals.
  void AttachInternal(Node* n) { node_ = n; }
  bool startPending = true;
  bool startQueued = false;  // in the engine's queue of pending starts
  bool awakeDone = false;
  bool enabledSeen = false;  // OnEnable was called and not yet matched by OnDisable
  void MarkDestroying() { destroying_ = true; }

 private:
  Node* node_ = nullptr;
  bool destroying_ = false;
};

using Handler = std::function<void(const std::string& arg)>;

class Behaviour : public Component {
 public:
  ~Behaviour() override;

  // Resumable routines, stepped once per frame while the node is active; stopped with the behaviour.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();
  bool HasRoutines() const { return !routines_.empty(); }

  // Handlers that layout documents bind by name (buttons' "onClick", toggles' "onValueChanged"...).
  void RegisterHandler(const std::string& handlerName, Handler fn) { handlers_[handlerName] = std::move(fn); }
  void RegisterHandler(const std::string& handlerName, std::function<void()> fn) {
    handlers_[handlerName] = [f = std::move(fn)](const std::string&) { f(); };
  }
  const Handler* FindHandler(const std::string& handlerName) const {
    auto it = handlers_.find(handlerName);
    return it == handlers_.end() ? nullptr : &it->second;
  }
  const std::map<std::string, Handler>& Handlers() const { return handlers_; }

  // Engine internals.
  void StepRoutines(const FrameTime& t);
  void OnDisable() override;

 private:
  std::vector<std::shared_ptr<RoutineState>> routines_;
  std::map<std::string, Handler> handlers_;
};

}  // namespace hl
