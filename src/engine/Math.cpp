/*
 * Converts colours between float channels and hex text, one byte per channel.
 */
#include "engine/Math.h"

#include <cstdio>

namespace hl {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool Color::Parse(const std::string& text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Alpha starts at 1, so the short form without an alpha pair is opaque.
  float parts[4] = {0, 0, 0, 1};
  for (size_t i = 1, k = 0; i < text.size(); i += 2, ++k) {
    int hi = HexDigit(text[i]), lo = HexDigit(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    parts[k] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  out = {parts[0], parts[1], parts[2], parts[3]};
  return true;
}

std::string Color::ToHex() const {
  // Clamping keeps each channel to two digits; 0.5 becomes 127.5, rounds to 128 and prints as 80.
  auto to8 = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", to8(r), to8(g), to8(b), to8(a));
  return buf;
}

}  // namespace hl
