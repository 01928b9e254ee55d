/*
 * Draws lists through a headless VideoBackend into PNG files, reads them back and checks their
 * pixels, which covers the path from command to written picture. Tests build commands with Quad
 * and Label and hand the list to Shoot. They then probe the result with ExpectColour at fixed
 * points, or with InkIn where only the extent of the drawing can be foretold, as for text. Screen
 * positions count from the bottom-left. The pictures stay in the output folder, and a test that
 * reuses a name keeps only its last one.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "RenderTestUtil.h"
#include "engine/render/DrawList.h"
#include "engine/render/TextLayout.h"
#include "engine/render/VideoBackend.h"

namespace hl {
namespace {

using test::PixelAt;
using test::Rgba;

// The backend, the size checks in Shoot and the bounds in InkIn share this size. The coordinates
// in the tests are plain numbers that assume it.
constexpr int kW = 800, kH = 450;

std::unique_ptr<VideoBackend> Headless() {
  return VideoBackend::Create({.headless = true, .screenSize = {kW, kH}});
}

// Draws the list off-screen and reads the PNG back.
std::shared_ptr<Texture> Shoot(VideoBackend& video, const DrawList& list, const std::string& name) {
  std::string path = test::OutputDir() + "/" + name + ".png";
  // These are EXPECTs because GoogleTest's ASSERTs return without a value and so can't be used in
  // a function that returns one. When the file can't be read, the result is null.
  EXPECT_TRUE(video.Screenshot(list, path));
  auto shot = Texture::FromFile(path);
  EXPECT_NE(shot, nullptr) << path;
  if (shot) {
    EXPECT_EQ(shot->Width(), kW);
    EXPECT_EQ(shot->Height(), kH);
  }
  return shot;
}

// Compares red, green and blue; the alpha in want is ignored. A tolerance of 0 suits flat opaque
// areas, while tinted and blended colours get a step or two for rounding.
void ExpectColour(const Texture& shot, int x, int y, Rgba want, int tolerance, const char* what) {
  Rgba got = PixelAt(shot, x, y);
  for (int k = 0; k < 3; ++k)
    EXPECT_NEAR(got[k], want[k], tolerance) << what << " at " << x << "," << y << " channel " << k;
}

DrawCommand Quad(Rect dst, Color color, std::shared_ptr<Texture> tex = nullptr) {
  DrawCommand c;
  c.dst = dst;
  c.color = color;
  c.texture = std::move(tex);
  // The source rect is the whole picture, in texture pixels. The size has to be read through
  // c.texture, because tex was moved from on the line before and is now empty.
  if (c.texture) c.src = {0, 0, static_cast<float>(c.texture->Width()), static_cast<float>(c.texture->Height())};
  return c;
}

// For a text, dst is the box it is laid out in: the alignment works inside it, and its width is
// where lines wrap.
DrawCommand Label(Rect dst, const std::string& text, int size, Color color, TextAnchor align = TextAnchor::UpperLeft) {
  DrawCommand c;
  c.kind = DrawCommand::Kind::Text;
  c.dst = dst;
  c.text = text;
  c.style.fontSize = size;
  c.style.color = color;
  c.style.alignment = align;
  return c;
}

// A 9x9 frame with 3-pixel borders: corners red (the bottom-left one magenta, to check which way is up),
// edges green, middle blue.
std::shared_ptr<Texture> Frame() {
  std::vector<uint8_t> px(9 * 9 * 4);
  for (int row = 0; row < 9; ++row) {
    for (int x = 0; x < 9; ++x) {
      // Pixel rows are stored from the top down, so row 8 is the bottom one, with yUp 0.
      int yUp = 8 - row;
      // Positions 0 to 2 and 6 to 8 are border, 3 to 5 are middle. Border in both directions makes
      // a corner, in one direction an edge.
      bool edgeX = x < 3 || x > 5, edgeY = yUp < 3 || yUp > 5;
      Rgba c = edgeX && edgeY ? Rgba{255, 0, 0, 255} : edgeX || edgeY ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 255, 255};
      // This has to follow the general rule, which has just made the corner red. Drawn upside
      // down, the picture would show magenta at the top-left.
      if (x < 3 && yUp < 3) c = {255, 0, 255, 255};
      std::copy(c.begin(), c.end(), px.begin() + (row * 9 + x) * 4);
    }
  }
  return Texture::FromPixels(9, 9, std::move(px), "frame");
}

// The bounding box of pixels that differ from the background within a region (y from the bottom).
struct Ink {
  // The minimums start far above the screen size and the maximums below zero, so the first pixel
  // found sets all four. While count is 0, the box and its centre mean nothing.
  int minX = 1 << 30, maxX = -1, minY = 1 << 30, maxY = -1, count = 0;
  // Dividing by a float keeps the half: columns 10 to 13 have their centre at 11.5.
  float CenterX() const { return (minX + maxX) / 2.f; }
  float CenterY() const { return (minY + maxY) / 2.f; }
};
Ink InkIn(const Texture& shot, Rect r, Rgba background) {
  Ink ink;
  // The region is cut to the screen and its far edges are left out: {20, 100, 760, 60} covers x 20
  // to 779 and y 100 to 159.
  for (int y = std::max(0, int(r.y)); y < std::min(kH, int(r.y + r.h)); ++y) {
    for (int x = std::max(0, int(r.x)); x < std::min(kW, int(r.x + r.w)); ++x) {
      Rgba p = PixelAt(shot, x, y);
      int diff = std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]);
      // The difference is summed over three channels, so faint smoothing passes as background.
      // Against 51, a grey of 71 differs by 60 and counts, while 70 differs by 57 and doesn't.
      if (diff < 60) continue;
      ++ink.count;
      ink.minX = std::min(ink.minX, x);
      ink.maxX = std::max(ink.maxX, x);
      ink.minY = std::min(ink.minY, y);
      ink.maxY = std::max(ink.maxY, y);
    }
  }
  return ink;
}

// The clear colour of 0.2 as a byte: 0.2 * 255 = 51. Tests that compare with it must clear their
// list to that grey.
const Rgba kBackground{51, 51, 51, 255};

TEST(HeadlessScreenshot, DrawsQuadsWhereAndHowTheListSays) {
  auto video = Headless();
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(video->IsHeadless());
  std::vector<InputEvent> events;
  video->PollEvents(events);
  EXPECT_TRUE(events.empty());

  DrawList list;
  list.clearColor = {0.2f, 0.2f, 0.2f, 1};
  DrawCommand frame = Quad({20, 250, 300, 150}, Color::White(), Frame());
  frame.borderL = frame.borderB = frame.borderR = frame.borderT = 3;
  // Borders of 3 pixels times 10 give corners of 30 x 30, which leaves a middle of 240 x 90 to be
  // stretched.
  frame.borderScale = 10;
  list.Add(frame);
  list.Add(Quad({350, 250, 100, 100}, {1, 0.5f, 0, 1}, test::Solid(4, 4, {255, 255, 255, 255})));  // tinted
  list.Add(Quad({470, 250, 60, 60}, {1, 1, 1, 0.5f}));                                            // half alpha
  DrawCommand half = Quad({550, 250, 100, 40}, {1, 0, 0, 1});
  // The fill method and origin keep their defaults, which the checks below expect to draw x 550 to
  // 600 and leave the rest.
  half.fillAmount = 0.5f;
  list.Add(half);
  DrawCommand grey = Quad({550, 320, 40, 40}, Color::White(), test::Solid(4, 4, {255, 0, 0, 255}));
  grey.greyscale = true;
  list.Add(grey);
  DrawCommand clipped = Quad({670, 250, 100, 100}, {0, 0, 1, 1});
  // Half the width of the quad, so x 670 to 720 may be drawn.
  clipped.clip = {670, 250, 50, 100};
  list.Add(clipped);
  DrawCommand turned = Quad({690, 360, 20, 80}, {1, 1, 0, 1});
  // The turn is about the centre (700, 400), so a quad 20 wide and 80 tall ends up covering x 660
  // to 740 and y 390 to 410.
  turned.rotation = 90;
  list.Add(turned);
  list.Add(Quad({0, 0, 10, 10}, {0, 1, 0, 1}));  // bottom-left corner of the screen
  list.Add(Quad({100, 100, 300, 100}, {1, 0, 0, 0.5f}));  // a large blended fill
  DrawCommand tilted = Quad({500, 100, 100, 40}, Color::White(), test::Solid(8, 8, {0, 200, 0, 255}));
  tilted.rotation = 45;
  list.Add(tilted);
  // The texture itself is opaque, but the colour's alpha is not, so the picture must still be
  // blended.
  DrawCommand faded = Quad({650, 100, 100, 100}, {1, 1, 1, 0.5f}, test::Solid(8, 8, {255, 255, 255, 255}));
  list.Add(faded);

  auto shot = Shoot(*video, list, "quads");
  ASSERT_NE(shot, nullptr);
  ExpectColour(*shot, 25, 255, {255, 0, 255, 255}, 0, "nine-slice bottom-left corner");
  ExpectColour(*shot, 315, 395, {255, 0, 0, 255}, 0, "nine-slice top-right corner");
  ExpectColour(*shot, 170, 255, {0, 255, 0, 255}, 0, "nine-slice bottom edge");
  ExpectColour(*shot, 25, 325, {0, 255, 0, 255}, 0, "nine-slice left edge");
  ExpectColour(*shot, 170, 325, {0, 0, 255, 255}, 0, "nine-slice middle");
  // The corner ends at x 50 and y 280, so this point is just two pixels into the middle. The
  // tolerance allows for a little colour from the neighbouring parts.
  ExpectColour(*shot, 52, 282, {0, 0, 255, 255}, 8, "corners are 30 px: borders times borderScale");
  ExpectColour(*shot, 15, 255, kBackground, 0, "left of the frame");
  ExpectColour(*shot, 400, 300, {255, 128, 0, 255}, 1, "tinted quad");
  // Half of 255 plus half of the background's 51 is 153.
  ExpectColour(*shot, 500, 280, {153, 153, 153, 255}, 2, "half-transparent white");
  ExpectColour(*shot, 560, 270, {255, 0, 0, 255}, 0, "filled half");
  ExpectColour(*shot, 640, 270, kBackground, 0, "unfilled half");
  // Red counts for about 0.299 in the usual brightness weights, and 0.299 * 255 is about 76.
  ExpectColour(*shot, 570, 340, {76, 76, 76, 255}, 2, "greyscale red");
  ExpectColour(*shot, 690, 300, {0, 0, 255, 255}, 0, "inside the clip");
  ExpectColour(*shot, 750, 300, kBackground, 0, "outside the clip");
  ExpectColour(*shot, 665, 400, {255, 255, 0, 255}, 0, "rotated: now wide");
  ExpectColour(*shot, 700, 432, kBackground, 0, "rotated: no longer tall");
  ExpectColour(*shot, 5, 5, {0, 255, 0, 255}, 0, "y up: the bottom-left quad");
  ExpectColour(*shot, 5, kH - 5, kBackground, 0, "y up: nothing at the top-left");
  // Red is (255 + 51) / 2 = 153; green and blue are 51 / 2, about 25.
  ExpectColour(*shot, 250, 150, {153, 25, 25, 255}, 2, "large blended fill");
  ExpectColour(*shot, 100, 100, {153, 25, 25, 255}, 2, "large fill: first pixel");
  // The quad starts at 100, 100 and is 300 x 100, so its last pixel is 399, 199. Together with the
  // points just outside, this catches a fill that is one pixel too large or too small.
  ExpectColour(*shot, 399, 199, {153, 25, 25, 255}, 2, "large fill: last pixel");
  ExpectColour(*shot, 99, 150, kBackground, 0, "large fill: left of it");
  ExpectColour(*shot, 400, 150, kBackground, 0, "large fill: right of it");
  ExpectColour(*shot, 250, 200, kBackground, 0, "large fill: above it");
  ExpectColour(*shot, 550, 120, {0, 200, 0, 255}, 0, "turned opaque picture");
  // This point lies inside the rect as it was before the turn, so it would be green if the
  // rotation were ignored.
  ExpectColour(*shot, 503, 103, kBackground, 0, "turned opaque picture leaves its corners clear");
  ExpectColour(*shot, 700, 150, {153, 153, 153, 255}, 2, "faded opaque picture");
}

TEST(HeadlessScreenshot, DrawsEnglishAndJapaneseTextAsMeasured) {
  auto video = Headless();
  ASSERT_NE(video, nullptr);
  DrawList list;
  list.clearColor = {0.2f, 0.2f, 0.2f, 1};
  const std::string english = "Hello, heartline! Tap to start.";
  const std::string japanese = "こんにちは、世界。日本語の文章です";
  // The labels' boxes don't overlap, so InkIn can measure each text without picking up its
  // neighbours.
  list.Add(Label({20, 360, 760, 60}, english, 40, Color::White()));
  list.Add(Label({20, 280, 760, 60}, japanese, 40, {1, 0.9f, 0.3f, 1}));
  list.Add(Label({20, 180, 760, 80}, "<color=#ff6060>中央</color> centred", 32, Color::White(), TextAnchor::MiddleCenter));
  DrawCommand outlined = Label({20, 100, 760, 60}, "Outlined 縁取り", 36, Color::White(), TextAnchor::UpperRight);
  outlined.style.outlineColor = Color::Black();
  outlined.style.outlineWidth = 2;
  list.Add(outlined);
  list.Add(Label({20, 20, 380, 70}, "A long English sentence wraps inside a narrow box.", 24, Color::White()));
  auto shot = Shoot(*video, list, "text");
  ASSERT_NE(shot, nullptr);

  TextStyle style;
  // Must equal the size of the first two labels, or the measured width says nothing about the
  // drawn one.
  style.fontSize = 40;
  for (auto [text, box] : {std::pair{english, Rect{20, 360, 760, 60}}, std::pair{japanese, Rect{20, 280, 760, 60}}}) {
    float measured = TextMeasurer::Measure(text, style, box.w).width;
    Ink ink = InkIn(*shot, box, kBackground);
    EXPECT_GT(ink.count, 500) << text;
    EXPECT_LE(ink.minX, 28) << text << ": starts at the left edge";
    // The box starts at x 20, so maxX - 20 is the drawn width. The slack covers the space a glyph
    // leaves at its sides and its smoothed edge.
    EXPECT_NEAR(ink.maxX - 20, measured, 6) << text << ": drawn as wide as measured";
    EXPECT_GE(ink.maxY, box.y + box.h - 22) << text << ": hangs from the top edge";
    // Searches the rest of the box past the measured end, where a text drawn wider than its layout
    // would leave ink.
    EXPECT_EQ(InkIn(*shot, {box.x + measured + 6, box.y, 760 - measured - 6, box.h}, kBackground).count, 0) << text;
  }
  Ink centred = InkIn(*shot, {20, 180, 760, 80}, kBackground);
  // The box's middle is 20 + 760 / 2 = 400 across and 180 + 80 / 2 = 220 up. Ink is seldom spread
  // evenly about a line's middle, so the height gets more slack.
  EXPECT_NEAR(centred.CenterX(), 400, 4);
  EXPECT_NEAR(centred.CenterY(), 220, 6);
  Ink right = InkIn(*shot, {20, 100, 760, 60}, kBackground);
  EXPECT_GE(right.maxX, 770);
  int dark = 0;
  // The text is white and the background 51, so smoothing between them can't fall below 20: such
  // dark pixels come from the black outline.
  for (int y = 100; y < 160; ++y)
    for (int x = right.minX; x <= right.maxX; ++x) dark += PixelAt(*shot, x, y)[0] < 20;
  EXPECT_GT(dark, 100) << "the outline is drawn";
  Ink wrapped = InkIn(*shot, {20, 20, 380, 70}, kBackground);
  EXPECT_LE(wrapped.maxX, 400);
  // The box's top is at 90, so ink below 50 is more than 40 pixels down, beyond a first line of
  // size 24.
  EXPECT_LT(wrapped.minY, 50) << "the sentence went on to a second line";
}

TEST(HeadlessScreenshot, EmojiDrawInColourAndCharactersNoFontHasShowAPlaceholder) {
  auto video = Headless();
  ASSERT_NE(video, nullptr);
  // Stops here with a hint on what to install, where the checks below would fail without telling
  // why.
  ASSERT_NE(text::EmojiFont(), nullptr) << "fonts-noto-color-emoji is missing (scripts/install-deps.sh)";
  DrawList list;
  list.clearColor = {0.2f, 0.2f, 0.2f, 1};
  // The last three bytes are the variation selector U+FE0F, which asks for the heart in its
  // picture form.
  const std::string name = "Mio \xF0\x9F\x98\x80\xE2\x9D\xA4\xEF\xB8\x8F";  // a grinning face, a red heart
  list.Add(Label({20, 360, 760, 60}, name, 40, Color::White()));
  auto shot = Shoot(*video, list, "emoji");
  ASSERT_NE(shot, nullptr);

  TextStyle style;
  style.fontSize = 40;
  float measured = TextMeasurer::Measure(name, style, 760).width;
  // The trailing space is measured too, so the difference in width belongs to the emoji alone.
  float plain = TextMeasurer::Measure("Mio ", style, 760).width;
  EXPECT_GT(measured - plain, 60) << "two emoji take room of their own";
  int coloured = 0;
  for (int y = 360; y < 420; ++y) {
    for (int x = 20; x < 20 + static_cast<int>(measured); ++x) {
      Rgba p = PixelAt(*shot, x, y);
      // The first condition takes yellow, the second red. White letters and their grey edges have
      // equal channels, so red above 180 rules out blue below 90 and they count for neither.
      coloured += (p[0] > 180 && p[1] > 140 && p[2] < 90) || (p[0] > 180 && p[1] < 90 && p[2] < 90);
    }
  }
  EXPECT_GT(coloured, 300) << "the emoji are drawn in their colours (yellow, red), not as white boxes";
  EXPECT_EQ(InkIn(*shot, {20 + measured + 4, 360, 760 - measured - 4, 60}, kBackground).count, 0)
      << "drawn as wide as measured";

  // A character neither face has: a visible stand-in, not an empty box.
  TextMetrics missing = TextMeasurer::Measure("A\xF0\x9D\x84\x9E", style, 0);  // a musical clef
  // The width of 0 given to the measurer is expected to set no limit, so the text stays on one
  // line.
  ASSERT_EQ(missing.lines.size(), 1u);
  EXPECT_EQ(missing.lines[0].text, std::string("A") + text::kMissingGlyph);
  // Joiners and selectors stay with their emoji; after a letter they draw nothing.
  EXPECT_EQ(TextMeasurer::Measure("A\xEF\xB8\x8F", style, 0).lines[0].text, "A");
  // A woman, a zero width joiner and a laptop. Drawn apart they would be two emoji, which had to
  // take more than 60 in the check above; joined they must stay under it.
  text::Block joined = text::LayOut("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB", style, 0);
  ASSERT_EQ(joined.lines.size(), 1u);
  ASSERT_EQ(joined.lines[0].pieces.size(), 1u);
  EXPECT_TRUE(joined.lines[0].pieces[0].emoji);
  EXPECT_LT(joined.lines[0].width, 60) << "a joined sequence is one picture";
}

TEST(HeadlessScreenshot, UploadsAgainWhenPixelsChange) {
  auto video = Headless();
  ASSERT_NE(video, nullptr);
  auto tex = test::Solid(2, 2, {255, 0, 0, 255});
  DrawList list;
  // Covers the whole screen, so one probe is enough to tell which pixels were drawn.
  list.Add(Quad({0, 0, kW, kH}, Color::White(), tex));
  // This shot has to come before SetPixels: without a first upload there would be no outdated copy
  // for the second shot to show.
  ExpectColour(*Shoot(*video, list, "upload-1"), 100, 100, {255, 0, 0, 255}, 0, "first upload");
  // Four opaque blue pixels, the same size as before. The list holds the same texture object, so
  // it is drawn again without being rebuilt.
  tex->SetPixels({0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255});
  ExpectColour(*Shoot(*video, list, "upload-2"), 100, 100, {0, 0, 255, 255}, 0, "after SetPixels");

  // A texture may outlive the backend that uploaded it, and move on to the next one.
  video.reset();
  auto next = Headless();
  ASSERT_NE(next, nullptr);
  ExpectColour(*Shoot(*next, list, "upload-3"), 100, 100, {0, 0, 255, 255}, 0, "next backend");
  next.reset();
  // The list still shares the texture, so it is freed only when the test ends, after both backends
  // are gone.
  tex.reset();
}

TEST(HeadlessScreenshot, ScaledPicturesHaveNoDarkFringe) {
  // Opaque red beside clear black, stretched over white: the soft edge fades red into white.
  auto video = Headless();
  ASSERT_NE(video, nullptr);
  DrawList list;
  list.clearColor = Color::White();
  // Two pixels stretched over 400 put one soft edge in the middle. The clear pixel is stored as
  // black, which must not leak into the blend.
  list.Add(Quad({0, 0, 400, 100}, Color::White(), Texture::FromPixels(2, 1, {255, 0, 0, 255, 0, 0, 0, 0})));
  auto shot = Shoot(*video, list, "fringe");
  ASSERT_NE(shot, nullptr);
  int soft = 0;
  for (int x = 0; x < 400; ++x) {
    Rgba p = PixelAt(*shot, x, 50);
    // Red over white has a full red channel at any alpha. If black were mixed in, the halfway
    // point would be about 0.5 * 128 + 0.5 * 255 = 191.
    EXPECT_GE(p[0], 250) << x;
    // Green is 0 on red and 255 on white, so values between mark the filtered columns; a hard cut
    // would have none.
    soft += p[1] > 5 && p[1] < 250;
  }
  EXPECT_GT(soft, 20) << "the edge is filtered, not cut";
}

// Round gauges: a wedge from the origin side, growing clockwise or not. Each case names clock angles
// (degrees clockwise from twelve o'clock, sampled at 80% of the radius) that must be drawn or not.
TEST(HeadlessScreenshot, RadialFillsShowTheWedgeOfTheirAmount) {
  struct Case {
    float amount;
    FillOrigin origin;
    bool clockwise;
    std::vector<float> drawn, empty;
  };
  // A quarter from the top sweeps 0 to 90 degrees clockwise, or 360 back to 270 the other way;
  // from the right it starts at 90. Most probes stay some degrees off the wedge's sides, where a
  // pixel could fall either way. An amount of 0.999 ends at 359.64 degrees and must not collapse
  // to nothing.
  const Case cases[] = {
      {0.25f, FillOrigin::Top, true, {5, 30, 85}, {95, 180, 270, 355}},
      {0.125f, FillOrigin::Top, true, {10, 40}, {50, 90}},
      {0.5f, FillOrigin::Top, true, {5, 90, 175}, {185, 270, 355}},
      {0.75f, FillOrigin::Top, true, {100, 200, 265}, {275, 355}},
      {0.25f, FillOrigin::Top, false, {355, 300, 275}, {5, 90, 265}},
      {0.25f, FillOrigin::Right, true, {95, 175}, {85, 185, 0}},
      {0.5f, FillOrigin::Bottom, true, {185, 270, 355}, {175, 90}},
      {0.25f, FillOrigin::Left, true, {275, 355}, {265, 5, 90}},
      {0.25f, FillOrigin::Left, false, {265, 185}, {275, 175}},
      {1.0f, FillOrigin::Top, true, {0, 90, 180, 270, 359}, {}},
      {0.0f, FillOrigin::Top, true, {}, {0, 90, 180, 270}},
      {0.999f, FillOrigin::Top, true, {1, 180, 357}, {}},
  };
  auto video = Headless();
  ASSERT_NE(video, nullptr);
  auto white = test::Solid(8, 8, {255, 255, 255, 255});
  for (const Case& c : cases) {
    DrawList list;
    list.clearColor = {0.2f, 0.2f, 0.2f, 1};
    // Tinted red through the fill's own colour; an untextured one beside it must draw the same.
    DrawCommand pictured = Quad({100, 100, 200, 200}, {1, 0, 0, 1}, white);
    DrawCommand plain = Quad({450, 100, 200, 200}, {1, 0, 0, 1});
    for (DrawCommand* q : {&pictured, &plain}) {
      q->fillAmount = c.amount;
      q->fillMethod = FillMethod::Radial360;
      q->fillOrigin = c.origin;
      q->fillClockwise = c.clockwise;
      list.Add(*q);
    }
    auto shot = Shoot(*video, list, "radial");
    ASSERT_NE(shot, nullptr);
    // The centres of the two gauges: 100 + 100 and 450 + 100. Both are at height 200.
    for (float cx : {200.f, 550.f}) {
      SCOPED_TRACE(::testing::Message() << "amount " << c.amount << " origin " << static_cast<int>(c.origin)
                                        << (c.clockwise ? " clockwise" : " counter-clockwise") << " at x " << cx);
      // Clock angles start at the top, so the sine goes to x and the cosine to y. The radius is
      // 100 and the probe sits at 80: for the left gauge, 90 degrees gives (280, 200).
      auto at = [&](float degrees) {
        float a = degrees * 3.14159265f / 180;
        return std::pair<int, int>{static_cast<int>(std::lround(cx + 80 * std::sin(a))),
                                   static_cast<int>(std::lround(200 + 80 * std::cos(a)))};
      };
      for (float d : c.drawn) {
        auto [x, y] = at(d);
        ExpectColour(*shot, x, y, {255, 0, 0, 255}, 0, ("drawn at " + std::to_string(d)).c_str());
      }
      for (float d : c.empty) {
        auto [x, y] = at(d);
        ExpectColour(*shot, x, y, kBackground, 0, ("empty at " + std::to_string(d)).c_str());
      }
    }
  }
}

// Angles are the rect's own: on a wide gauge an eighth ends at the corner, not at 45 degrees.
TEST(HeadlessScreenshot, RadialFillsOfWideRectsReachTheCornerAtAnEighth) {
  auto video = Headless();
  ASSERT_NE(video, nullptr);
  DrawList list;
  list.clearColor = {0.2f, 0.2f, 0.2f, 1};
  DrawCommand wide = Quad({100, 100, 300, 100}, {0, 1, 0, 1});
  wide.fillAmount = 0.125f;
  // Origin and direction keep their defaults, which the checks expect to be the top and clockwise.
  wide.fillMethod = FillMethod::Radial360;
  list.Add(wide);
  auto shot = Shoot(*video, list, "radial-wide");
  ASSERT_NE(shot, nullptr);
  // From the centre (250, 150) the corner is 150 across and 50 up, so the diagonal climbs 1 for
  // every 3. At 125 across it is at 41.7, and 46 is above it, inside the wedge; at 140 it is at
  // 46.7, and 42 is below.
  ExpectColour(*shot, 250 + 125, 150 + 46, {0, 255, 0, 255}, 0, "before the corner's diagonal");
  ExpectColour(*shot, 250 + 140, 150 + 42, kBackground, 0, "past the corner's diagonal");
  ExpectColour(*shot, 250 + 60, 150 + 30, {0, 255, 0, 255}, 0, "past 45 degrees, within the eighth");
  // The fan is the centre and points on the edge.
  std::vector<Vec2> fan = RadialFillFan({100, 100, 300, 100}, 0.5f, FillOrigin::Top, true);
  ASSERT_EQ(fan.size(), 5u) << "centre, start, two corners, end";
  EXPECT_EQ(fan[0], Vec2(250, 150));
  EXPECT_EQ(fan[1], Vec2(250, 200));
  EXPECT_EQ(fan[2], Vec2(400, 200));
  EXPECT_EQ(fan[3], Vec2(400, 100));
  // The end point depends on the amount, so it is allowed a small rounding error, unlike the
  // points before it.
  EXPECT_NEAR(fan[4].x, 250, 0.01f);
  EXPECT_NEAR(fan[4].y, 100, 0.01f);
  // An amount of 0 gives no points at all, not even the centre.
  EXPECT_TRUE(RadialFillFan({0, 0, 10, 10}, 0, FillOrigin::Top, true).empty());
}

TEST(HeadlessScreenshot, FailsCleanlyOnAnUnwritablePath) {
  auto video = Headless();
  ASSERT_NE(video, nullptr);
  // OutputDir creates its own folder but not the ones added here, so the file can't be opened. The
  // failure must come back as false.
  EXPECT_FALSE(video->Screenshot(DrawList{}, test::OutputDir() + "/no/such/folder/shot.png"));
}

}  // namespace
}  // namespace hl
