#include "engine/ui/Text.h"

#include "engine/DrawState.h"
#include "engine/Node.h"

namespace hl {

namespace {
std::function<std::string(const std::string&)>& Localizer() {
  static std::function<std::string(const std::string&)> fn;
  return fn;
}
}  // namespace

void Text::SetLocalizer(std::function<std::string(const std::string& key)> fn) { Localizer() = std::move(fn); }

std::string Text::Localize(const std::string& key) { return Localizer() ? Localizer()(key) : key; }

Vec2 Text::PreferredSize(float maxWidth) const {
  TextMetrics m = TextMeasurer::Measure(text, style, style.wrap ? maxWidth : 0);
  return {m.width, m.height};
}

void Text::Draw(DrawList& list) {
  if (text.empty()) return;
  Node* n = node();
  Color c = style.color;
  c.a *= DrawState::Alpha();
  if (c.a <= 0.001f) return;
  Transform2D t = n->WorldTransform();
  DrawCommand cmd;
  cmd.kind = DrawCommand::Kind::Text;
  cmd.dst = t.Apply(n->LocalRect());
  cmd.clip = list.currentClip;
  cmd.text = text;
  cmd.style = style;
  cmd.style.color = c;
  cmd.style.outlineColor.a *= DrawState::Alpha();
  // Glyphs follow the node's scale so popups that grow in also grow their texts.
  float s = t.scale.y;
  if (s > 0 && s != 1) {
    // Sizes in steps of two: a popup growing in does not open a new face every frame.
    int scaled = static_cast<int>(style.fontSize * s + 0.5f);
    cmd.style.fontSize = std::max(1, scaled - scaled % 2);
    cmd.style.outlineWidth = style.outlineWidth * s;
  }
  if (cmd.dst.w <= 0 || cmd.dst.h <= 0) return;
  list.Add(std::move(cmd));
}

}  // namespace hl
