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
  out.w = (src.Width() + factor - 1) / factor;
  out.h = (src.Height() + factor - 1) / factor;
  out.px.assign(static_cast<size_t>(out.w) * out.h * 4, 0.f);
  std::vector<float> count(static_cast<size_t>(out.w) * out.h, 0.f);
  const std::vector<uint8_t>& in = src.Pixels();
  for (int y = 0; y < src.Height(); ++y) {
    const uint8_t* row = &in[static_cast<size_t>(y) * src.Width() * 4];
    int oy = y / factor;
    for (int x = 0; x < src.Width(); ++x) {
      const uint8_t* p = row + x * 4;
      float a = p[3] / 255.f;
      size_t o = static_cast<size_t>(oy) * out.w + x / factor;
      float* q = &out.px[o * 4];
      q[0] += p[0] * a;
      q[1] += p[1] * a;
      q[2] += p[2] * a;
      q[3] += p[3];
      count[o] += 1;
    }
  }
  for (size_t i = 0; i < count.size(); ++i)
    for (int c = 0; c < 4; ++c) out.px[i * 4 + c] /= count[i];
  return out;
}

// One box pass of radius r along a line of n pixels `stride` floats apart, edges clamped.
void BoxLine(float* data, int n, size_t stride, int r, std::vector<float>& tmp) {
  tmp.resize(static_cast<size_t>(n) * 4);
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 4; ++c) tmp[i * 4 + c] = data[i * stride + c];
  float sum[4] = {0, 0, 0, 0};
  auto at = [&](int i, int c) { return tmp[std::clamp(i, 0, n - 1) * 4 + c]; };
  for (int i = -r; i <= r; ++i)
    for (int c = 0; c < 4; ++c) sum[c] += at(i, c);
  float inv = 1.f / (2 * r + 1);
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 4; ++c) {
      data[i * stride + c] = sum[c] * inv;
      sum[c] += at(i + r + 1, c) - at(i - r, c);
    }
  }
}

// Three box passes each way come close to a gaussian.
void Blur(Image& img, int r) {
  std::vector<float> tmp;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < img.h; ++y) BoxLine(img.At(0, y), img.w, 4, r, tmp);
    for (int x = 0; x < img.w; ++x) BoxLine(img.At(x, 0), img.h, static_cast<size_t>(img.w) * 4, r, tmp);
  }
}

}  // namespace

std::shared_ptr<Texture> MakeBlurred(const Texture& src, int level) {
  int w = src.Width(), h = src.Height();
  if (w <= 0 || h <= 0) return Texture::FromPixels(0, 0, {}, src.Name());
  // (downscale factor, box radius in downscaled pixels); sigma in source pixels is about
  // 3, 5, 10, 20, 39.
  static const int kSteps[5][2] = {{2, 1}, {2, 2}, {4, 2}, {8, 2}, {16, 2}};
  level = std::clamp(level, 1, 5);
  int factor = std::max(1, std::min(kSteps[level - 1][0], std::min(w, h) / 2));
  Image small = Downscale(src, factor);
  Blur(small, kSteps[level - 1][1]);

  // Bilinear back to the source size, pixel centres aligned, and un-premultiplied.
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    float fy = std::clamp((y + 0.5f) / factor - 0.5f, 0.f, static_cast<float>(small.h - 1));
    int y0 = static_cast<int>(fy), y1 = std::min(y0 + 1, small.h - 1);
    float ty = fy - y0;
    for (int x = 0; x < w; ++x) {
      float fx = std::clamp((x + 0.5f) / factor - 0.5f, 0.f, static_cast<float>(small.w - 1));
      int x0 = static_cast<int>(fx), x1 = std::min(x0 + 1, small.w - 1);
      float tx = fx - x0;
      float v[4];
      const float *a = small.At(x0, y0), *b = small.At(x1, y0), *c = small.At(x0, y1), *d = small.At(x1, y1);
      for (int k = 0; k < 4; ++k) v[k] = (a[k] * (1 - tx) + b[k] * tx) * (1 - ty) + (c[k] * (1 - tx) + d[k] * tx) * ty;
      uint8_t* o = &out[(static_cast<size_t>(y) * w + x) * 4];
      float alpha = v[3] / 255.f;
      for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::clamp(alpha > 0 ? v[k] / alpha : 0.f, 0.f, 255.f) + 0.5f);
      o[3] = static_cast<uint8_t>(std::clamp(v[3], 0.f, 255.f) + 0.5f);
    }
  }
  return Texture::FromPixels(w, h, std::move(out), src.Name() + "@blur" + std::to_string(level));
}

}  // namespace hl
