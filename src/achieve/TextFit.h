#pragma once
// Texts that come from the server (names, conditions) are as long as the writer made them: a label
// shows them whole by taking a smaller font until they fit its box.
#include "engine/Node.h"
#include "engine/ui/Text.h"

namespace hl::TextFit {

// Sets the text and lowers the font size (from `fontSize`, 2 at a time, down to `minSize`) until it
// fits the label's box.
inline void SetFitted(Text* label, const std::string& text, int fontSize, int minSize = 16) {
  if (!label) return;
  label->SetText(text);
  label->style.fontSize = fontSize;
  Vec2 box = label->node()->RectSize();
  if (box.x <= 0 || box.y <= 0) return;
  while (label->style.fontSize > minSize) {
    Vec2 size = label->PreferredSize(box.x);
    if (size.y <= box.y && (label->style.wrap || size.x <= box.x)) break;
    label->style.fontSize -= 2;
  }
}

}  // namespace hl::TextFit
