#pragma once
// Rich-text parsing, fonts and line layout, shared by TextMeasurer and the backend's text drawing
// so that what is measured is exactly what is drawn.
#include <string>
#include <vector>

#include "engine/render/DrawList.h"

typedef struct _TTF_Font TTF_Font;

namespace hl::text {

// A run of visible text with one look (byte offsets into RichText::visible).
struct Span {
  size_t begin = 0, end = 0;
  Color color;
  bool bold = false;
  int size = 32;
  bool emoji = false;  // drawn with the colour emoji face
};
struct RichText {
  std::string visible;
  std::vector<Span> spans;
};
// Tags are applied from their opening to their closing tag (or to the end of the text); anything that
// is not a well-formed tag of the subset, and a closing tag with nothing open, stays visible text.
RichText ParseRichText(const std::string& text, const TextStyle& style);

struct Piece {
  std::string text;
  Color color;
  bool bold = false;
  int size = 32;
  bool emoji = false;
  float x = 0;      // from the line's left edge
  float width = 0;
};
struct Line {
  std::vector<Piece> pieces;
  std::string text;
  float width = 0;
  float top = 0;     // from the block's top edge, y down
  float height = 0;  // advance to the next line (line spacing applied)
  float ascent = 0;  // baseline below the line's top
};
struct Block {
  float width = 0, height = 0;
  std::vector<Line> lines;
};
// Lays out for a box `maxWidth` wide (<= 0 or style.wrap off: only "\n" breaks lines).
Block LayOut(const std::string& text, const TextStyle& style, float maxWidth);

// The face for a size and weight (outline in pixels, 0 for none). A few faces per font file serve
// every size: the least recently used one is moved to the size asked for, so a pointer shows its
// size until two other sizes of the same weight are asked for. Null when no font file could be
// opened (text is then measured by an estimate and not drawn).
TTF_Font* Font(int size, bool bold, int outline = 0);
// How many faces are open (regular and bold together, the emoji face apart).
size_t OpenFaceCount();
int ClampSize(int size);

// The colour emoji face for characters the text face lacks (fonts-noto-color-emoji); null when it
// is not installed. Its pictures come at one fixed size: EmojiScale(size) scales them to a text
// of `size`.
TTF_Font* EmojiFont();
float EmojiScale(int size);
// What stands for a character no face has, so the player sees that something is missing.
inline constexpr const char* kMissingGlyph = "?";

}  // namespace hl::text
