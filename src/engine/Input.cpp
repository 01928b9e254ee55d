/*
 * Turns a frame's input events into calls on components and into key and touch state that other
 * code can poll. Process takes the events in order; a press or wheel step goes through RaycastTop
 * to the last drawn node that catches the point, and FindUp climbs from there to the nearest
 * component that handles it. A press fixes its targets, so later moves go to the drag target
 * chosen then, wherever the pointer is. The polling functions read one shared state and answer for
 * the latest Process call.
 */
#include "engine/Input.h"

#include <algorithm>
#include <set>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FocusNavigator.h"

namespace hl {

namespace {
// down, up, typed, backspace and pointerDown describe one Process call and are emptied at the
// start of the next; held, focus, pointer and touches carry over.
struct KeyState {
  std::set<Key> down, held, up;
  std::string typed;
  bool backspace = false;
  Ref<Component> focus;
  bool pointerDown = false;  // the pointer went down this frame
  Vec2 pointer;              // where it was last seen
  std::vector<std::pair<int64_t, Vec2>> touches;  // finger id and place, in the order they came down
};
KeyState& Keys() {
  static KeyState k;
  return k;
}

int SortOrder(const Node* root) {
  if (auto* c = root->GetComponent<Canvas>()) return c->sortingOrder;
  return 0;
}

// Walks the tree in drawing order, remembering the last node that catches the point.
void HitWalk(Node* n, Vec2 p, Rect clip, bool hasClip, Node*& hit) {
  if (!n->ActiveSelf() || n->IsDestroying()) return;
  // Such a group takes its whole subtree out of the walk, not only its own node.
  if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled && !g->blocksRaycasts) return;
  Rect r = n->WorldRect();
  bool inside = r.Contains(p) && (!hasClip || clip.Contains(p));
  if (inside) {
    bool catches = false;
    for (auto& c : n->Components())
      if (c->enabled && !c->IsDestroying() && c->IsRaycastTarget()) catches = true;
    // One component is enough to catch the point, but each enabled component of the node can still
    // refuse it through its filter.
    if (catches) {
      for (auto& c : n->Components())
        if (c->enabled && !c->IsDestroying() && !c->RaycastFilter(p)) catches = false;
    }
    if (catches) hit = n;
  }
  // The mask narrows the clip for descendants only; the node itself was tested against its
  // ancestors' masks. Children are walked even when the point is outside this node, so without a
  // mask a child that sticks out can still be hit.
  if (n->GetComponent<RectMask2D>()) {
    clip = hasClip ? clip.Intersect(r) : r;
    hasClip = true;
  }
  for (auto& ch : n->Children()) HitWalk(ch.get(), p, clip, hasClip, hit);
}

// The search begins at the node itself, so a press on a label inside a button finds the button
// when the label does not handle it.
template <class Pred>
Component* FindUp(Node* node, Pred pred) {
  for (Node* n = node; n; n = n->Parent())
    for (auto& c : n->Components())
      if (c->enabled && !c->IsDestroying() && pred(*c)) return c.get();
  return nullptr;
}
}  // namespace

std::vector<Node*> EventSystem::RootsInDrawingOrder() {
  std::vector<Node*> roots;
  for (Scene* s : SceneManager::AllScenesForDrawing())
    for (auto& r : s->Roots())
      if (!r->IsDestroying()) roots.push_back(r.get());
  // A root without a Canvas sorts as 0, and the stable sort keeps roots of equal order in scene
  // order, so drawing and hit testing agree on what is on top.
  std::stable_sort(roots.begin(), roots.end(), [](Node* a, Node* b) { return SortOrder(a) < SortOrder(b); });
  return roots;
}

Node* EventSystem::RaycastTop(Vec2 p) {
  Node* hit = nullptr;
  for (Node* r : RootsInDrawingOrder()) HitWalk(r, p, {}, false, hit);
  return hit;
}

// The hit may be the node or a descendant of it; anything else that catches the point above them
// makes the answer false.
bool EventSystem::IsInteractableAt(Node* node, Vec2 point) {
  Node* top = RaycastTop(point);
  for (Node* n = top; n; n = n->Parent())
    if (n == node) return true;
  return false;
}

