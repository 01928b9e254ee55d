/*
 * Turns a safe area in pixels into anchor fractions of the screen, taking it from the platform or
 * from the caller, and parses such an area from text.
 */
#include "ui/SafeAreaSetting.h"

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "engine/Platform.h"

namespace hl {

AnchorPair SafeAreaSetting::AnchorsFor(Rect safe, Vec2 screen) {
  AnchorPair a;
  if (screen.x <= 0 || screen.y <= 0) return a;  // no screen yet: the whole of it
  // On a 1920 wide screen, a safe area with x 96 and width 1728 gives 0.05 and 0.95.
  a.min = {safe.x / screen.x, safe.y / screen.y};
  a.max = {(safe.x + safe.w) / screen.x, (safe.y + safe.h) / screen.y};
  return a;
}

void SafeAreaSetting::GetAnchorInSafeArea(AnchorPair& anchor) {
  anchor = AnchorsFor(Platform::SafeArea(), Platform::ScreenSize());
}

bool SafeAreaSetting::ParseSafeArea(const std::string& text, Rect& out) {
  std::vector<float> v;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, ',')) {
    char* end = nullptr;
    float f = std::strtof(part.c_str(), &end);
    // Each part must be a number to its last character, so "10px" fails; `out` is written only
    // after all checks pass.
    if (part.empty() || end == part.c_str() || *end != '\0' || !std::isfinite(f)) return false;
    v.push_back(f);
  }
  if (v.size() != 4 || v[0] < 0 || v[1] < 0 || v[2] <= 0 || v[3] <= 0) return false;
  out = {v[0], v[1], v[2], v[3]};
  return true;
}

}  // namespace hl
