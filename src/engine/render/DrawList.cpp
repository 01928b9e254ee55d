#include "engine/render/DrawList.h"

#include <algorithm>
#include <cmath>

#include <cstring>
#include <utility>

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
      f.U64(static_cast<uint64_t>(c.fillMethod) | (static_cast<uint64_t>(c.fillOrigin) << 8) |
            (c.fillClockwise ? 1ull << 16 : 0));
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

namespace {

bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
  if (a.kind != b.kind || !(a.dst == b.dst) || !(a.clip == b.clip) || !(a.color == b.color) || a.rotation != b.rotation)
    return false;
  if (a.kind == DrawCommand::Kind::Quad)
    return a.texture == b.texture && (!a.texture || a.texture->Revision() == b.texture->Revision()) && a.src == b.src &&
           a.borderL == b.borderL && a.borderB == b.borderB && a.borderR == b.borderR && a.borderT == b.borderT &&
           a.borderScale == b.borderScale && a.greyscale == b.greyscale && a.fillAmount == b.fillAmount &&
           a.fillMethod == b.fillMethod && a.fillOrigin == b.fillOrigin && a.fillClockwise == b.fillClockwise;
  const TextStyle &s = a.style, &t = b.style;
  return a.text == b.text && s.fontSize == t.fontSize && s.color == t.color && s.alignment == t.alignment &&
         s.lineSpacing == t.lineSpacing && s.wrap == t.wrap && s.richText == t.richText && s.bold == t.bold &&
         s.outlineColor == t.outlineColor && s.outlineWidth == t.outlineWidth;
}

Rect Union(const Rect& a, const Rect& b) {
  if (a.w <= 0 || a.h <= 0) return b;
  if (b.w <= 0 || b.h <= 0) return a;
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Every pixel a command may touch: its rect turned about its centre, a text's glyphs that reach past
// their box (an unwrapped line may run along its whole row), filtering's edge; inside its clip.
Rect Reach(const DrawCommand& c) {
  Rect r = c.dst;
  if (c.rotation != 0) {
    float half = std::sqrt(r.w * r.w + r.h * r.h) / 2;
    Vec2 m{r.x + r.w / 2, r.y + r.h / 2};
    r = {m.x - half, m.y - half, 2 * half, 2 * half};
  }
  if (c.kind == DrawCommand::Kind::Text) {
    float grow = static_cast<float>(c.style.fontSize) + c.style.outlineWidth;
    r = {r.x - grow, r.y - grow, r.w + 2 * grow, r.h + 2 * grow};
    if (!c.style.wrap) r = {-1e6f, r.y, 2e6f, r.h};
  }
  r = {r.x - 2, r.y - 2, r.w + 4, r.h + 4};
  if (c.clip.w != 0) {
    float x0 = std::max(r.x, c.clip.x), y0 = std::max(r.y, c.clip.y);
    float x1 = std::min(r.x + r.w, c.clip.x + c.clip.w + 2), y1 = std::min(r.y + r.h, c.clip.y + c.clip.h + 2);
    r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
  }
  return r;
}

}  // namespace

std::vector<Vec2> RadialFillFan(const Rect& dst, float amount, FillOrigin origin, bool clockwise) {
  std::vector<Vec2> fan;
  if (!(amount > 0) || dst.w <= 0 || dst.h <= 0) return fan;
  constexpr float kTurn = 6.28318530718f;
  const float sweep = std::min(amount, 1.f) * kTurn;
  const float start = origin == FillOrigin::Right ? 0.f
                      : origin == FillOrigin::Top ? kTurn / 4
                      : origin == FillOrigin::Left ? kTurn / 2
                                                   : kTurn * 3 / 4;
  const float dir = clockwise ? -1.f : 1.f;  // y is up: clockwise turns the angle down
  const Vec2 c = dst.Center();
  // The point of the rect's edge at `offset` along the sweep (in the rect's square space).
  // The point of the edge in direction `a`: the edge's own coordinate is set exactly.
  auto edge = [&](float a) {
    float x = std::cos(a), y = std::sin(a);
    float u, v;
    if (std::fabs(x) >= std::fabs(y)) {
      u = x > 0 ? 1.f : -1.f;
      v = y / std::fabs(x);
    } else {
      v = y > 0 ? 1.f : -1.f;
      u = x / std::fabs(y);
    }
    return Vec2{c.x + u * dst.w / 2, c.y + v * dst.h / 2};
  };
  // The corners the sweep passes (by their offset along it), so every fan triangle stays on one edge.
  std::vector<std::pair<float, Vec2>> points{{0.f, edge(start)}};
  for (int k = 0; k < 4; ++k) {
    float corner = kTurn / 8 + static_cast<float>(k) * kTurn / 4;
    float d = std::fmod(dir * (corner - start) + 2 * kTurn, kTurn);
    if (d <= 1e-5f || d >= sweep - 1e-5f) continue;
    Vec2 p{k == 0 || k == 3 ? dst.x + dst.w : dst.x, k < 2 ? dst.y + dst.h : dst.y};
    points.push_back({d, p});
  }
  std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  points.push_back({sweep, edge(start + dir * sweep)});
  fan.reserve(points.size() + 1);
  fan.push_back(c);
  for (const auto& point : points) fan.push_back(point.second);
  return fan;
}

namespace {

float Area(const Rect& r) { return r.w * r.h; }

// Joins rects that overlap, or whose joint box wastes little, then the least wasteful pairs until
// at most `most` are left.
void JoinDamage(std::vector<Rect>& rects, size_t most) {
  // Beyond this many changes (a scrolled list) one box is as good and far cheaper to find.
  constexpr size_t kManyChanges = 48;
  if (rects.size() > kManyChanges) {
    Rect all = rects.front();
    for (const Rect& r : rects) all = Union(all, r);
    rects.assign(1, all);
    return;
  }
  for (bool joined = true; joined;) {
    joined = false;
    for (size_t i = 0; i < rects.size() && !joined; ++i)
      for (size_t j = i + 1; j < rects.size() && !joined; ++j) {
        // One box is drawn no slower than the two apart (a pass of its own has a cost too).
        Rect u = Union(rects[i], rects[j]);
        if (Area(u) <= Area(rects[i]) + Area(rects[j]) + 4096.f) {
          rects[i] = u;
          rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
        }
      }
  }
  while (rects.size() > most) {
    size_t bi = 0, bj = 1;
    float best = 1e30f;
    for (size_t i = 0; i < rects.size(); ++i)
      for (size_t j = i + 1; j < rects.size(); ++j) {
        float waste = Area(Union(rects[i], rects[j])) - Area(rects[i]) - Area(rects[j]);
        if (waste < best) {
          best = waste;
          bi = i;
          bj = j;
        }
      }
    rects[bi] = Union(rects[bi], rects[bj]);
    rects.erase(rects.begin() + static_cast<std::ptrdiff_t>(bj));
  }
}

}  // namespace

bool DrawList::DamageTo(const DrawList& next, std::vector<Rect>& damage) const {
  damage.clear();
  if (commands.size() != next.commands.size() || !(clearColor == next.clearColor)) return false;
  for (size_t i = 0; i < commands.size(); ++i) {
    const DrawCommand &a = commands[i], &b = next.commands[i];
    if (SameCommand(a, b)) continue;
    for (const DrawCommand* c : {&a, &b}) {
      if (c->color.a <= 0) continue;
      Rect r = Reach(*c);
      if (r.w > 0 && r.h > 0) damage.push_back(r);
    }
  }
  JoinDamage(damage, kMaxDamageRects);
  return true;
}

}  // namespace hl
