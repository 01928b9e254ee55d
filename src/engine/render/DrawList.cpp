#include "engine/render/DrawList.h"

#include <cstring>

namespace hl {

namespace {

// FNV-1a, 64 bits: cheap, and good enough to tell one frame's picture from the next.
struct Fnv {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* data, size_t n) {
    auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
      h ^= p[i];
      h *= 1099511628211ull;
    }
  }
  void U64(uint64_t v) { Bytes(&v, sizeof v); }
  void F(float v) {
    if (v == 0) v = 0;  // -0 and +0 draw the same
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    Bytes(&bits, sizeof bits);
  }
  void R(const Rect& r) { F(r.x); F(r.y); F(r.w); F(r.h); }
  void C(const Color& c) { F(c.r); F(c.g); F(c.b); F(c.a); }
  void S(const std::string& s) {
    U64(s.size());
    Bytes(s.data(), s.size());
  }
};

}  // namespace

uint64_t DrawList::Hash() const {
  Fnv f;
  f.C(clearColor);
  f.U64(commands.size());
  for (const DrawCommand& c : commands) {
    f.U64(static_cast<uint64_t>(c.kind));
    f.R(c.dst);
    f.R(c.clip);
    f.C(c.color);
    f.F(c.rotation);
    if (c.kind == DrawCommand::Kind::Quad) {
      f.U64(reinterpret_cast<uintptr_t>(c.texture.get()));
      f.U64(c.texture ? c.texture->Revision() : 0);
      f.R(c.src);
      f.F(c.borderL); f.F(c.borderB); f.F(c.borderR); f.F(c.borderT);
      f.F(c.borderScale);
      f.U64(c.greyscale);
      f.F(c.fillAmount);
    } else {
      f.S(c.text);
      const TextStyle& s = c.style;
      f.U64(static_cast<uint64_t>(static_cast<int64_t>(s.fontSize)));
      f.C(s.color);
      f.U64(static_cast<uint64_t>(s.alignment));
      f.F(s.lineSpacing);
      f.U64((s.wrap ? 1u : 0u) | (s.richText ? 2u : 0u) | (s.bold ? 4u : 0u));
      f.C(s.outlineColor);
      f.F(s.outlineWidth);
    }
  }
  return f.h;
}

}  // namespace hl
