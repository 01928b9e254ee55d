#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RenderTestUtil.h"
#include "engine/render/Blur.h"

namespace hl {
namespace {

using test::PixelAt;

// Left half black, right half white: the blur turns the hard edge into a ramp.
std::shared_ptr<Texture> Edge(int w, int h) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4, 255);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w / 2; ++x)
      for (int k = 0; k < 3; ++k) px[(y * w + x) * 4 + k] = 0;
  return Texture::FromPixels(w, h, std::move(px), "edge");
}

// How many pixels along the middle row are neither black nor white.
int RampWidth(const Texture& t) {
  int n = 0;
  for (int x = 0; x < t.Width(); ++x) {
    int v = PixelAt(t, x, t.Height() / 2)[0];
    n += v > 8 && v < 247;
  }
  return n;
}

TEST(Blur, KeepsTheSizeAndGrowsWithTheLevel) {
  auto src = Edge(320, 180);
  int previous = 0;
  for (int level = 1; level <= 5; ++level) {
    auto out = MakeBlurred(*src, level);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->Width(), 320);
    EXPECT_EQ(out->Height(), 180);
    int ramp = RampWidth(*out);
    EXPECT_GT(ramp, previous) << "level " << level;
    previous = ramp;
    // Far from the edge the picture keeps its colours.
    EXPECT_LE(PixelAt(*out, 2, 90)[0], 8) << level;
    EXPECT_GE(PixelAt(*out, 317, 90)[0], 247) << level;
  }
  EXPECT_EQ(RampWidth(*MakeBlurred(*src, 9)), RampWidth(*MakeBlurred(*src, 5))) << "levels past 5 are 5";
}

// The copy kept for the stage's blur is as small as its blur allows, and stretched back with linear
// filtering it is the full-size blur within a few steps of colour.
TEST(Blur, TheReducedCopyIsSmallAndLooksTheSameStretched) {
  auto src = Edge(320, 180);
  const int expectedWidth[] = {160, 160, 80, 40, 20};
  for (int level = 1; level <= 5; ++level) {
    auto small = MakeBlurredReduced(*src, level);
    auto full = MakeBlurred(*src, level);
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(small->Width(), expectedWidth[level - 1]) << level;
    EXPECT_EQ(small->Height(), (180 + 320 / expectedWidth[level - 1] - 1) / (320 / expectedWidth[level - 1])) << level;
    const float f = 320.f / small->Width();
    double diff = 0;
    int n = 0;
    for (int x = 0; x < 320; ++x) {
      // Linear filtering at the full-size pixel centre.
      float fx = std::clamp((x + 0.5f) / f - 0.5f, 0.f, static_cast<float>(small->Width() - 1));
      int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, small->Width() - 1);
      float t = fx - x0;
      int y = small->Height() / 2;
      float v = PixelAt(*small, x0, y)[0] * (1 - t) + PixelAt(*small, x1, y)[0] * t;
      diff += std::abs(v - PixelAt(*full, x, 90)[0]);
      ++n;
    }
    EXPECT_LT(diff / n, 3.0) << "level " << level;
  }
  auto empty = MakeBlurredReduced(*Texture::FromPixels(0, 0, {}), 2);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Width(), 0);
}

TEST(Blur, TransparentPixelsDoNotDarkenColours) {
  // Red on transparent black: the blurred fringe fades out in red, not in dark red.
  std::vector<uint8_t> px(64 * 64 * 4, 0);
  for (int y = 16; y < 48; ++y)
    for (int x = 16; x < 48; ++x) {
      px[(y * 64 + x) * 4] = 255;
      px[(y * 64 + x) * 4 + 3] = 255;
    }
  auto out = MakeBlurred(*Texture::FromPixels(64, 64, std::move(px)), 3);
  int fringe = 0;
  for (int x = 0; x < 64; ++x) {
    auto p = PixelAt(*out, x, 32);
    if (p[3] > 10 && p[3] < 245) {
      ++fringe;
      EXPECT_GE(p[0], 250) << x;
    }
  }
  EXPECT_GT(fringe, 4);
}

TEST(Blur, HandlesTinyAndEmptyPictures) {
  auto one = MakeBlurred(*test::Solid(1, 1, {10, 20, 30, 255}), 5);
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(PixelAt(*one, 0, 0), (test::Rgba{10, 20, 30, 255}));
  auto thin = MakeBlurred(*test::Solid(3, 200, {10, 20, 30, 255}), 4);
  EXPECT_EQ(PixelAt(*thin, 1, 100), (test::Rgba{10, 20, 30, 255}));
  auto empty = MakeBlurred(*Texture::FromPixels(0, 0, {}), 2);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->Width(), 0);
}

}  // namespace
}  // namespace hl
