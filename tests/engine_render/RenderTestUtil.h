#pragma once
// Small pictures made in the tests, and where the tests leave their screenshots.
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture.h"

namespace hl::test {

using Rgba = std::array<uint8_t, 4>;

inline std::shared_ptr<Texture> Solid(int w, int h, Rgba c) {
  std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
  for (size_t i = 0; i < px.size(); i += 4)
    for (int k = 0; k < 4; ++k) px[i + k] = c[k];
  return Texture::FromPixels(w, h, std::move(px), "solid");
}

// The pixel at x, y counted from the bottom-left, as the draw lists count.
inline Rgba PixelAt(const Texture& t, int x, int yFromBottom) {
  size_t i = (static_cast<size_t>(t.Height() - 1 - yFromBottom) * t.Width() + x) * 4;
  const auto& p = t.Pixels();
  return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

inline std::string OutputDir() {
  std::filesystem::path dir = std::filesystem::path(HL_BINARY_DIR) / "test-output" / "engine_render";
  std::filesystem::create_directories(dir);
  return dir.string();
}

}  // namespace hl::test
