/*
 * Turns pointer events into state and signals for buttons, toggles and sliders, and refreshes
 * their looks in the late update. There the sprite and tint are picked from the interactable and
 * pressed states, with disabled winning over pressed. A toggle takes its new state before its
 * group switches the others off, so their listeners already find it on. A slider's pointer
 * position becomes a value, from which the late update places the fill and handle.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace hl {

bool Selectable::IsInteractable() const { return interactable && GroupInteractable(node()); }

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = node()->GetComponent<Image>();
}

void Selectable::OnPointerDown(PointerEvent&) {
  if (IsInteractable()) pressed_ = true;
}

void Selectable::OnPointerUp(PointerEvent&) { pressed_ = false; }

void Selectable::LateUpdate(float) {
  if (!targetGraphic) return;
  bool disabled = !IsInteractable();
  if (disabledSprite) {
    if (disabled && !lookDisabled_) {
      // Saved only on the change to disabled; on a later frame this would store the disabled
      // sprite as the normal one.
      normalSprite_ = targetGraphic->sprite;
      targetGraphic->sprite = disabledSprite;
    } else if (!disabled && lookDisabled_) {
      targetGraphic->sprite = normalSprite_;
    }
  }
  lookDisabled_ = disabled;
  targetGraphic->tint = disabled ? disabledColor : (pressed_ ? pressedColor : normalColor);
}

void Button::OnPointerDown(PointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (IsInteractable()) onPress.Invoke(node());
}

void Button::OnPointerUp(PointerEvent& e) {
  // The base call clears the flag, so it is read first; a button disabled while held still reports
  // its release.
  bool was = pressed_;
  Selectable::OnPointerUp(e);
  if (was) onRelease.Invoke(node());
}

void Button::OnPointerClick(PointerEvent&) { Click(); }

void Button::Click() {
  if (!IsInteractable() || !IsActiveAndEnabled()) return;
  onClick.Invoke(node());
}

void Toggle::Start() {
  if (group) group->Register(this);
  if (graphic) graphic->SetActive(isOn);
  if (group && isOn) group->NotifyOn(this);
}

void Toggle::OnDestroy() {
  // The group holds plain pointers and would otherwise keep one to a destroyed toggle.
  if (group) group->Unregister(this);
}

void Toggle::SetIsOn(bool on, bool notify) {
  if (group && !on && isOn && !group->allowSwitchOff && group->ActiveToggle() == this) {
    // The last toggle of a group that must keep one on stays on.
    return;
  }
  bool changed = isOn != on;
  isOn = on;
  if (graphic) graphic->SetActive(on);
  if (on && group) group->NotifyOn(this);
  if (changed && notify) onValueChanged.Invoke(node(), on, on ? "true" : "false");
}

void Toggle::OnPointerClick(PointerEvent&) {
  if (!IsInteractable()) return;
  SetIsOn(!isOn);
}

void ToggleGroup::Register(Toggle* t) {
  if (std::find(toggles_.begin(), toggles_.end(), t) == toggles_.end()) toggles_.push_back(t);
}

void ToggleGroup::Unregister(Toggle* t) { toggles_.erase(std::remove(toggles_.begin(), toggles_.end(), t), toggles_.end()); }

void ToggleGroup::NotifyOn(Toggle* t) {
  for (Toggle* o : toggles_)
    if (o != t && o->isOn) {
      // Set directly, because SetIsOn could refuse: with allowSwitchOff false it keeps the group's
      // first toggle that is on.
      o->isOn = false;
      if (o->graphic) o->graphic->SetActive(false);
      o->onValueChanged.Invoke(o->node(), false, "false");
    }
}

Toggle* ToggleGroup::ActiveToggle() const {
  for (Toggle* t : toggles_)
    if (t->isOn) return t;
  return nullptr;
}

float Slider::NormalizedValue() const {
  if (maxValue <= minValue) return 0;
  return std::clamp((value - minValue) / (maxValue - minValue), 0.f, 1.f);
}

void Slider::SetValue(float v, bool notify) {
  v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
  if (wholeNumbers) v = std::round(v);
  // Compared after rounding, so moving from 3.2 to 3.4 in whole numbers reports nothing.
  bool changed = v != value;
  value = v;
  if (changed && notify) onValueChanged.Invoke(node(), v, std::to_string(v));
}

void Slider::SetFromPointer(Vec2 p) {
  if (!IsInteractable()) return;
  Rect r = node()->WorldRect();
  if (r.w <= 0) return;
  float t = std::clamp((p.x - r.x) / r.w, 0.f, 1.f);
  // A pointer at 150 on a bar from 100 to 300 gives t = 0.25, so a range of 10 to 20 yields 12.5.
  SetValue(minValue + t * (maxValue - minValue));
}

void Slider::OnPointerDown(PointerEvent& e) {
  Selectable::OnPointerDown(e);
  SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEvent& e) { SetFromPointer(e.position); }

void Slider::LateUpdate(float dt) {
  Selectable::LateUpdate(dt);
  float t = NormalizedValue();
  if (fillRect) {
    fillRect->anchorMin = {0, 0};
    fillRect->anchorMax = {t, 1};
    // With no extra size, the anchors alone stretch the fill over the fraction t of its parent's
    // width.
    fillRect->sizeDelta = {0, 0};
    fillRect->anchoredPosition = {0, 0};
  }
  if (handleRect) {
    handleRect->anchorMin = {t, 0};
    handleRect->anchorMax = {t, 1};
    handleRect->anchoredPosition = {0, 0};
  }
}

}  // namespace hl
