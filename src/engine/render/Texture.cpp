/*
 * Decodes picture bytes into tightly packed RGBA rows held in memory. FromFile reads a file and
 * hands its bytes to FromBytes, which checks the size declared in the header before SDL_image
 * decodes anything, then passes the converted pixels to FromPixels, where the texture object is
 * built. Creating a texture and replacing its pixels both draw a fresh number from one
 * process-wide revision counter. Sprite::Create wraps a finished texture with its borders and
 * scale.
 */
#include "engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cassert>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/render/SdlSupport.h"

namespace hl {

namespace sdl {
// The flag is set before IMG_Init runs, so a failed start is reported once and not tried again.
void EnsureImageLibrary() {
  static bool started = false;
  if (started) return;
  started = true;
  int want = IMG_INIT_PNG | IMG_INIT_JPG;
  if ((IMG_Init(want) & want) != want) std::fprintf(stderr, "heartline: IMG_Init: %s\n", IMG_GetError());
}
}  // namespace sdl

namespace {

// A picture larger than this is refused before decoding: a hostile header must not make us
// allocate gigabytes.
constexpr uint32_t kMaxSide = 16384;
// Both limits apply: 16384 x 4096 is exactly 67,108,864 pixels and passes, while 16384 x 16384 has
// sides within range but four times too many pixels.
constexpr uint64_t kMaxPixels = 64ull * 1024 * 1024;

uint32_t Be32(const unsigned char* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t Be16(const unsigned char* p) { return (uint32_t(p[0]) << 8) | p[1]; }

// Reads the declared size from a PNG or JPEG header; false when none is found (the decoder decides).
bool DeclaredSize(const std::string& bytes, uint32_t& w, uint32_t& h) {
  auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  size_t n = bytes.size();
  static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // The signature takes 8 bytes and the first chunk's length and type 8 more, so width sits at
  // offset 16 and height at 20; 24 bytes cover both.
  if (n >= 24 && std::memcmp(p, kPng, 8) == 0) {
    w = Be32(p + 16);
    h = Be32(p + 20);
    return true;
  }
  if (n >= 4 && p[0] == 0xFF && p[1] == 0xD8) {
    size_t i = 2;
    // Walks the JPEG segments after the two-byte start marker. The bound keeps the furthest read,
    // p[i + 8], inside the buffer.
    while (i + 9 < n) {
      if (p[i] != 0xFF) return false;
      unsigned char marker = p[i + 1];
      // Repeated 0xFF bytes are padding before a marker; step one byte, not two.
      if (marker == 0xFF) { ++i; continue; }
      // These markers stand alone, with no length field to skip by.
      if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) { i += 2; continue; }
      uint32_t len = Be16(p + i + 2);
      // C4, C8 and CC lie in the frame header range but do not carry a picture size.
      bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      if (sof) {
        // Marker (2), length (2) and precision (1) come first, and height is stored ahead of
        // width.
        h = Be16(p + i + 5);
        w = Be16(p + i + 7);
        return true;
      }
      if (len < 2) return false;
      // The length counts its own two bytes but not the marker: len 16 moves i by 18.
      i += 2 + len;
    }
  }
  return false;
}

// Revisions are unique across all textures, so (address, revision) never repeats when a freed
// texture's memory is reused by a new one: a frame hash cannot mistake one picture for another.
uint64_t NextRevision() {
  // The first number handed out is 2, so it differs from the default revision_ of 1.
  static uint64_t last = 1;
  return ++last;
}

}  // namespace

Texture::~Texture() = default;

std::shared_ptr<Texture> Texture::FromBytes(const std::string& bytes, const std::string& name) {
  if (bytes.empty()) return nullptr;
  uint32_t dw = 0, dh = 0;
  if (DeclaredSize(bytes, dw, dh) && (dw > kMaxSide || dh > kMaxSide || uint64_t(dw) * dh > kMaxPixels)) {
    std::fprintf(stderr, "heartline: picture %s declares %ux%u pixels; refused\n", name.c_str(), dw, dh);
    return nullptr;
  }
  sdl::EnsureImageLibrary();
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  // The 1 makes SDL_image close rw, on failure as well, so it must not be closed here.
  SDL_Surface* decoded = IMG_Load_RW(rw, 1);
  if (!decoded) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(decoded);
  if (!rgba) return nullptr;
  std::vector<uint8_t> pixels(static_cast<size_t>(rgba->w) * rgba->h * 4);
  if (SDL_LockSurface(rgba) == 0) {
    // Copied row by row because a surface's pitch may exceed width * 4, while pixels_ has no
    // padding.
    for (int y = 0; y < rgba->h; ++y)
      std::memcpy(pixels.data() + static_cast<size_t>(y) * rgba->w * 4,
                  static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                  static_cast<size_t>(rgba->w) * 4);
    SDL_UnlockSurface(rgba);
  }
  int w = rgba->w, h = rgba->h;
  SDL_FreeSurface(rgba);
  return FromPixels(w, h, std::move(pixels), name);
}

std::shared_ptr<Texture> Texture::FromFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return nullptr;
  std::ostringstream buf;
  buf << in.rdbuf();
  // Named as assets are: the file name without folder and extension.
  std::string name = path;
  // "art/hero.idle.png" becomes "hero.idle"; a leading dot is kept, so ".png" does not turn into
  // an empty name.
  if (auto slash = name.find_last_of('/'); slash != std::string::npos) name.erase(0, slash + 1);
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.erase(dot);
  return FromBytes(buf.str(), name);
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba, const std::string& name) {
  if (width < 0 || height < 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
    assert(!"Texture::FromPixels: pixel buffer does not match the size");
    return nullptr;
  }
  auto tex = std::make_shared<Texture>();
  tex->width_ = width;
  tex->height_ = height;
  tex->pixels_ = std::move(rgba);
  tex->name_ = name;
  tex->revision_ = NextRevision();
  return tex;
}

uint8_t Texture::AlphaAt(int x, int yFromBottom) const {
  if (x < 0 || yFromBottom < 0 || x >= width_ || yFromBottom >= height_) return 0;
  // Rows are stored from the top: with height 4, yFromBottom 0 reads row 3.
  int row = height_ - 1 - yFromBottom;
  return pixels_[(static_cast<size_t>(row) * width_ + x) * 4 + 3];
}

// The size is fixed at creation, so the new buffer must have the same byte count; otherwise the
// old pixels and revision stay.
void Texture::SetPixels(std::vector<uint8_t> rgba) {
  if (rgba.size() != static_cast<size_t>(width_) * height_ * 4) {
    assert(!"Texture::SetPixels: pixel buffer does not match the size");
    return;
  }
  pixels_ = std::move(rgba);
  revision_ = NextRevision();
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> tex, float l, float b, float r, float t, float ppu,
                                       const std::string& name) {
  auto sprite = std::make_shared<Sprite>();
  if (tex) sprite->rect = {0, 0, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
  sprite->borderL = l;
  sprite->borderB = b;
  sprite->borderR = r;
  sprite->borderT = t;
  sprite->pixelsPerUnit = ppu;
  // Must come before the move below, which empties tex.
  sprite->name = name.empty() && tex ? tex->Name() : name;
  sprite->texture = std::move(tex);
  return sprite;
}

}  // namespace hl
