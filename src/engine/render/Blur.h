#pragma once
// Blurred copies of pictures (backgrounds behind popups and text windows). Made once per picture
// and cross-faded over the sharp one, never recomputed per frame.
#include <memory>

#include "engine/render/Texture.h"

namespace hl {

// A copy of `src`, the same size, blurred with a strength that grows with `level` (1 light .. 5 heavy;
// clamped). Works on a downscaled copy, so even level 5 on a full-screen picture is quick.
std::shared_ptr<Texture> MakeBlurred(const Texture& src, int level);
// The same blur at the resolution it needs (the downscaled working size: half the source at levels 1
// and 2, down to a sixteenth at level 5), to be drawn stretched with linear filtering. A heavy blur
// holds no detail a full-size copy could show, and costs a fraction of its memory.
std::shared_ptr<Texture> MakeBlurredReduced(const Texture& src, int level);

}  // namespace hl