void EventSystem::Process(const std::vector<InputEvent>& events) {
  auto& k = Keys();
  k.down.clear();
  k.up.clear();
  k.typed.clear();
  k.backspace = false;
  k.pointerDown = false;
  for (auto& e : events) {
    switch (e.type) {
      case InputEvent::Type::PointerDown:
        k.pointerDown = true;
        k.pointer = e.position;
        PointerDown(e.position);
        break;
      case InputEvent::Type::PointerMove:
        k.pointer = e.position;
        PointerMove(e.position);
        break;
      case InputEvent::Type::PointerUp:
        k.pointer = e.position;
        PointerUp(e.position);
        break;
      case InputEvent::Type::Wheel: Wheel(e.position, e.wheel); break;
      case InputEvent::Type::KeyDown:
        // A repeat is no new press, yet it still sets the backspace flag below, so a held key goes
        // on deleting.
        if (!e.repeat) k.down.insert(e.key);
        k.held.insert(e.key);
        if (e.key == Key::Backspace) k.backspace = true;
        break;
      case InputEvent::Type::KeyUp:
        k.held.erase(e.key);
        k.up.insert(e.key);
        break;
      case InputEvent::Type::TextInput: k.typed += e.text; break;
      case InputEvent::Type::TouchDown: TouchDown(e.finger, e.position); break;
      case InputEvent::Type::TouchMove: TouchMove(e.finger, e.position); break;
      case InputEvent::Type::TouchUp: TouchUp(e.finger); break;
      default: break;
    }
  }
  // The keyboard focus takes its keys before any behaviour reads them.
  if (FocusNavigator* focus = FocusNavigator::Active()) focus->HandleKeys();
}

void EventSystem::PointerDown(Vec2 p) {
  pressed_ = true;
  dragging_ = false;
  pressPos_ = lastPos_ = p;
  Node* hit = RaycastTop(p);
  pressNode_ = hit;
  Component* target = hit ? FindUp(hit, [](Component& c) { return c.HandlesPointer(); }) : nullptr;
  Component* drag = hit ? FindUp(hit, [](Component& c) { return c.HandlesDrag(); }) : nullptr;
  pressTarget_ = target;
  dragTarget_ = drag;
  // The old focus goes before the target hears of the press, so a target that calls SetFocus in
  // OnPointerDown keeps it.
  if (Keys().focus && Keys().focus.get() != target) Keys().focus.reset();
  PointerEvent ev{p, p, {0, 0}, {0, 0}, 0, false};
  if (target) target->OnPointerDown(ev);
  // A slider takes the press and the drag at once.
  if (drag && drag == target && drag->HandlesPointer() && !drag->HandlesScroll()) {
    dragging_ = true;
    drag->OnBeginDrag(ev);
  }
}

void EventSystem::PointerMove(Vec2 p) {
  Vec2 delta = p - lastPos_;
  lastPos_ = p;
  if (!pressed_) return;
  PointerEvent ev{p, pressPos_, delta, {0, 0}, 0, false};
  // Until the pointer is dragThreshold away from the press point, moves are swallowed and the
  // press can still become a click. The move that crosses it sends both OnBeginDrag and OnDrag.
  if (!dragging_ && dragTarget_ && (p - pressPos_).Length() >= dragThreshold) {
    dragging_ = true;
    dragTarget_->OnBeginDrag(ev);
    // A drag cancels the press of a button under it.
    if (pressTarget_ && pressTarget_.get() != dragTarget_.get()) {
      pressTarget_->OnPointerUp(ev);
      pressTarget_.reset();
    }
  }
  if (dragging_ && dragTarget_) dragTarget_->OnDrag(ev);
}

