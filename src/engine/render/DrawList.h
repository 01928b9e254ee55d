#pragma once
// A frame's drawing as a flat list of commands in screen pixels (y up from the bottom-left),
// built by walking the node tree. Backends draw it; comparing its hash tells whether anything changed.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/Texture.h"

namespace hl {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct TextStyle {
  int fontSize = 32;
  Color color = Color::Black();
  TextAnchor alignment = TextAnchor::UpperLeft;
  float lineSpacing = 1.0f;
  bool wrap = true;        // wrap at the rect's width (CJK-aware line breaking)
  bool richText = true;    // <color=#rrggbb>...</color>, <b>, <size=N>
  bool bold = false;
  Color outlineColor = Color::Clear();  // a thin outline keeps text readable on any background
  float outlineWidth = 0;
};

// How a partly filled quad shows its fraction: a strip from the left, or a wedge turning about the
// centre (round gauges) from one side, clockwise or not.
enum class FillMethod : uint8_t { Horizontal, Radial360 };
enum class FillOrigin : uint8_t { Bottom, Right, Top, Left };

struct DrawCommand {
  enum class Kind { Quad, Text } kind = Kind::Quad;
  Rect dst;                 // screen pixels
  Rect clip{0, 0, 0, 0};    // w == 0: no clip
  Color color = Color::White();
  float rotation = 0;       // degrees around the dst centre
  // Quad
  std::shared_ptr<Texture> texture;  // null: a plain filled rectangle
  Rect src;                 // texture pixels (from the bottom-left)
  float borderL = 0, borderB = 0, borderR = 0, borderT = 0;  // nine-slice, in texture pixels
  float borderScale = 1;    // screen pixels per border pixel
  bool greyscale = false;
  float fillAmount = 1;     // 0..1, the fraction shown
  FillMethod fillMethod = FillMethod::Horizontal;
  FillOrigin fillOrigin = FillOrigin::Top;  // Radial360: where the wedge starts
  bool fillClockwise = true;                // Radial360: which way it grows
  // Text
  std::string text;
  TextStyle style;
};

class DrawList {
 public:
  std::vector<DrawCommand> commands;
  Color clearColor = Color::Black();
  void Clear() { commands.clear(); }
  DrawCommand& Add(DrawCommand c) {
    commands.push_back(std::move(c));
    return commands.back();
  }
  // Changes when anything visible changes (texture identities and revisions included).
  uint64_t Hash() const;
  // The screen areas where `next` differs from this list (both screens' pixels, y up), when the two
  // lists hold the same commands in the same order and only some of them changed; false when the
  // whole screen must be drawn again (commands added, removed or reordered, the clear colour changed).
  // Changes far apart stay apart (two characters walking at either side of a room cost their own
  // pixels, not the room between them); overlapping or near ones are joined, at most kMaxDamageRects.
  bool DamageTo(const DrawList& next, std::vector<Rect>& damage) const;
  static constexpr size_t kMaxDamageRects = 8;
  // The clip rect the tree walk is currently inside (rect masks).
  Rect currentClip{0, 0, 0, 0};
};

// The part of `dst` a radial fill of `amount` (0..1) shows, as a fan: the centre first, then points on
// the rect's edge in the order the wedge sweeps them (each pair of neighbours on one edge, so the
// triangles centre-p[i]-p[i+1] cover the wedge exactly). Angles are taken in the rect's own square
// space, so an eighth always reaches a corner. Empty for an amount of 0 or less, or an empty rect.
std::vector<Vec2> RadialFillFan(const Rect& dst, float amount, FillOrigin origin, bool clockwise);

// Text layout and measuring; implemented by the render backend's font code (SDL_ttf + ICU).
struct TextLine {
  std::string text;   // plain text of the line (rich-text tags removed)
  float width = 0;
};
struct TextMetrics {
  float width = 0, height = 0;
  std::vector<TextLine> lines;
};
class TextMeasurer {
 public:
  // Lays out `text` for a box `maxWidth` wide (wrap off or maxWidth <= 0: no wrapping).
  static TextMetrics Measure(const std::string& text, const TextStyle& style, float maxWidth);
  // Removes the rich-text tags, leaving the visible text.
  static std::string StripTags(const std::string& text);
};

}  // namespace hl
