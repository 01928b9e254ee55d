#pragma once
// Pointer and keyboard input: hit testing in drawing order, press/click/drag/scroll dispatch,
// and the key state behaviours read during their update.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/render/VideoBackend.h"

namespace hl {

class Node;

class EventSystem {
 public:
  void Process(const std::vector<InputEvent>& events);

  // The topmost node under a screen point that catches the pointer (null when none).
  static Node* RaycastTop(Vec2 screenPoint);
  // Every root of every loaded scene (and the persistent one), in drawing order.
  static std::vector<Node*> RootsInDrawingOrder();
  // Whether a node would take the pointer now: active, inside its masks, not under a group that
  // lets touches pass, and not covered at `point` by another catcher.
  static bool IsInteractableAt(Node* node, Vec2 point);

  float dragThreshold = 10;  // screen pixels before a press turns into a drag

  // Keyboard state for this frame.
  static bool GetKeyDown(Key k);
  static bool GetKey(Key k);
  static bool GetKeyUp(Key k);
  // Takes a key pressed this frame away from the behaviours that read it later (the keyboard focus
  // pressing a control with Enter keeps the screen from reading on as well).
  static void UseKey(Key k);
  static const std::string& TextTyped();
  static bool BackspacePressed();
  // Pointer state for this frame: whether the pointer went down, and where it was last seen
  // (screen pixels, y up).
  static bool GetPointerDown();
  // The fingers on a touch screen now (screen pixels, y up), in the order they came down; empty
  // on a desktop.
  static std::vector<Vec2> Touches();
  static Vec2 PointerPosition();
  // The component that takes typed text (an input field); cleared when another press lands elsewhere.
  static void SetFocus(Component* c);
  static Component* Focus();

 private:
  void PointerDown(Vec2 p);
  void PointerMove(Vec2 p);
  void PointerUp(Vec2 p);
  void Wheel(Vec2 p, Vec2 steps);
  void TouchDown(int64_t finger, Vec2 p);
  void TouchMove(int64_t finger, Vec2 p);
  void TouchUp(int64_t finger);
  Ref<Component> pressTarget_;
  Ref<Component> dragTarget_;
  Ref<Node> pressNode_;
  bool pressed_ = false;
  bool dragging_ = false;
  Vec2 pressPos_, lastPos_;
};

}  // namespace hl
