/*
 * Exercises line breaking, measuring and tag stripping through static calls on TextMeasurer. Where
 * the place of a break matters, the box is derived from the measured width of the expected first
 * line, so the tests do not depend on exact glyph widths. A maximum width of 0 stands for no limit
 * and gives a text's natural size, which later calls are compared with. Text is rebuilt from the
 * broken lines to show that nothing was lost on the way.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/render/DrawList.h"
#include "engine/render/TextLayout.h"

namespace hl {
namespace {

// Fixed bounds below, such as 25 for one kana and 32 for a line's height, rest on this default
// size; another default needs other numbers.
TextStyle Style(int size = 32) {
  TextStyle s;
  s.fontSize = size;
  return s;
}

float WidthOf(const std::string& text, const TextStyle& style = Style()) { return TextMeasurer::Measure(text, style, 0).width; }

// Puts the separator before every line but the first. Pass " " where wrapping drops the space at a
// break, and "" where lines break between characters, so the result can equal the source text.
std::string Joined(const TextMetrics& m, const std::string& sep) {
  std::string out;
  for (size_t i = 0; i < m.lines.size(); ++i) out += (i ? sep : "") + m.lines[i].text;
  return out;
}

// Remeasures each line in the default style, so it only suits metrics made with Style() from text
// without tags: line.text no longer carries the tags that changed its width.
void ExpectLinesFit(const TextMetrics& m, float maxWidth) {
  for (const TextLine& line : m.lines) {
    EXPECT_LE(line.width, maxWidth) << line.text;
    EXPECT_FLOAT_EQ(line.width, WidthOf(line.text)) << "a line measures as itself: " << line.text;
  }
}

TEST(TextMeasurer, FontIsThere) {
  // Everything below assumes real glyph widths (fonts-noto-cjk).
  EXPECT_GT(WidthOf("W"), WidthOf("i"));
  EXPECT_GT(WidthOf("あ"), 25);
}

TEST(TextMeasurer, EnglishWrapsBetweenWords) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  // The 5 spare pixels are too few for another word, so the first break has to fall after "fox".
  float box = WidthOf("The quick brown fox") + 5;
  TextMetrics m = TextMeasurer::Measure(text, Style(), box);
  // Stops the test here on failure, since the next check indexes lines[0].
  ASSERT_GE(m.lines.size(), 2u);
  EXPECT_EQ(m.lines[0].text, "The quick brown fox");
  EXPECT_EQ(Joined(m, " "), text) << "no word is cut and no space is kept at a line's end";
  ExpectLinesFit(m, box);
  EXPECT_LE(m.width, box);
}

TEST(TextMeasurer, JapaneseWrapsBetweenCharacters) {
  const std::string text = "今日はとてもいい天気ですね。明日も晴れるでしょう。";
  float box = WidthOf("今日はとても") + 2;
  TextMetrics m = TextMeasurer::Measure(text, Style(), box);
  // About six characters fit a line, so 25 characters need about five lines; four is a loose
  // floor.
  ASSERT_GE(m.lines.size(), 4u);
  EXPECT_EQ(m.lines[0].text, "今日はとても");
  EXPECT_EQ(Joined(m, ""), text);
  ExpectLinesFit(m, box);
  // Closing punctuation never starts a line.
  for (const TextLine& line : m.lines) EXPECT_NE(line.text.rfind("。", 0), 0u) << line.text;
}

TEST(TextMeasurer, MixedScriptsAndOverlongWords) {
  // A word wider than the box is cut between its letters rather than overflowing.
  const std::string word = "Supercalifragilisticexpialidocious";
  // No slack here: nine letters fill the box exactly, and a line as wide as the box must still
  // fit.
  float box = WidthOf("Supercali");
  TextMetrics m = TextMeasurer::Measure(word, Style(), box);
  ASSERT_GE(m.lines.size(), 3u);
  EXPECT_EQ(Joined(m, ""), word);
  ExpectLinesFit(m, box);

  // The break falls where Latin letters meet kana with no space between them, and "Alice" stays
  // whole.
  TextMetrics mixed = TextMeasurer::Measure("名前はAliceです。よろしく", Style(), WidthOf("名前はAlice"));
  EXPECT_EQ(mixed.lines[0].text, "名前はAlice");
}

TEST(TextMeasurer, NewlinesForceBreaks) {
  TextStyle noWrap = Style();
  noWrap.wrap = false;
  // A blank line and the end after a trailing newline each give an empty line, and \r\n is one
  // break that leaves no \r in the text.
  const struct {
    const char* text;
    std::vector<std::string> lines;
  } cases[] = {
      {"one\ntwo", {"one", "two"}},
      {"one\n\ntwo", {"one", "", "two"}},
      {"trailing\n", {"trailing", ""}},
      {"crlf\r\nline", {"crlf", "line"}},
  };
  for (const auto& c : cases) {
    // At a width of 2000 only the newlines can break these short texts, so both styles must give
    // the same lines.
    for (const TextStyle& style : {Style(), noWrap}) {
      TextMetrics m = TextMeasurer::Measure(c.text, style, 2000);
      ASSERT_EQ(m.lines.size(), c.lines.size()) << c.text;
      for (size_t i = 0; i < c.lines.size(); ++i) EXPECT_EQ(m.lines[i].text, c.lines[i]) << c.text;
    }
  }
  float one = TextMeasurer::Measure("a", Style(), 0).height;
  float two = TextMeasurer::Measure("a\nb", Style(), 0).height;
  float three = TextMeasurer::Measure("a\n\nb", Style(), 0).height;
  EXPECT_GT(one, 32);
  EXPECT_FLOAT_EQ(two, 2 * one);
  // The empty middle line is as tall as one with letters.
  EXPECT_FLOAT_EQ(three, 3 * one);
  TextStyle spaced = Style();
  spaced.lineSpacing = 1.5f;
  EXPECT_GT(TextMeasurer::Measure("a\nb", spaced, 0).height, two);
  EXPECT_FLOAT_EQ(TextMeasurer::Measure("a", spaced, 0).height, one) << "one line has no gap to space";
}

TEST(TextMeasurer, WrapOffKeepsOneLine) {
  TextStyle s = Style();
  s.wrap = false;
  TextMetrics m = TextMeasurer::Measure("a fairly long line of words", s, 50);
  ASSERT_EQ(m.lines.size(), 1u);
  // The reported width is the full one, not clipped to the limit of 50, so a caller can see the
  // overflow.
  EXPECT_GT(m.width, 50);
}

TEST(TextMeasurer, WidthIsStable) {
  // A box sized to a text's own width must not wrap it: layouts size boxes exactly this way.
  const char* texts[] = {"Hello, world", "こんにちは、世界。", "<color=#ff0000>Red</color> and <b>bold</b>",
                         "mixed 日本語 and English words", "<size=48>big</size> small"};
  for (const char* t : texts) {
    TextMetrics a = TextMeasurer::Measure(t, Style(), 0);
    TextMetrics b = TextMeasurer::Measure(t, Style(), a.width);
    EXPECT_EQ(b.lines.size(), 1u) << t;
    EXPECT_FLOAT_EQ(b.width, a.width) << t;
    // Measuring again after the boxed call must give the first result: no earlier call may
    // influence a later one.
    EXPECT_FLOAT_EQ(TextMeasurer::Measure(t, Style(), 0).width, a.width) << t;
  }
}

TEST(TextMeasurer, ManySizesStayRight) {
  // Far more sizes than faces are open (a text scaling with a popup asks for one per frame): up once,
  // then down again with the same letters in another order, so each size is set on a face anew. Each
  // size measures as it did (widths and line heights), and the open faces stay a handful: each holds
  // megabytes of the font file's tables.
  std::vector<float> up(80, 0), upHeight(80, 0);
  // Results are indexed by size, so slots 0 to 7 stay unused.
  for (int size = 8; size < 80; ++size) {
    up[size] = WidthOf("Size サイズ", Style(size));
    upHeight[size] = TextMeasurer::Measure("Size\nサイズ", Style(size), 0).height;
  }
  for (int size = 79; size >= 8; --size) {
    float down = WidthOf("サイズ Size", Style(size));
    // The words are swapped on the way down, so widths may differ slightly. The allowance uses
    // integer division: 2 pixels at size 8, 5 at size 79.
    EXPECT_NEAR(down, up[size], 2 + size / 20) << size;
    EXPECT_FLOAT_EQ(TextMeasurer::Measure("サイズ\nSize", Style(size), 0).height, upHeight[size]) << size;
    // Size 8 has no measured size below it to compare with.
    if (size > 8) {
      EXPECT_GE(up[size], up[size - 1]) << size;
    }
  }
  EXPECT_GT(up[79], 5 * up[8]);
  EXPECT_LE(text::OpenFaceCount(), 6u);
}

TEST(TextMeasurer, RichTextTagsAreNotMeasured) {
  // Runs of different looks are measured apart, so rounding may differ by a pixel.
  EXPECT_NEAR(WidthOf("<color=#ff0000>Red</color> text"), WidthOf("Red text"), 2);
  EXPECT_NEAR(WidthOf("<color=#ff000080>Red</color> text"), WidthOf("Red text"), 2);
  EXPECT_GT(WidthOf("<b>Bold words</b>"), WidthOf("Bold words"));
  // Size 64 doubles the default 32; 1.8 instead of 2 leaves room for rounding.
  EXPECT_GT(WidthOf("<size=64>Big</size>"), 1.8f * WidthOf("Big"));
  // One larger run makes the whole line taller.
  EXPECT_GT(TextMeasurer::Measure("<size=64>Big</size> small", Style(), 0).height, TextMeasurer::Measure("Big small", Style(), 0).height);
  TextStyle plain = Style();
  plain.richText = false;
  EXPECT_GT(WidthOf("<b>x</b>", plain), WidthOf("x", plain)) << "rich text off shows the tags";
  TextMetrics m = TextMeasurer::Measure("<color=#00ff00>green</color>", Style(), 0);
  ASSERT_EQ(m.lines.size(), 1u);
  EXPECT_EQ(m.lines[0].text, "green");
}

TEST(TextMeasurer, StripTagsKeepsBrokenTagsAsText) {
  // A tag is removed only when it is well formed: six or eight hex digits for a colour, a nonzero
  // number for a size, and a closing tag only after its opening one. Anything else stays as
  // literal text. In "<<b>>" just the inner <b> goes, which leaves "<>".
  const std::pair<const char*, const char*> cases[] = {
      {"<color=#ff0000>Red</color> text", "Red text"},
      {"<color=#FF00FF80>pink</color>", "pink"},
      {"<b>bold</b> and <size=40>big</size>", "bold and big"},
      {"<b>never closed", "never closed"},
      {"<color=#ff0000><b>nested</b></color>", "nested"},
      {"<color=red>named</color>", "<color=red>named</color>"},
      {"<color=#ff00>short</color>", "<color=#ff00>short</color>"},
      {"</b>stray close", "</b>stray close"},
      {"<size=abc>x</size>", "<size=abc>x</size>"},
      {"<size=0>x", "<size=0>x"},
      {"<i>unknown</i>", "<i>unknown</i>"},
      {"a < b > c", "a < b > c"},
      {"<color=#ff0000", "<color=#ff0000"},
      {"<<b>>", "<>"},
      {"<>", "<>"},
      {"", ""},
  };
  for (const auto& [in, out] : cases) EXPECT_EQ(TextMeasurer::StripTags(in), out) << in;
}

TEST(TextMeasurer, SurvivesHostileText) {
  std::string manyTags;
  // Leaves 6000 tags open at once, none of them closed.
  for (int i = 0; i < 2000; ++i) manyTags += "<b><color=#ff0000><size=12>";
  // The explicit length of 10 keeps the NUL and what follows it; built from the bare literal, the
  // string would end at "nul".
  const std::string cases[] = {
      std::string("bad \xff\xfe utf8 \xe3\x81"),
      std::string(5000, '<'),
      manyTags + "deep",
      "<size=9999>huge</size>",
      std::string("nul\0inside", 10),
      "\t\ttabs\r",
  };
  for (const std::string& t : cases) {
    TextMetrics m = TextMeasurer::Measure(t, Style(), 300);
    EXPECT_GT(m.height, 0);
    EXPECT_FALSE(m.lines.empty());
    for (const TextLine& line : m.lines) EXPECT_TRUE(std::isfinite(line.width));
  }
  // Empty text has no lines at all, unlike the empty line after a trailing newline.
  EXPECT_EQ(TextMeasurer::Measure("", Style(), 100).lines.size(), 0u);
}

}  // namespace
}  // namespace hl
