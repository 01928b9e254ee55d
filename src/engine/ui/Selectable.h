#pragma once
#include <nlohmann/json_fwd.hpp>
// Controls: buttons, toggles with their groups, sliders.
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Texture.h"
#include "engine/ui/Signal.h"

namespace hl {

class Image;

// A control the pointer can press; looks change with its state through its target picture.
class Selectable : public Behaviour {
 public:
  bool interactable = true;
  Image* targetGraphic = nullptr;  // defaults to the Image on the same node
  Color normalColor = Color::White();
  Color pressedColor{0.85f, 0.85f, 0.85f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.8f};
  std::shared_ptr<Sprite> disabledSprite;  // shown instead of the normal one while not interactable

  bool IsInteractable() const;  // its own flag and its groups'
  bool IsPressed() const { return pressed_; }
  bool HandlesPointer() const override { return true; }
  void OnPointerDown(PointerEvent&) override;
  void OnPointerUp(PointerEvent&) override;
  void Awake() override;
  void LateUpdate(float) override;

 protected:
  bool pressed_ = false;
  std::shared_ptr<Sprite> normalSprite_;
  bool lookDisabled_ = false;
};

class Button : public Selectable {
 public:
  Signal<> onClick;
  // Press-and-hold reports (a control that reports press start and press end).
  Signal<> onPress;
  Signal<> onRelease;
  void OnPointerClick(PointerEvent&) override;
  void OnPointerDown(PointerEvent&) override;
  void OnPointerUp(PointerEvent&) override;
  // Runs the click as if the player had tapped it (when interactable).
  void Click();
  const char* TypeName() const override { return "Button"; }
  void Configure(const nlohmann::json& j) override;
};

class ToggleGroup;

class Toggle : public Selectable {
 public:
  bool isOn = false;
  Node* graphic = nullptr;  // shown while on
  ToggleGroup* group = nullptr;
  Signal<bool> onValueChanged;
  void SetIsOn(bool on, bool notify = true);
  void OnPointerClick(PointerEvent&) override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "Toggle"; }
  void Configure(const nlohmann::json& j) override;
};

// At most one toggle of the group is on; with allowSwitchOff false, one always is.
class ToggleGroup : public Component {
 public:
  bool allowSwitchOff = false;
  void Register(Toggle* t);
  void Unregister(Toggle* t);
  void NotifyOn(Toggle* t);
  Toggle* ActiveToggle() const;
  const std::vector<Toggle*>& Toggles() const { return toggles_; }
  const char* TypeName() const override { return "ToggleGroup"; }
  void Configure(const nlohmann::json& j) override;

 private:
  std::vector<Toggle*> toggles_;
};

class Slider : public Selectable {
 public:
  float minValue = 0, maxValue = 1;
  float value = 0;
  bool wholeNumbers = false;
  Node* fillRect = nullptr;    // stretched from the left to the value
  Node* handleRect = nullptr;  // placed at the value
  Signal<float> onValueChanged;
  void SetValue(float v, bool notify = true);
  float NormalizedValue() const;
  bool HandlesDrag() const override { return interactable; }
  void OnPointerDown(PointerEvent&) override;
  void OnBeginDrag(PointerEvent&) override {}
  void OnDrag(PointerEvent&) override;
  void LateUpdate(float dt) override;
  const char* TypeName() const override { return "Slider"; }
  void Configure(const nlohmann::json& j) override;

 private:
  void SetFromPointer(Vec2 p);
};

}  // namespace hl