void EventSystem::PointerUp(Vec2 p) {
  if (!pressed_) return;
  // The release point counts as a last move while pressed_ is still true: a jump past the
  // threshold starts the drag here and may cancel the press, which is why the target is read only
  // afterwards.
  PointerMove(p);
  pressed_ = false;
  PointerEvent ev{p, pressPos_, {0, 0}, {0, 0}, 0, false};
  Component* target = pressTarget_.get();
  bool wasDragging = dragging_;
  if (dragging_ && dragTarget_) dragTarget_->OnEndDrag(ev);
  dragging_ = false;
  if (target) {
    target->OnPointerUp(ev);
    // A click needs the release over the pressed control, and no drag of that same control.
    bool overIt = false;
    if (Node* hit = RaycastTop(p))
      for (Node* n = hit; n; n = n->Parent())
        if (n == target->node()) overIt = true;
    if (overIt && !(wasDragging && dragTarget_.get() == target) && pressTarget_) target->OnPointerClick(ev);
  }
  pressTarget_.reset();
  dragTarget_.reset();
  pressNode_.reset();
}

void EventSystem::Wheel(Vec2 p, Vec2 steps) {
  Node* hit = RaycastTop(p);
  if (!hit) return;
  Component* target = FindUp(hit, [](Component& c) { return c.HandlesScroll(); });
  PointerEvent ev{p, p, {0, 0}, steps, 0, false};
  if (target) target->OnScroll(ev);
}

void EventSystem::TouchDown(int64_t finger, Vec2 p) {
  auto& touches = Keys().touches;
  // Removing an entry left under the same id keeps ids unique and puts the finger last in order.
  TouchUp(finger);
  touches.emplace_back(finger, p);
  if (touches.size() < 2) return;  // the first finger is the pointer
  // A further finger presses what lies under it, as its own pointer would: a pinch starts there.
  Node* hit = RaycastTop(p);
  Component* target = hit ? FindUp(hit, [](Component& c) { return c.HandlesPointer() && c.HandlesDrag(); }) : nullptr;
  PointerEvent ev{p, p, {0, 0}, {0, 0}, 0, false};
  if (target) target->OnPointerDown(ev);
}

void EventSystem::TouchMove(int64_t finger, Vec2 p) {
  auto& touches = Keys().touches;
  for (auto& [id, at] : touches) {
    if (id != finger) continue;
    Vec2 delta = p - at;
    at = p;
    // The pointer's own moves drag already; another finger's moves drag the pinch as well, so a
    // pinch made by moving only the second finger still changes the scale.
    if (touches.size() >= 2 && touches.front().first != finger && pressed_ && dragTarget_) {
      PointerEvent ev{p, pressPos_, delta, {0, 0}, 0, false};
      // A further finger starts the drag at its first move, without waiting for the threshold.
      if (!dragging_) {
        dragging_ = true;
        dragTarget_->OnBeginDrag(ev);
      }
      dragTarget_->OnDrag(ev);
    }
  }
}

void EventSystem::TouchUp(int64_t finger) {
  auto& touches = Keys().touches;
  touches.erase(std::remove_if(touches.begin(), touches.end(), [&](const auto& t) { return t.first == finger; }),
                touches.end());
}

std::vector<Vec2> EventSystem::Touches() {
  std::vector<Vec2> out;
  for (const auto& [id, at] : Keys().touches) out.push_back(at);
  return out;
}

bool EventSystem::GetKeyDown(Key k) { return Keys().down.count(k) > 0; }
bool EventSystem::GetKey(Key k) { return Keys().held.count(k) > 0; }
bool EventSystem::GetKeyUp(Key k) { return Keys().up.count(k) > 0; }
// Only the press is taken: GetKeyDown turns false for later readers this frame, while GetKey still
// reports the key as held.
void EventSystem::UseKey(Key k) { Keys().down.erase(k); }
// The reference is to the shared state, whose text the next Process call clears; copy it to keep
// it.
const std::string& EventSystem::TextTyped() { return Keys().typed; }
bool EventSystem::BackspacePressed() { return Keys().backspace; }
bool EventSystem::GetPointerDown() { return Keys().pointerDown; }
Vec2 EventSystem::PointerPosition() { return Keys().pointer; }
void EventSystem::SetFocus(Component* c) { Keys().focus = c; }
Component* EventSystem::Focus() { return Keys().focus.get(); }

}  // namespace hl
