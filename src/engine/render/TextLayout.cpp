#include "engine/render/TextLayout.h"

#include <SDL_ttf.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <unordered_map>

namespace hl::text {

namespace {

constexpr float kFitSlack = 0.01f;  // widths are whole pixels; this only absorbs float noise

// ---- UTF-8 ---------------------------------------------------------------------------------------

// Decodes one code point at `i`; false for a malformed sequence.
bool DecodeUtf8(std::string_view s, size_t i, uint32_t& cp, size_t& len) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) { cp = c; len = 1; return true; }
  size_t n;
  uint32_t min;
  if ((c & 0xE0) == 0xC0) { n = 2; cp = c & 0x1F; min = 0x80; }
  else if ((c & 0xF0) == 0xE0) { n = 3; cp = c & 0x0F; min = 0x800; }
  else if ((c & 0xF8) == 0xF0) { n = 4; cp = c & 0x07; min = 0x10000; }
  else return false;
  if (i + n > s.size()) return false;
  for (size_t k = 1; k < n; ++k) {
    if ((b(i + k) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (b(i + k) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  len = n;
  return true;
}

// Malformed bytes become U+FFFD, so every later step can trust the encoding.
std::string ValidUtf8(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    uint32_t cp;
    size_t len;
    if (DecodeUtf8(s, i, cp, len)) {
      out.append(s, i, len);
      i += len;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

bool IsWide(uint32_t cp) {
  return (cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
         (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
         (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD);
}

// ---- fonts ---------------------------------------------------------------------------------------

struct FontFile {
  std::string path;
  long index = 0;
};

class FontLibrary {
 public:
  static FontLibrary& Get() {
    static FontLibrary library;
    return library;
  }
  ~FontLibrary() {
    for (const Face& face : faces_)
      if (face.font) TTF_CloseFont(face.font);
    if (emoji_) TTF_CloseFont(emoji_);
    if (started_) TTF_Quit();
  }

  TTF_Font* Font(int size, bool bold, int outline) {
    if (!Start()) return nullptr;
    const bool boldFile = bold && !bold_.path.empty();
    const Key key{size, boldFile, outline};
    ++uses_;
    Face* spare = nullptr;  // the file's least recently used face
    int ofFile = 0;
    for (Face& face : faces_) {
      if (face.key.boldFile != boldFile) continue;
      if (face.key == key) {
        face.lastUse = uses_;
        return face.font;
      }
      ++ofFile;
      if (!spare || face.lastUse < spare->lastUse) spare = &face;
    }
    // A face of a large font file holds megabytes whatever its size, while moving one to another
    // size costs a microsecond (and its cached glyphs): a few faces per file serve every size.
    if (ofFile >= kFacesPerFile && spare && spare->font) {
      if (spare->key.size != size) TTF_SetFontSize(spare->font, size);
      if (spare->key.outline != outline) TTF_SetFontOutline(spare->font, outline);
      spare->key = key;
      spare->lastUse = uses_;
      return spare->font;
    }
    const FontFile& file = boldFile ? bold_ : regular_;
    bool& failed = openFailed_[boldFile ? 1 : 0];
    if (failed) return nullptr;  // told once; not tried again on every text
    TTF_Font* font = TTF_OpenFontIndex(file.path.c_str(), size, file.index);
    if (!font) {
      std::fprintf(stderr, "heartline: cannot open font %s: %s\n", file.path.c_str(), TTF_GetError());
      failed = true;
      return nullptr;
    }
    if (outline > 0) TTF_SetFontOutline(font, outline);
    faces_.push_back({font, key, uses_});
    return font;
  }
  size_t OpenFaces() const { return faces_.size(); }

 private:
  bool Start() {
    if (tried_) return ready_;
    tried_ = true;
    if (!TTF_WasInit()) {
      if (TTF_Init() != 0) {
        std::fprintf(stderr, "heartline: TTF_Init: %s\n", TTF_GetError());
        return false;
      }
      started_ = true;
    }
    regular_ = Locate("Regular");
    bold_ = Locate("Bold");
    ready_ = !regular_.path.empty();
    if (!ready_) std::fprintf(stderr, "heartline: no CJK font found (install fonts-noto-cjk); texts are not drawn\n");
    return ready_;
  }

  // Noto Sans CJK is a collection; pick its Japanese face (glyph shapes differ between the CJK locales).
  static FontFile Locate(const char* weight) {
    std::vector<std::string> candidates;
    if (const char* dir = std::getenv("HL_FONT_DIR")) candidates.push_back(std::string(dir) + "/NotoSansCJK-" + weight + ".ttc");
    candidates.push_back(std::string("/usr/share/fonts/opentype/noto/NotoSansCJK-") + weight + ".ttc");
    candidates.push_back(std::string("/usr/share/fonts/noto-cjk/NotoSansCJK-") + weight + ".ttc");
    for (const std::string& path : candidates) {
      for (long index = 0; index < 10; ++index) {
        TTF_Font* probe = TTF_OpenFontIndex(path.c_str(), 12, index);
        if (!probe) break;
        const char* family = TTF_FontFaceFamilyName(probe);
        bool japanese = family && std::strstr(family, "CJK JP") && !std::strstr(family, "Mono");
        TTF_CloseFont(probe);
        if (japanese) return {path, index};
      }
    }
    return {};
  }

 public:
  TTF_Font* Emoji() {
    if (emojiTried_) return emoji_;
    emojiTried_ = true;
    if (!Start()) return nullptr;
    std::vector<std::string> candidates;
    if (const char* dir = std::getenv("HL_FONT_DIR")) candidates.push_back(std::string(dir) + "/NotoColorEmoji.ttf");
    candidates.push_back("/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
    for (const std::string& path : candidates) {
      // A bitmap face: whatever size is asked, its one strike is what it draws.
      emoji_ = TTF_OpenFont(path.c_str(), 109);
      if (emoji_) break;
    }
    return emoji_;
  }

 private:
  struct Key {
    int size;
    bool boldFile;
    int outline;
    bool operator==(const Key&) const = default;
  };
  struct Face {
    TTF_Font* font;
    Key key;
    uint64_t lastUse;
  };
  static constexpr int kFacesPerFile = 3;
  std::vector<Face> faces_;
  uint64_t uses_ = 0;
  FontFile regular_, bold_;
  TTF_Font* emoji_ = nullptr;
  bool tried_ = false, ready_ = false, started_ = false, emojiTried_ = false;
  bool openFailed_[2] = {false, false};
};

struct FontMetrics {
  float lineSkip, ascent;
};

FontMetrics MetricsOf(int size, bool bold) {
  if (TTF_Font* f = Font(size, bold)) return {static_cast<float>(TTF_FontLineSkip(f)), static_cast<float>(TTF_FontAscent(f))};
  return {std::round(size * 1.45f), std::round(size * 1.16f)};
}

float PieceWidth(std::string_view s, int size, bool bold, bool emoji = false) {
  if (s.empty()) return 0;
  std::string z(s);
  if (emoji) {
    int w = 0, h = 0;
    TTF_Font* f = EmojiFont();
    return f && TTF_SizeUTF8(f, z.c_str(), &w, &h) == 0 ? std::ceil(w * EmojiScale(size)) : 0.f;
  }
  if (TTF_Font* f = Font(size, bold)) {
    // Shaping is the cost of layout; a typing animation measures the same words again and again.
    static std::unordered_map<std::string, float> widths;
    std::string key = z;
    key.push_back('\0');
    key.append(reinterpret_cast<const char*>(&size), sizeof size);
    key.push_back(bold ? 'b' : 'r');
    if (auto it = widths.find(key); it != widths.end()) return it->second;
    int w = 0, h = 0;
    float width = TTF_SizeUTF8(f, z.c_str(), &w, &h) == 0 ? static_cast<float>(w) : 0.f;
    if (widths.size() >= 16384) widths.clear();
    widths.emplace(std::move(key), width);
    return width;
  }
  float w = 0;
  for (size_t i = 0; i < z.size();) {
    uint32_t cp = 0;
    size_t len = 1;
    DecodeUtf8(z, i, cp, len);
    w += IsWide(cp) ? size : std::round(size * 0.55f);
    i += len;
  }
  return w;
}

// ---- rich text -----------------------------------------------------------------------------------

struct TagState {
  const TextStyle* style;
  std::vector<Color> colors;
  std::vector<int> sizes;
  int boldDepth = 0;

  Span Current() const {
    Span s;
    s.color = colors.empty() ? style->color : colors.back();
    s.bold = style->bold || boldDepth > 0;
    s.size = sizes.empty() ? ClampSize(style->fontSize) : sizes.back();
    return s;
  }

  // Applies a tag's inner text ("b", "/color", "size=40" ...); false when it is not one of ours.
  bool Apply(std::string_view tag) {
    if (tag == "b") { ++boldDepth; return true; }
    if (tag == "/b") return boldDepth > 0 ? (--boldDepth, true) : false;
    if (tag == "/color") return !colors.empty() ? (colors.pop_back(), true) : false;
    if (tag == "/size") return !sizes.empty() ? (sizes.pop_back(), true) : false;
    if (tag.starts_with("color=")) {
      std::string_view v = tag.substr(6);
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
      Color c;
      if (!Color::Parse(std::string(v), c)) return false;
      colors.push_back(c);
      return true;
    }
    if (tag.starts_with("size=")) {
      std::string_view v = tag.substr(5);
      if (v.empty() || v.size() > 4) return false;
      int n = 0;
      for (char ch : v) {
        if (ch < '0' || ch > '9') return false;
        n = n * 10 + (ch - '0');
      }
      if (n <= 0) return false;
      sizes.push_back(ClampSize(n));
      return true;
    }
    return false;
  }
};

bool SameLook(const Span& a, const Span& b) {
  return a.color == b.color && a.bold == b.bold && a.size == b.size && a.emoji == b.emoji;
}

void Append(RichText& out, std::string_view s, const Span& look) {
  if (s.empty()) return;
  size_t begin = out.visible.size();
  out.visible.append(s);
  if (!out.spans.empty() && out.spans.back().end == begin && SameLook(out.spans.back(), look)) {
    out.spans.back().end = out.visible.size();
    return;
  }
  Span span = look;
  span.begin = begin;
  span.end = out.visible.size();
  out.spans.push_back(span);
}

// Characters that belong to the emoji before them: joiners, variation selectors, skin tones,
// tags and the keycap mark.
bool JoinsEmoji(uint32_t cp) {
  return cp == 0x200D || cp == 0xFE0F || cp == 0xFE0E || cp == 0x20E3 || (cp >= 0x1F3FB && cp <= 0x1F3FF) ||
         (cp >= 0xE0020 && cp <= 0xE007F);
}

// Gives each character a face that has it: the text face, else the emoji face; a character
// neither has becomes kMissingGlyph, where the face's own empty box would look like a letter.
RichText WithFallback(const RichText& in) {
  RichText out;
  TTF_Font* emoji = EmojiFont();
  for (const Span& span : in.spans) {
    TTF_Font* face = Font(span.size, span.bold);
    std::string_view text = std::string_view(in.visible).substr(span.begin, span.end - span.begin);
    if (!face) {
      Append(out, text, span);  // no fonts: measured by an estimate, nothing to choose
      continue;
    }
    Span look = span;
    bool inEmoji = false;
    std::string run;
    auto put = [&](bool wantEmoji, std::string_view bytes) {
      if (wantEmoji != inEmoji && !run.empty()) {
        look.emoji = inEmoji;
        Append(out, run, look);
        run.clear();
      }
      inEmoji = wantEmoji;
      run.append(bytes);
    };
    for (size_t i = 0; i < text.size();) {
      uint32_t cp = 0;
      size_t len = 1;
      DecodeUtf8(text, i, cp, len);
      std::string_view bytes = text.substr(i, len);
      i += len;
      if (cp < 0x80) {
        put(false, bytes);
      } else if (JoinsEmoji(cp) && inEmoji) {
        put(true, bytes);  // part of the emoji sequence before it
      } else if (TTF_GlyphIsProvided32(face, cp)) {
        put(false, bytes);
      } else if (JoinsEmoji(cp)) {
        continue;  // a selector or joiner after a text character draws nothing
      } else if (emoji && TTF_GlyphIsProvided32(emoji, cp)) {
        put(true, bytes);
      } else {
        put(false, kMissingGlyph);
      }
    }
    if (!run.empty()) {
      look.emoji = inEmoji;
      Append(out, run, look);
    }
  }
  return out;
}

// ---- line breaking -------------------------------------------------------------------------------

icu::BreakIterator* LineIterator() {
  static std::unique_ptr<icu::BreakIterator> it = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createLineInstance(icu::Locale::getJapanese(), status));
    if (U_FAILURE(status)) {
      std::fprintf(stderr, "heartline: ICU line breaking unavailable (%s); breaking at spaces and wide characters\n",
                   u_errorName(status));
      made.reset();
    }
    return made;
  }();
  return it.get();
}

// Byte offsets in (p0, p1] after which a line may end; always ends with p1.
std::vector<size_t> BreakOpportunities(const std::string& s, size_t p0, size_t p1) {
  std::vector<size_t> out;
  icu::UnicodeString u;
  std::vector<size_t> byteAt;  // UTF-16 index -> byte offset
  std::vector<uint32_t> cps;
  for (size_t i = p0; i < p1;) {
    uint32_t cp = 0xFFFD;
    size_t len = 1;
    DecodeUtf8(s, i, cp, len);
    byteAt.push_back(i);
    if (cp > 0xFFFF) byteAt.push_back(i);
    u.append(static_cast<UChar32>(cp));
    cps.push_back(cp);
    i += len;
  }
  byteAt.push_back(p1);
  if (icu::BreakIterator* it = LineIterator()) {
    it->setText(u);
    it->first();
    for (int32_t pos = it->next(); pos != icu::BreakIterator::DONE; pos = it->next())
      if (pos > 0 && static_cast<size_t>(pos) < byteAt.size()) out.push_back(byteAt[pos]);
  } else {
    size_t unit = 0;
    for (size_t k = 0; k < cps.size(); ++k) {
      unit += cps[k] > 0xFFFF ? 2 : 1;
      bool nextIsSpace = k + 1 < cps.size() && cps[k + 1] == ' ';
      if ((cps[k] == ' ' && !nextIsSpace) || IsWide(cps[k])) out.push_back(byteAt[unit]);
    }
  }
  if (out.empty() || out.back() != p1) out.push_back(p1);
  return out;
}

class Breaker {
 public:
  Breaker(const RichText& rt, float maxWidth) : rt_(rt), maxWidth_(maxWidth) {}

  // Width of visible bytes [a, b), measured piece by piece exactly as they are drawn.
  float Width(size_t a, size_t b) const {
    float w = 0;
    auto it = std::upper_bound(rt_.spans.begin(), rt_.spans.end(), a, [](size_t v, const Span& s) { return v < s.end; });
    for (; it != rt_.spans.end() && it->begin < b; ++it) {
      size_t x0 = std::max(a, it->begin), x1 = std::min(b, it->end);
      if (x1 > x0) w += PieceWidth(std::string_view(rt_.visible).substr(x0, x1 - x0), it->size, it->bold, it->emoji);
    }
    return w;
  }
  size_t TrimEnd(size_t a, size_t b) const {
    while (b > a && rt_.visible[b - 1] == ' ') --b;
    return b;
  }
  bool Fits(size_t a, size_t b) const { return Width(a, TrimEnd(a, b)) <= maxWidth_ + kFitSlack; }

  // Appends the lines of paragraph [p0, p1) as trimmed byte ranges.
  void Paragraph(size_t p0, size_t p1, bool wrap, std::vector<std::pair<size_t, size_t>>& out) const {
    if (!wrap || Fits(p0, p1)) {
      out.emplace_back(p0, TrimEnd(p0, p1));
      return;
    }
    std::vector<size_t> breaks = BreakOpportunities(rt_.visible, p0, p1);
    size_t start = p0, first = 0;  // breaks[first] is the first opportunity after `start`
    while (start < p1) {
      // Sum segment widths to find the furthest fitting break, then confirm it with a real measure.
      float sum = 0;
      size_t prev = start;
      long best = -1;
      for (size_t k = first; k < breaks.size(); ++k) {
        if (sum + Width(prev, TrimEnd(prev, breaks[k])) > maxWidth_ + kFitSlack) break;
        best = static_cast<long>(k);
        sum += Width(prev, breaks[k]);
        prev = breaks[k];
      }
      // Pieces measured apart round differently from the whole line: settle on real measures.
      const long lo = static_cast<long>(first);
      best = std::max(best, lo - 1);
      while (best >= lo && !Fits(start, breaks[best])) --best;
      while (best + 1 < static_cast<long>(breaks.size()) && Fits(start, breaks[best + 1])) ++best;
      if (best < lo) {
        // Not even one word fits: cut it between characters.
        size_t end = CutToFit(start, breaks[first]);
        out.emplace_back(start, TrimEnd(start, end));
        start = end;
        while (first < breaks.size() && breaks[first] <= start) ++first;
        continue;
      }
      out.emplace_back(start, TrimEnd(start, breaks[best]));
      start = breaks[best];
      first = static_cast<size_t>(best) + 1;
    }
  }

 private:
  // The longest prefix of [a, limit) that fits, at least one character.
  size_t CutToFit(size_t a, size_t limit) const {
    size_t end = a;
    while (end < limit) {
      uint32_t cp;
      size_t len = 1;
      DecodeUtf8(rt_.visible, end, cp, len);
      if (end > a && Width(a, end + len) > maxWidth_ + kFitSlack) break;
      end += len;
    }
    return end;
  }

  const RichText& rt_;
  float maxWidth_;
};

}  // namespace

int ClampSize(int size) { return std::clamp(size, 1, 500); }

TTF_Font* Font(int size, bool bold, int outline) { return FontLibrary::Get().Font(ClampSize(size), bold, std::max(0, outline)); }

TTF_Font* EmojiFont() { return FontLibrary::Get().Emoji(); }

size_t OpenFaceCount() { return FontLibrary::Get().OpenFaces(); }

float EmojiScale(int size) {
  TTF_Font* f = EmojiFont();
  int height = f ? TTF_FontHeight(f) : 0;
  return height > 0 ? static_cast<float>(ClampSize(size)) / static_cast<float>(height) : 0.f;
}

RichText ParseRichText(const std::string& text, const TextStyle& style) {
  TagState state{&style, {}, {}, 0};
  RichText out;
  if (!style.richText) {
    Append(out, text, state.Current());
    return out;
  }
  std::string_view s(text);
  size_t plainStart = 0;
  Span look = state.Current();
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '<') continue;
    // Tags of the subset are short; looking no further keeps a text full of '<' linear.
    size_t close = s.find('>', i + 1);
    if (close == std::string_view::npos || close - i > 40) continue;
    std::string_view inner = s.substr(i + 1, close - i - 1);
    TagState trial = state;
    if (!trial.Apply(inner)) continue;
    Append(out, s.substr(plainStart, i - plainStart), look);
    state = std::move(trial);
    look = state.Current();
    plainStart = close + 1;
    i = close;
  }
  Append(out, s.substr(plainStart), look);
  return out;
}

Block LayOut(const std::string& text, const TextStyle& style, float maxWidth) {
  Block block;
  RichText rt = ParseRichText(ValidUtf8(text), style);
  // Control characters (tabs, CR) draw as spaces; replaced byte for byte so spans stay valid.
  for (char& c : rt.visible)
    if ((static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F) c = ' ';
  if (rt.visible.empty()) return block;
  rt = WithFallback(rt);

  bool wrap = style.wrap && maxWidth > 0;
  Breaker breaker(rt, maxWidth);
  std::vector<std::pair<size_t, size_t>> ranges;
  for (size_t p0 = 0;;) {
    size_t nl = rt.visible.find('\n', p0);
    size_t p1 = nl == std::string::npos ? rt.visible.size() : nl;
    breaker.Paragraph(p0, p1, wrap, ranges);
    if (nl == std::string::npos) break;
    p0 = nl + 1;
  }

  float spacing = std::max(0.f, style.lineSpacing);
  int baseSize = ClampSize(style.fontSize);
  float top = 0, lastSkip = 0;
  for (auto [a, b] : ranges) {
    Line line;
    line.text = rt.visible.substr(a, b - a);
    float skip = 0, ascent = 0;
    for (const Span& span : rt.spans) {
      size_t x0 = std::max(a, span.begin), x1 = std::min(b, span.end);
      if (x1 <= x0) continue;
      Piece piece;
      piece.text = rt.visible.substr(x0, x1 - x0);
      piece.color = span.color;
      piece.bold = span.bold;
      piece.size = span.size;
      piece.emoji = span.emoji;
      piece.x = line.width;
      piece.width = PieceWidth(piece.text, span.size, span.bold, span.emoji);
      line.width += piece.width;
      FontMetrics m = MetricsOf(span.size, span.bold);
      skip = std::max(skip, m.lineSkip);
      ascent = std::max(ascent, m.ascent);
      line.pieces.push_back(std::move(piece));
    }
    if (line.pieces.empty()) {
      // An empty line keeps the height of the text around it.
      auto it = std::upper_bound(rt.spans.begin(), rt.spans.end(), a, [](size_t v, const Span& s) { return v < s.end; });
      FontMetrics m = MetricsOf(it != rt.spans.end() ? it->size : baseSize, style.bold);
      skip = m.lineSkip;
      ascent = m.ascent;
    }
    line.top = top;
    line.ascent = ascent;
    line.height = std::round(skip * spacing);
    top += line.height;
    lastSkip = skip;
    block.width = std::max(block.width, line.width);
    block.lines.push_back(std::move(line));
  }
  // The last line needs its own height, not the gap to a next one.
  block.height = top - block.lines.back().height + lastSkip;
  return block;
}

}  // namespace hl::text

namespace hl {

namespace {

std::string MeasureKey(const std::string& text, const TextStyle& s, float maxWidth) {
  std::string key = text;
  key.push_back('\0');
  auto put = [&](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  float w = s.wrap ? maxWidth : 0;
  put(s.fontSize); put(s.lineSpacing); put(w);
  char flags = static_cast<char>((s.wrap ? 1 : 0) | (s.richText ? 2 : 0) | (s.bold ? 4 : 0));
  put(flags);
  return key;
}

}  // namespace

TextMetrics TextMeasurer::Measure(const std::string& text, const TextStyle& style, float maxWidth) {
  // Layout groups ask for the same texts every frame; remember recent answers.
  static std::unordered_map<std::string, TextMetrics> cache;
  std::string key = MeasureKey(text, style, maxWidth);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  text::Block block = text::LayOut(text, style, maxWidth);
  TextMetrics m;
  m.width = block.width;
  m.height = block.height;
  for (auto& line : block.lines) m.lines.push_back({std::move(line.text), line.width});
  if (cache.size() >= 2048) cache.clear();
  cache.emplace(std::move(key), m);
  return m;
}

std::string TextMeasurer::StripTags(const std::string& text) {
  TextStyle style;
  style.richText = true;
  return text::ParseRichText(text, style).visible;
}

}  // namespace hl
