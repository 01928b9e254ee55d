#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/Component.h"
#include "engine/ui/Signal.h"

namespace hl {

class Text;

// A one-line text box typed into from the desktop keyboard once pressed.
class InputField : public Behaviour {
 public:
  std::string text;
  int characterLimit = 0;  // 0: none (counted in characters, not bytes)
  Text* textComponent = nullptr;
  Text* placeholder = nullptr;
  bool interactable = true;
  Signal<std::string> onValueChanged;
  Signal<std::string> onEndEdit;

  void SetText(const std::string& t);
  bool IsFocused() const;
  bool HandlesPointer() const override { return true; }
  void OnPointerClick(PointerEvent&) override;
  void Update(float dt) override;
  void LateUpdate(float dt) override;
  const char* TypeName() const override { return "InputField"; }
  void Configure(const nlohmann::json& j) override;

 private:
  float caretBlink_ = 0;
};

}  // namespace hl
