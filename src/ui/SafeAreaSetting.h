#pragma once
// The device's safe area (the part of the screen free of cut-outs and system bars) as fractions of
// the screen, for anchors: (x, y) from the bottom-left corner.
#include <string>

#include "engine/Math.h"

namespace hl {

struct AnchorPair {
  Vec2 min{0, 0};
  Vec2 max{1, 1};
};

class SafeAreaSetting {
 public:
  // Overwrites both points with the safe area's corners on the current screen.
  static void GetAnchorInSafeArea(AnchorPair& anchor);
  // The same for a given safe area and screen size (pixels).
  static AnchorPair AnchorsFor(Rect safeArea, Vec2 screen);
  // Reads the --safe-area option "X,Y,W,H" (pixels, y up from the bottom); false when malformed.
  static bool ParseSafeArea(const std::string& text, Rect& out);
};

}  // namespace hl
