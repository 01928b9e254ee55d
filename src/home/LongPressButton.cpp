/*
 * Times a press frame by frame and reports when it becomes long and when that long press ends.
 * Pointer down starts the timing, Update advances it and watches the pointer's position, and End
 * closes the press.
 */
#include "home/LongPressButton.h"

#include <nlohmann/json.hpp>

#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Node.h"

namespace hl {

HL_REGISTER_COMPONENT(LongPressButton);

void LongPressButton::Configure(const nlohmann::json& j) {
  if (j.contains("longPressTime") && j["longPressTime"].is_number()) longPressTime = j["longPressTime"].get<float>();
  std::vector<NamedHandler> hs;
  if (j.contains("onStartLongPress")) Layout::ReadHandlers(j["onStartLongPress"], hs);
  for (auto& h : hs) onStartLongPress.AddNamed(h);
  hs.clear();
  if (j.contains("onFinishLongPress")) Layout::ReadHandlers(j["onFinishLongPress"], hs);
  for (auto& h : hs) onFinishLongPress.AddNamed(h);
}

void LongPressButton::OnPointerDown(PointerEvent&) {
  timer = 0;
  isPress = false;
  isClick = true;
}

void LongPressButton::OnPointerUp(PointerEvent&) { End(); }

// The finish signal goes out before the flags are cleared, because isPress tells whether there was
// a long press to finish.
void LongPressButton::End() {
  if (isPress) onFinishLongPress.Invoke(node());
  clearStatus();
}

void LongPressButton::clearStatus() {
  timer = 0;
  isClick = false;
  isPress = false;
}

void LongPressButton::Update(float dt) {
  if (!isClick) return;
  // The engine reports no pointer leaving, so the press looks where the pointer is.
  if (!node()->WorldRect().Contains(EventSystem::PointerPosition())) {
    End();
    return;
  }
  // Past this point the long press has been reported, so the start signal fires once per press.
  // With a longPressTime of 0.3 and frames of 0.2 seconds, it fires on the second frame, at 0.4.
  if (isPress) return;
  timer += dt;
  if (timer >= longPressTime) {
    isPress = true;
    onStartLongPress.Invoke(node());
  }
}

void LongPressButton::OnDisable() {
  Behaviour::OnDisable();
  clearStatus();
}

}  // namespace hl
