#include "engine/render/Blur.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace hl {

namespace {

// Premultiplied RGBA in floats, so transparent pixels do not bleed their colour into the blur.
struct Image {
  int w = 0, h = 0;
  std::vector<float> px;  // 4 per pixel
  float* At(int x, int y) { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
};

// Averages factor x factor blocks (edge blocks use what they have).
Image Downscale(const Texture& src, int factor) {
  Image out;
  int sw = src.Width(), sh = src.Height();
  out.w = (sw + factor - 1) / factor;
  out.h = (sh + factor - 1) / factor;
  out.px.assign(static_cast<size_t>(out.w) * out.h * 4, 0.f);
  const std::vector<uint8_t>& in = src.Pixels();
  // Colour times alpha, and alpha; /255n gives colour premultiplied (0..255) and alpha (0..1).
  std::vector<uint32_t> acc(static_cast<size_t>(out.w) * 4);
  for (int oy = 0; oy < out.h; ++oy) {
    std::fill(acc.begin(), acc.end(), 0u);
    int y0 = oy * factor, y1 = std::min(sh, y0 + factor);
    for (int y = y0; y < y1; ++y) {
      const uint8_t* p = &in[static_cast<size_t>(y) * sw * 4];
      for (int x = 0; x < sw; ++x, p += 4) {
        uint32_t* q = &acc[static_cast<size_t>(x / factor) * 4];
        q[0] += p[0] * p[3];
        q[1] += p[1] * p[3];
        q[2] += p[2] * p[3];
        q[3] += p[3];
      }
    }
    float* o = out.At(0, oy);
    for (int ox = 0; ox < out.w; ++ox) {
      int n = (std::min(sw, (ox + 1) * factor) - ox * factor) * (y1 - y0);
      float scale = 1.f / (255.f * n);
      for (int c = 0; c < 4; ++c) o[ox * 4 + c] = acc[ox * 4 + c] * scale;
    }
  }
  return out;
}

// Box passes with running sums, edges clamped: along each row, then down the columns row by row
// (which keeps memory access sequential).
void BoxRows(Image& img, int r) {
  std::vector<float> line(static_cast<size_t>(img.w) * 4);
  float inv = 1.f / (2 * r + 1);
  for (int y = 0; y < img.h; ++y) {
    float* row = img.At(0, y);
    std::copy(row, row + line.size(), line.begin());
    auto at = [&](int x, int c) { return line[std::clamp(x, 0, img.w - 1) * 4 + c]; };
    float sum[4] = {0, 0, 0, 0};
    for (int i = -r; i <= r; ++i)
      for (int c = 0; c < 4; ++c) sum[c] += at(i, c);
    for (int x = 0; x < img.w; ++x)
      for (int c = 0; c < 4; ++c) {
        row[x * 4 + c] = sum[c] * inv;
        sum[c] += at(x + r + 1, c) - at(x - r, c);
      }
  }
}

void BoxColumns(Image& img, int r) {
  const std::vector<float> src = img.px;
  size_t rowLen = static_cast<size_t>(img.w) * 4;
  auto row = [&](int y) { return &src[static_cast<size_t>(std::clamp(y, 0, img.h - 1)) * rowLen]; };
  std::vector<float> sum(rowLen, 0.f);
  for (int i = -r; i <= r; ++i) {
    const float* p = row(i);
    for (size_t k = 0; k < rowLen; ++k) sum[k] += p[k];
  }
  float inv = 1.f / (2 * r + 1);
  for (int y = 0; y < img.h; ++y) {
    float* out = img.At(0, y);
    const float *add = row(y + r + 1), *sub = row(y - r);
    for (size_t k = 0; k < rowLen; ++k) {
      out[k] = sum[k] * inv;
      sum[k] += add[k] - sub[k];
    }
  }
}

// Three box passes each way come close to a gaussian.
void Blur(Image& img, int r) {
  for (int pass = 0; pass < 3; ++pass) BoxRows(img, r);
  for (int pass = 0; pass < 3; ++pass) BoxColumns(img, r);
}

// (downscale factor, box radius in downscaled pixels); sigma in source pixels is about
// 3, 5, 10, 20, 39.
constexpr int kSteps[5][2] = {{2, 1}, {2, 2}, {4, 2}, {8, 2}, {16, 2}};

int FactorFor(const Texture& src, int level) {
  return std::max(1, std::min(kSteps[level - 1][0], std::min(src.Width(), src.Height()) / 2));
}

Image BlurredSmall(const Texture& src, int level, int factor) {
  Image small = Downscale(src, factor);
  Blur(small, kSteps[level - 1][1]);
  return small;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::min(255.f, std::max(0.f, v)) + 0.5f); }

}  // namespace

