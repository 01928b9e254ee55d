#pragma once
// Keyboard focus for a screen that opts in: Tab and Shift+Tab or the arrow keys move a ring between
// the shown, pressable controls of the topmost layer (an overlay such as a popup, a panel of the
// screen such as its menu, or else the screen itself); Enter or Space presses the focused control,
// and Left / Right move a focused slider. Focus goes into a layer as it opens and back to where it
// was when the layer closes. A press of the pointer puts the ring away until the keyboard is used again.
#include <functional>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"

namespace hl {

class Node;
class Selectable;

class FocusNavigator : public Behaviour {
 public:
  // The layer over the screen that holds the focus now (the game's popups and alerts), or null.
  std::function<Node*()> overlay;
  // Whether a layer that opens takes the focus before the keyboard was used (a player listening to
  // the screen needs it there at once).
  std::function<bool()> focusOnOpen;
  // Told each time the focus moves to another control.
  std::function<void(Selectable&)> onFocusChanged;

  // A panel of the screen that holds the focus while it is shown (the last one added wins).
  void AddLayer(Node* layer);
  // A control that never takes the focus (a tap area covering the whole screen).
  void Skip(Node* control);
  // A part of the screen kept outside its root (a panel shared between screens): its shown controls
  // are the screen's own.
  void AddToScreen(Node* part);

  Selectable* Focused() const;
  // Moves the focus (null puts it away); a control of another layer is refused.
  void SetFocus(Selectable* control);
  // The layer holding the focus now.
  Node* CurrentLayer() const;
  // The focusable controls of the current layer, in focus order: rows from the top, each from the left;
  // a scrolled list's rows all together, where its first row comes.
  std::vector<Selectable*> Controls() const;

  // This frame's keys: run by the event system for the newest enabled navigator, before any
  // behaviour's update, so the keys it uses (EventSystem::UseKey) no longer reach the screen.
  void HandleKeys();
  static FocusNavigator* Active();

  ~FocusNavigator() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate(float dt) override;
  const char* TypeName() const override { return "FocusNavigator"; }

  static constexpr float kRingWidth = 5;  // screen pixels

 private:
  struct Entry {
    Ref<Node> layer;
    Ref<Selectable> saved;  // the focus to give back when the layers above this one close
    bool wantsFocus = false;  // the layer opened with the keyboard in use: focus its first control
  };
  void SyncLayer();
  void Move(int step);
  void Press(Selectable& control);
  void Give(Selectable* control);
  bool IsFocusable(const Selectable* control, Node* layer) const;
  void PlaceRing();

  std::vector<Ref<Node>> layers_;
  std::vector<Ref<Node>> skipped_;
  std::vector<Ref<Node>> parts_;
  std::vector<Entry> stack_;
  Ref<Selectable> focused_;
  Ref<Node> ring_;
};

}  // namespace hl
