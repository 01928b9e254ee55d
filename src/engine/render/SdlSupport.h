#pragma once
// Lazy start of the SDL add-on libraries the render code uses (image decoding and fonts), so
// decoding a picture or measuring a text works without a window.
namespace hl::sdl {

// IMG_Init for PNG and JPEG, once.
void EnsureImageLibrary();

}  // namespace hl::sdl