std::shared_ptr<Texture> MakeBlurredReduced(const Texture& src, int level) {
  int w = src.Width(), h = src.Height();
  if (w <= 0 || h <= 0) return Texture::FromPixels(0, 0, {}, src.Name());
  level = std::clamp(level, 1, 5);
  Image small = BlurredSmall(src, level, FactorFor(src, level));
  std::vector<uint8_t> out(static_cast<size_t>(small.w) * small.h * 4);
  for (size_t i = 0; i < out.size(); i += 4) {
    const float* p = &small.px[i];
    float unpremultiply = p[3] > 0 ? 1.f / p[3] : 0.f;
    for (int k = 0; k < 3; ++k) out[i + k] = ToByte(p[k] * unpremultiply);
    out[i + 3] = ToByte(p[3] * 255.f);
  }
  return Texture::FromPixels(small.w, small.h, std::move(out), src.Name() + "@blur" + std::to_string(level));
}

std::shared_ptr<Texture> MakeBlurred(const Texture& src, int level) {
  int w = src.Width(), h = src.Height();
  if (w <= 0 || h <= 0) return Texture::FromPixels(0, 0, {}, src.Name());
  level = std::clamp(level, 1, 5);
  int factor = FactorFor(src, level);
  Image small = BlurredSmall(src, level, factor);

  // Bilinear back to the source size, pixel centres aligned, and un-premultiplied.
  std::vector<int> x0s(w), x1s(w);
  std::vector<float> txs(w);
  for (int x = 0; x < w; ++x) {
    float fx = std::clamp((x + 0.5f) / factor - 0.5f, 0.f, static_cast<float>(small.w - 1));
    x0s[x] = static_cast<int>(fx);
    x1s[x] = std::min(x0s[x] + 1, small.w - 1);
    txs[x] = fx - x0s[x];
  }
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  std::vector<float> between(static_cast<size_t>(small.w) * 4);
  for (int y = 0; y < h; ++y) {
    float fy = std::clamp((y + 0.5f) / factor - 0.5f, 0.f, static_cast<float>(small.h - 1));
    int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, small.h - 1);
    float ty = fy - y0;
    const float *a = small.At(0, y0), *b = small.At(0, y1);
    for (size_t k = 0; k < between.size(); ++k) between[k] = a[k] + (b[k] - a[k]) * ty;
    uint8_t* o = &out[static_cast<size_t>(y) * w * 4];
    for (int x = 0; x < w; ++x, o += 4) {
      const float *p = &between[x0s[x] * 4], *q = &between[x1s[x] * 4];
      float t = txs[x];
      float alpha = p[3] + (q[3] - p[3]) * t;  // 0..1
      float unpremultiply = alpha > 0 ? 1.f / alpha : 0.f;
      // Clamped both ways: the running sums leave tiny negative remainders, which an almost clear
      // pixel's unpremultiply blows up far below 0 (converting that to a byte is undefined).
      for (int k = 0; k < 3; ++k)
        o[k] = static_cast<uint8_t>(std::clamp((p[k] + (q[k] - p[k]) * t) * unpremultiply, 0.f, 255.f) + 0.5f);
      o[3] = static_cast<uint8_t>(std::clamp(alpha * 255.f, 0.f, 255.f) + 0.5f);
    }
  }
  return Texture::FromPixels(w, h, std::move(out), src.Name() + "@blur" + std::to_string(level));
}

}  // namespace hl
