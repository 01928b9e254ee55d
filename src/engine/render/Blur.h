#pragma once
// Blurred copies of pictures (backgrounds behind popups and text windows). Made once per picture
// and cross-faded over the sharp one, never recomputed per frame.
#include <memory>

#include "engine/render/Texture.h"

namespace hl {

// A copy of `src`, the same size, blurred with a strength that grows with `level` (1 light .. 5 heavy;
// clamped). Works on a downscaled copy, so even level 5 on a full-screen picture is quick.
std::shared_ptr<Texture> MakeBlurred(const Texture& src, int level);

}  // namespace hl
