/*
 * Edits a line of text while the field holds the event system's focus. A click takes the focus and
 * turns on text input; Update then applies the frame's typing through SetText, and Return gives
 * both up. LateUpdate copies the result to the visible text, so the caret never enters the stored
 * value.
 */
#include "engine/ui/InputField.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Node.h"
#include "engine/ui/Text.h"

namespace hl {

namespace {
// Number of UTF-8 characters.
size_t CharCount(const std::string& s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}
void PopLastChar(std::string& s) {
  while (!s.empty()) {
    unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    // Continuation bytes are dropped until a lead byte goes too: a two-byte character takes two
    // passes.
    if ((c & 0xC0) != 0x80) break;
  }
}
}  // namespace

bool InputField::IsFocused() const { return EventSystem::Focus() == this; }

void InputField::SetText(const std::string& t) {
  std::string v = t;
  if (characterLimit > 0)
    while (CharCount(v) > static_cast<size_t>(characterLimit)) PopLastChar(v);
  // Compared after trimming, so typing past the limit of a full field raises no signal.
  if (v == text) return;
  text = v;
  onValueChanged.Invoke(node(), text, text);
}

void InputField::OnPointerClick(PointerEvent&) {
  if (!interactable) return;
  EventSystem::SetFocus(this);
  if (auto* v = Engine::Get().Video()) v->SetTextInput(true);
}

void InputField::Update(float dt) {
  if (!IsFocused()) return;
  caretBlink_ += dt;
  std::string next = text;
  if (EventSystem::BackspacePressed()) PopLastChar(next);
  next += EventSystem::TextTyped();
  // Keep only one line: the desktop's text input never sends newlines, but pasted text might.
  for (auto& c : next)
    if (c == '\n' || c == '\r') c = ' ';
  if (next != text) SetText(next);
  if (EventSystem::GetKeyDown(Key::Return)) {
    EventSystem::SetFocus(nullptr);
    if (auto* v = Engine::Get().Video()) v->SetTextInput(false);
    // Sent after the focus is cleared, so a handler may focus another field without that being
    // undone.
    onEndEdit.Invoke(node(), text, text);
  }
}

void InputField::LateUpdate(float) {
  if (textComponent) {
    // Shown for half a second, then hidden for half a second.
    bool caret = IsFocused() && static_cast<int>(caretBlink_ * 2) % 2 == 0;
    textComponent->text = text + (caret ? "|" : "");
  }
  if (placeholder) placeholder->node()->SetActive(text.empty() && !IsFocused());
}

}  // namespace hl
