#pragma once
// A picture that reports a press held for a while: onStartLongPress once the press has lasted
// longPressTime, onFinishLongPress when that long press ends (released, or the pointer left it).
// A shorter press reports nothing.
#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/ui/Signal.h"

namespace hl {

class LongPressButton : public Behaviour {
 public:
  float longPressTime = 0.3f;
  float timer = 0;
  bool isClick = false;  // a pointer is down on it
  bool isPress = false;  // the current press became a long press
  Signal<> onStartLongPress;
  Signal<> onFinishLongPress;

  // Forgets the current press without reporting anything.
  void clearStatus();

  bool HandlesPointer() const override { return true; }
  void OnPointerDown(PointerEvent&) override;
  void OnPointerUp(PointerEvent&) override;
  void OnPointerExit(PointerEvent&) override { End(); }
  void Update(float dt) override;
  void OnDisable() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "LongPressButton"; }

 private:
  void End();
};

}  // namespace hl
