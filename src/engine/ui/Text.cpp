#include "engine/ui/Text.h"

#include <algorithm>
#include <vector>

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

namespace {

bool SameStyle(const TextStyle& a, const TextStyle& b) {
  return a.fontSize == b.fontSize && a.lineSpacing == b.lineSpacing && a.wrap == b.wrap &&
         a.richText == b.richText && a.bold == b.bold && a.outlineWidth == b.outlineWidth;
}

// The room a text takes: its width, and its height from the top of its first line to the foot of
// its letters on the last; the gap a line keeps below its letters for the next may hang out.
Vec2 InkSize(const std::string& text, const TextStyle& style, float width) {
  TextMetrics m = TextMeasurer::Measure(text, style, style.wrap ? width : 0);
  if (m.lines.empty()) return {0, 0};
  float lineGap = TextMeasurer::Measure("X", style, 0).height - static_cast<float>(style.fontSize);
  return {m.width, m.height - std::max(0.f, lineGap)};
}

bool FitsIn(const std::string& text, const TextStyle& style, Vec2 box) {
  Vec2 ink = InkSize(text, style, box.x);
  return ink.x <= box.x + 0.5f && ink.y <= box.y + 0.5f;
}

// Cuts a plain text to the longest start that fits with an ellipsis after it.
std::string CutToFit(const std::string& text, const TextStyle& style, Vec2 box) {
  std::vector<size_t> ends;  // byte offsets after each character
  for (size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && i > 0) ends.push_back(i);
  }
  ends.push_back(text.size());
  static const std::string kEllipsis = "\xE2\x80\xA6";
  size_t low = 0, high = ends.size();  // characters kept
  while (low < high) {
    size_t mid = (low + high + 1) / 2;
    std::string trial = text.substr(0, ends[mid - 1]) + kEllipsis;
    if (FitsIn(trial, style, box)) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  return low == 0 ? kEllipsis : text.substr(0, ends[low - 1]) + kEllipsis;
}

}  // namespace

const Text::Fit& Text::CurrentFit() const {
  const Node* n = node();
  Rect r = n ? n->LocalRect() : Rect{};
  Vec2 box{r.w, r.h};
  if (fit_.text == text && fit_.box.x == box.x && fit_.box.y == box.y && SameStyle(fit_.style, style) &&
      fit_.bestFit == bestFit && fit_.minFontSize == minFontSize) {
    return fit_;
  }
  fit_ = Fit{text, style, box, bestFit, minFontSize, style.fontSize, text};
  if (!bestFit || text.empty() || box.x <= 0 || box.y <= 0 || FitsIn(text, style, box)) return fit_;
  // The largest size that fits, down to the smallest allowed.
  TextStyle trial = style;
  int low = std::min(minFontSize, style.fontSize), high = style.fontSize - 1;
  while (low < high) {
    int mid = (low + high + 1) / 2;
    trial.fontSize = mid;
    if (FitsIn(text, trial, box)) {
      low = mid;
    } else {
      high = mid - 1;
    }
  }
  fit_.fontSize = low;
  trial.fontSize = low;
  // Too long even at the smallest size: cut, so the player sees that there is more. Rich text
  // is left whole, since a cut could fall inside a tag.
  if (!FitsIn(text, trial, box) && !(style.richText && text.find('<') != std::string::npos)) {
    fit_.drawn = CutToFit(text, trial, box);
  }
  return fit_;
}

int Text::FittedFontSize() const { return bestFit ? CurrentFit().fontSize : style.fontSize; }

const std::string& Text::DrawnText() const { return bestFit ? CurrentFit().drawn : text; }

Vec2 Text::DrawnSize() const {
  TextStyle drawn = style;
  drawn.fontSize = FittedFontSize();
  const Node* n = node();
  return InkSize(DrawnText(), drawn, n ? n->LocalRect().w : 0);
}

bool Text::Overflows() const {
  if (text.empty() || !node()) return false;
  Rect r = node()->LocalRect();
  Vec2 size = DrawnSize();
  return size.x > r.w + 0.5f || size.y > r.h + 0.5f;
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
  cmd.text = DrawnText();
  cmd.style = style;
  cmd.style.fontSize = FittedFontSize();
  cmd.style.color = c;
  cmd.style.outlineColor.a *= DrawState::Alpha();
  // Glyphs follow the node's scale so popups that grow in also grow their texts.
  float s = t.scale.y;
  if (s > 0 && s != 1) {
    // Sizes in steps of two: a popup growing in does not open a new face every frame.
    int scaled = static_cast<int>(cmd.style.fontSize * s + 0.5f);
    cmd.style.fontSize = std::max(1, scaled - scaled % 2);
    cmd.style.outlineWidth = style.outlineWidth * s;
  }
  if (cmd.dst.w <= 0 || cmd.dst.h <= 0) return;
  list.Add(std::move(cmd));
}

}  // namespace hl
