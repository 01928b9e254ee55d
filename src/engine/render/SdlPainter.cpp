/*
 * Paints a DrawList through an SDL renderer, turning y-up screen pixels into y-down output pixels
 * with the ScreenTransform. Draw repaints the whole output and DrawDamaged only given areas; both
 * set the frame number, time and bound, then run DrawCommands, which clips each command and passes
 * it to DrawQuad or DrawText. Uploaded pictures hang on their Texture, while rendered texts,
 * resized pictures and colour tiles are cached in the painter. Those caches hold raw SDL textures,
 * so the painter must go before its renderer, or ForgetTextures must be called once the renderer
 * has freed them.
 */
#include "engine/render/SdlPainter.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/render/TextLayout.h"

namespace hl {

namespace {

// Clamps before rounding, so a colour outside 0..1 cannot wrap around in the byte: 1.2 gives 255,
// and 0.5 gives 127.5, rounded to 128.
uint8_t To8(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }

// The renderer's copy of a Texture. It frees its SDL textures only while their renderer lives
// (SDL_DestroyRenderer has freed them otherwise).
struct SdlTextureData final : Texture::BackendData {
  // Watches the painter's context without keeping it alive. Once that context is gone, Free only
  // forgets the pointers.
  std::weak_ptr<void> owner;
  // The plain and the grey version are made separately, each when a command first needs it; both
  // belong to the same revision.
  SDL_Texture* plain = nullptr;
  SDL_Texture* grey = nullptr;
  uint64_t revision = 0;
  // Set when an upload fails, so the same pixels are not tried and logged again every frame. A new
  // revision clears it.
  bool failed = false;
  bool opaque = false;  // every alpha is 255: drawn without blending when untinted by alpha
  void Free() {
    if (!owner.expired()) {
      if (plain) SDL_DestroyTexture(plain);
      if (grey) SDL_DestroyTexture(grey);
    }
    plain = grey = nullptr;
  }
  ~SdlTextureData() override { Free(); }
};

// Snaps an axis-aligned rect to whole pixels by its edges, so neighbouring pieces
// (nine-slice, fills) neither overlap nor leave gaps when the renderer rounds.
SDL_FRect Snap(SDL_FRect r) {
  // Rounding the edges rather than the width is what makes neighbours meet: x 10.4 with width 5.3
  // becomes 10 to 16, and the next piece, starting at 15.7, also starts at 16.
  float x0 = std::round(r.x), y0 = std::round(r.y), x1 = std::round(r.x + r.w), y1 = std::round(r.y + r.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Straight-alpha "over" of a glyph picture onto the text canvas (both ARGB8888).
void BlendOver(SDL_Surface* dst, SDL_Surface* src, int x, int y, uint32_t alpha) {
  // Both surfaces must be readable in memory, and parts of the glyph picture outside the canvas
  // are skipped, so x and y may be negative. The extra alpha scales the glyph's own, because the
  // glyphs are rendered at full strength.
  for (int sy = 0; sy < src->h; ++sy) {
    int dy = y + sy;
    if (dy < 0 || dy >= dst->h) continue;
    auto* srow = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(src->pixels) + sy * src->pitch);
    auto* drow = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(dst->pixels) + dy * dst->pitch);
    for (int sx = 0; sx < src->w; ++sx) {
      int dx = x + sx;
      if (dx < 0 || dx >= dst->w) continue;
      uint32_t s = srow[sx];
      uint32_t sa = ((s >> 24) * alpha + 127) / 255;
      if (sa == 0) continue;
      uint32_t d = drow[dx];
      uint32_t da = d >> 24;
      // With nothing underneath or a solid pixel on top, the source colour is taken as it is. This
      // also replaces the canvas's clear filler colour instead of mixing it in.
      if (da == 0 || sa == 255) {
        drow[dx] = (sa << 24) | (s & 0xFFFFFF);
        continue;
      }
      // Example: sa 128 over da 128 gives dw 63 and oa 191. A source channel of 255 over 0 then
      // becomes (255 * 128 + 95) / 191 = 171, the colour weighted by how much each layer shows.
      uint32_t dw = da * (255 - sa) / 255;  // weight left to the picture underneath
      uint32_t oa = sa + dw;
      uint32_t out = oa << 24;
      for (int shift = 0; shift <= 16; shift += 8) {
        uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= ((sc * sa + dc * dw + oa / 2) / oa) << shift;
      }
      drow[dx] = out;
    }
  }
}

// Takes ownership of the surface: the argument is either returned or freed, so the caller frees
// only the result. Null passes through, and a failed conversion gives null with the input already
// freed.
SDL_Surface* AsArgb(SDL_Surface* s) {
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return converted;
}

// Bilinear filtering mixes in the colour of clear pixels next to visible ones (usually black, a dark
// fringe around every scaled picture). Clear pixels take their visible neighbours' colour instead.
std::vector<uint8_t> BleedIntoClear(const std::vector<uint8_t>& rgba, int w, int h) {
  // Neighbours are read from the untouched input and results go to the copy, so a filled pixel
  // does not feed the next one and the colour spreads by one pixel only. Alpha stays 0.
  std::vector<uint8_t> out = rgba;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      size_t i = (static_cast<size_t>(y) * w + x) * 4;
      if (rgba[i + 3] != 0) continue;
      unsigned sum[3] = {0, 0, 0}, n = 0;
      for (int dy = -1; dy <= 1; ++dy) {
        int ny = y + dy;
        if (ny < 0 || ny >= h) continue;
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx;
          if (nx < 0 || nx >= w) continue;
          size_t j = (static_cast<size_t>(ny) * w + nx) * 4;
          if (rgba[j + 3] == 0) continue;
          for (int k = 0; k < 3; ++k) sum[k] += rgba[j + k];
          ++n;
        }
      }
      // A clear pixel between reds of 200 and 100 gets 150. One with no visible neighbour keeps
      // its colour, which also avoids dividing by zero.
      if (n)
        for (int k = 0; k < 3; ++k) out[i + k] = static_cast<uint8_t>(sum[k] / n);
    }
  }
  return out;
}

// Builds the cache key from everything that shapes the rendered picture. Position, box height,
// rotation and the command's tint are left out because DrawText applies them when drawing. A new
// style field that alters the picture must be added here, or a stale picture would be reused.
std::string TextKey(const std::string& text, const TextStyle& s, float layoutWidth) {
  std::string key = text;
  key.push_back('\0');
  // Fields go in one by one as raw bytes, so padding inside TextStyle cannot make equal styles
  // differ. The part after the text has a fixed length, so two different texts cannot produce the
  // same key.
  auto put = [&](const auto& v) { key.append(reinterpret_cast<const char*>(&v), sizeof v); };
  put(s.fontSize); put(s.color); put(s.alignment); put(s.lineSpacing); put(layoutWidth);
  put(s.outlineColor); put(s.outlineWidth);
  char flags = static_cast<char>((s.wrap ? 1 : 0) | (s.richText ? 2 : 0) | (s.bold ? 4 : 0));
  put(flags);
  return key;
}

}  // namespace

// Fits the screen into the output at one scale and centres it. A 1280x720 screen in a 1920x1200
// output gets min(1.5, 1.67) = 1.5, so a viewport of 1920x1080 at offset 0, 60.
ScreenTransform ScreenTransform::Letterbox(int outW, int outH, int screenW, int screenH, SDL_Rect* viewport) {
  ScreenTransform t;
  t.screenHeight = static_cast<float>(screenH);
  float s = std::min(static_cast<float>(outW) / screenW, static_cast<float>(outH) / screenH);
  // An output of zero size would give a scale of 0; 1 keeps the mapping usable.
  if (!(s > 0)) s = 1;
  int vw = static_cast<int>(std::lround(screenW * s)), vh = static_cast<int>(std::lround(screenH * s));
  int ox = (outW - vw) / 2, oy = (outH - vh) / 2;
  t.scale = s;
  t.offsetX = static_cast<float>(ox);
  t.offsetY = static_cast<float>(oy);
  if (viewport) *viewport = {ox, oy, vw, vh};
  return t;
}

// The context is only a sign of life for uploads: each holds a weak reference to it and so can
// tell whether its SDL textures still exist.
SdlPainter::SdlPainter(SDL_Renderer* renderer) : renderer_(renderer), context_(std::make_shared<Context>()) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) == 0) {
    maxTextureW_ = info.max_texture_width;
    maxTextureH_ = info.max_texture_height;
    software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  }
}

SdlPainter::~SdlPainter() {
  for (auto& [key, pic] : text_)
    if (pic.texture) SDL_DestroyTexture(pic.texture);
  if (white_) SDL_DestroyTexture(white_);
  for (const Tile& t : tiles_) SDL_DestroyTexture(t.texture);
  for (auto& [key, pic] : scaled_)
    if (pic.texture) SDL_DestroyTexture(pic.texture);
  // Textures still holding an upload see their owner gone and leave it to SDL_DestroyRenderer.
  context_.reset();
}

// Drops every cached pointer without destroying it, for use when the renderer is already gone. The
// new context makes older uploads look ownerless, so Upload replaces them on their next draw.
void SdlPainter::ForgetTextures() {
  text_.clear();
  textBytes_ = 0;
  white_ = nullptr;
  tiles_.clear();
  scaled_.clear();
  scaledBytes_ = 0;
  context_ = std::make_shared<Context>();
}

// Turning this off frees the resized copies at once, since EvictScaled no longer runs afterwards.
void SdlPainter::SetKeepScaledPictures(bool on) {
  keepScaled_ = on;
  if (on) return;
  for (auto& [key, pic] : scaled_)
    if (pic.texture) SDL_DestroyTexture(pic.texture);
  scaled_.clear();
  scaledBytes_ = 0;
}

// Returns a copy of the region s already resized to w by h, made on first use, so repeated draws
// need no filtering. Null means the caller must draw from the original: the size is empty, the
// copy would take over a quarter of the budget, or SDL failed. The result carries the tint, alpha
// and blend mode that tex has at the call.
SDL_Texture* SdlPainter::Scaled(SDL_Texture* tex, uint64_t revision, const SDL_Rect& s, int w, int h) {
  if (w <= 0 || h <= 0 || static_cast<size_t>(w) * h * 4 > kScaledBudgetBytes / 4) return nullptr;
  // The key is the raw bytes of revision, pointer and six sizes. The revision is needed beside the
  // pointer because a later upload may be given a freed texture's address.
  std::string key(sizeof(uint64_t) + sizeof(SDL_Texture*) + 6 * sizeof(int), '\0');
  const int ints[6] = {s.x, s.y, s.w, s.h, w, h};
  char* k = key.data();
  std::memcpy(k, &revision, sizeof revision);
  std::memcpy(k + sizeof revision, &tex, sizeof tex);  // the plain or the grey upload of that revision
  std::memcpy(k + sizeof revision + sizeof tex, ints, sizeof ints);
  auto it = scaled_.find(key);
  if (it == scaled_.end()) {
    SDL_Texture* made = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!made) return nullptr;
    // Resized once by the renderer itself, with the picture's own filtering, its alpha kept as it is.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    // DrawQuad has already put the command's tint on tex. It is saved and made neutral for the
    // resize; otherwise it would be baked into the copy and then applied a second time when the
    // copy is drawn.
    Uint8 r = 255, g = 255, b = 255, a = 255;
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureColorMod(tex, &r, &g, &b);
    SDL_GetTextureAlphaMod(tex, &a);
    SDL_GetTextureBlendMode(tex, &mode);
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    // Without blending, the source's alpha is written as it is, instead of being mixed with the
    // new texture's undefined content.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    bool ok = SDL_SetRenderTarget(renderer_, made) == 0;
    if (ok) {
      SDL_Rect whole{0, 0, w, h};
      ok = SDL_RenderCopy(renderer_, tex, &s, &whole) == 0;
      SDL_SetRenderTarget(renderer_, target);
    }
    // Restored before the result is checked, so that after a failure the caller can still draw tex
    // with its own tint.
    SDL_SetTextureColorMod(tex, r, g, b);
    SDL_SetTextureAlphaMod(tex, a);
    SDL_SetTextureBlendMode(tex, mode);
    // The clip is set again after the change of render target, so the draw that follows stays
    // inside the command's area and clip_ still tells the truth.
    SDL_RenderSetClipRect(renderer_, &clip_);
    if (!ok) {
      SDL_DestroyTexture(made);
      return nullptr;
    }
    ScaledPicture pic;
    pic.texture = made;
    pic.bytes = static_cast<size_t>(w) * h * 4;
    scaledBytes_ += pic.bytes;
    it = scaled_.emplace(std::move(key), pic).first;
  }
  // Marks the copy as used in this frame, which spares it from EvictScaled. The frame number is
  // the same for all damaged parts of one DrawDamaged call.
  it->second.lastFrame = frame_;
  it->second.lastMs = nowMs_;
  // The draw's tint, fade and blending, as the caller set them on the picture.
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
  SDL_GetTextureColorMod(tex, &r, &g, &b);
  SDL_GetTextureAlphaMod(tex, &a);
  SDL_GetTextureBlendMode(tex, &mode);
  SDL_SetTextureColorMod(it->second.texture, r, g, b);
  SDL_SetTextureAlphaMod(it->second.texture, a);
  SDL_SetTextureBlendMode(it->second.texture, mode);
  return it->second.texture;
}

void SdlPainter::EvictScaled() {
  // As with texts: what has not been drawn for a while goes, and over the budget the oldest first.
  std::vector<std::unordered_map<std::string, ScaledPicture>::iterator> idle;
  for (auto it = scaled_.begin(); it != scaled_.end();) {
    ScaledPicture& pic = it->second;
    if (pic.lastFrame != frame_ && nowMs_ - pic.lastMs > kTextIdleMs) {
      SDL_DestroyTexture(pic.texture);
      scaledBytes_ -= pic.bytes;
      it = scaled_.erase(it);
      continue;
    }
    // Iterators can be kept here because erasing from an unordered_map invalidates only those of
    // the erased element.
    if (pic.lastFrame != frame_) idle.push_back(it);
    ++it;
  }
  if (scaledBytes_ <= kScaledBudgetBytes) return;
  std::sort(idle.begin(), idle.end(), [](auto a, auto b) { return a->second.lastMs < b->second.lastMs; });
  // Only pictures this frame did not use are candidates, so the total may stay over the budget
  // when the frame itself needs more.
  for (auto it : idle) {
    if (scaledBytes_ <= kScaledBudgetBytes) break;
    SDL_DestroyTexture(it->second.texture);
    scaledBytes_ -= it->second.bytes;
    scaled_.erase(it);
  }
}

// Repaints everything and so needs nothing from the previous frame. The whole output goes black
// first, which colours the bars around the viewport; the list's clear colour is then filled inside
// it.
void SdlPainter::Draw(const DrawList& list, const ScreenTransform& transform, const SDL_Rect& viewport) {
  transform_ = transform;
  viewport_ = viewport;
  bound_ = viewport;
  ++frame_;
  // The time is read once per frame, so all pictures used in it get the same age.
  nowMs_ = clock_ ? clock_() : SDL_GetTicks64();

  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  DrawCommands(list);
}

// Redraws only the damaged areas, so the render target must still hold the previous frame. Returns
// the areas painted, in output pixels and cut to the viewport; with no damage it is empty and
// nothing is drawn.
std::vector<SDL_Rect> SdlPainter::DrawDamaged(const DrawList& list, const ScreenTransform& transform,
                                              const SDL_Rect& viewport, const std::vector<Rect>& damage) {
  transform_ = transform;
  viewport_ = viewport;
  ++frame_;
  nowMs_ = clock_ ? clock_() : SDL_GetTicks64();
  std::vector<SDL_Rect> drawn;
  for (const Rect& part : damage) {
    SDL_FRect f = transform_.Map(part);
    // Rounded outwards with one pixel to spare, to take in snapping and filtered edges. At scale
    // 1.5 and offset 0, x 10 with width 5 maps to 15..22.5 and becomes 14..24.
    int x0 = static_cast<int>(std::floor(f.x)) - 1, y0 = static_cast<int>(std::floor(f.y)) - 1;
    int x1 = static_cast<int>(std::ceil(f.x + f.w)) + 1, y1 = static_cast<int>(std::ceil(f.y + f.h)) + 1;
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    // The intersection is stored in bound_, which limits the background fill, the culling and
    // every clip in DrawCommands. An area outside the viewport is skipped.
    if (!SDL_IntersectRect(&r, &viewport_, &bound_)) continue;
    DrawCommands(list);
    drawn.push_back(bound_);
  }
  return drawn;
}

void SdlPainter::DrawCommands(const DrawList& list) {
  // The screen itself is opaque, whatever alpha the clear colour has.
  SDL_RenderSetClipRect(renderer_, &bound_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  const Color& bg = list.clearColor;
  SDL_SetRenderDrawColor(renderer_, To8(bg.r), To8(bg.g), To8(bg.b), 255);
  SDL_RenderFillRect(renderer_, &bound_);
  // clip_ mirrors the renderer's clip so that ApplyClip can skip needless changes. Code that sets
  // the renderer's clip must keep the two equal.
  clip_ = bound_;
  SDL_RenderSetClipRect(renderer_, &clip_);

  const bool partial = !SDL_RectEquals(&bound_, &viewport_);
  for (const DrawCommand& cmd : list.commands) {
    if (partial) {
      // Commands wholly outside the damaged area leave their pixels as they are.
      SDL_FRect d = transform_.Map(cmd.dst);
      // The longer side is a generous margin for any angle: a 100x20 quad has a half diagonal of
      // about 51, while this allows 10 + 100 from the centre vertically.
      float grow = cmd.rotation != 0 ? std::max(d.w, d.h) : 0;
      if (cmd.kind == DrawCommand::Kind::Text) grow += (cmd.style.fontSize + cmd.style.outlineWidth) * transform_.scale * 2;
      // An unwrapped line may run far past its box, so it is tested only by height.
      bool rowWide = cmd.kind == DrawCommand::Kind::Text && !cmd.style.wrap;
      if (!rowWide && (d.x - grow > bound_.x + bound_.w || d.x + d.w + grow < bound_.x)) continue;
      if (d.y - grow > bound_.y + bound_.h || d.y + d.h + grow < bound_.y) continue;
    }
    if (cmd.color.a <= 0 || !ApplyClip(cmd.clip)) continue;
    if (cmd.kind == DrawCommand::Kind::Quad)
      DrawQuad(cmd);
    else
      DrawText(cmd);
  }
  // Eviction comes after the commands, when everything used in this frame has been marked. Text
  // that is visible but outside the damage counts as idle; it may be dropped and is rendered again
  // when next needed, while its pixels stay on screen.
  EvictText();
  if (keepScaled_) EvictScaled();
}

// Sets the renderer's clip to the command's clip within bound_. False means nothing can show, and
// the command must then be skipped because the previous clip is still in force.
bool SdlPainter::ApplyClip(const Rect& clip) {
  SDL_Rect want = bound_;
  if (clip.w != 0) {
    SDL_FRect f = transform_.Map(clip);
    // Rounded outwards, so a pixel the clip covers only in part is still drawn.
    int x0 = static_cast<int>(std::floor(f.x)), y0 = static_cast<int>(std::floor(f.y));
    int x1 = static_cast<int>(std::ceil(f.x + f.w)), y1 = static_cast<int>(std::ceil(f.y + f.h));
    SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
    if (!SDL_IntersectRect(&r, &bound_, &want)) return false;
  }
  if (want.w <= 0 || want.h <= 0) return false;
  if (!SDL_RectEquals(&want, &clip_)) {
    clip_ = want;
    SDL_RenderSetClipRect(renderer_, &clip_);
  }
  return true;
}

// Expects a rect already snapped to whole pixels, since the casts below cut off fractions. False
// means no tile could be made and the caller must fill in the ordinary way.
bool SdlPainter::FillTiled(const SDL_FRect& r, const Color& c) {
  // SDL's software blended fill is slow; a tile of the colour, copied with an alpha, takes a fifth of the time.
  uint32_t rgb = (uint32_t(To8(c.r)) << 16) | (uint32_t(To8(c.g)) << 8) | To8(c.b);
  // Tiles are found by colour alone; the alpha is set on each call, so a fading rectangle keeps
  // using one tile.
  auto it = std::find_if(tiles_.begin(), tiles_.end(), [&](const Tile& t) { return t.rgb == rgb; });
  if (it == tiles_.end()) {
    // At most eight tiles are held. The least recently used is at the front, because a reused tile
    // is moved to the end.
    if (tiles_.size() >= 8) {
      SDL_DestroyTexture(tiles_.front().texture);
      tiles_.erase(tiles_.begin());
    }
    SDL_Texture* tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, kTile, kTile);
    if (!tex) return false;
    std::vector<uint32_t> px(kTile * kTile, rgb);
    SDL_UpdateTexture(tex, nullptr, px.data(), kTile * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    tiles_.push_back({rgb, tex});
    it = tiles_.end() - 1;
  } else {
    std::rotate(it, it + 1, tiles_.end());  // most recently used last
    it = tiles_.end() - 1;
  }
  SDL_SetTextureAlphaMod(it->texture, To8(c.a));
  int x0 = static_cast<int>(r.x), y0 = static_cast<int>(r.y), x1 = x0 + static_cast<int>(r.w), y1 = y0 + static_cast<int>(r.h);
  for (int y = y0; y < y1; y += kTile) {
    for (int x = x0; x < x1; x += kTile) {
      // The last column and row copy only what remains: a width of two and a half tiles takes two
      // full copies and a half one, and no pixel is blended twice.
      SDL_Rect src{0, 0, std::min(kTile, x1 - x), std::min(kTile, y1 - y)};
      SDL_Rect d{x, y, src.w, src.h};
      SDL_RenderCopy(renderer_, it->texture, &src, &d);
    }
  }
  return true;
}

// One white pixel that takes any colour through the texture's tint, for turned rectangles and
// wedges. A failed creation gives null and is tried again on the next call.
SDL_Texture* SdlPainter::White() {
  if (white_) return white_;
  white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (!white_) return nullptr;
  uint32_t px = 0xFFFFFFFF;
  SDL_UpdateTexture(white_, nullptr, &px, 4);
  SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
  return white_;
}

// Returns the SDL copy of the picture's current revision, creating it if needed. The copy belongs
// to the Texture, not to the caller. Null means an empty picture or a failed upload.
SDL_Texture* SdlPainter::Upload(Texture& texture, bool grey) {
  int w = texture.Width(), h = texture.Height();
  if (w <= 0 || h <= 0) return nullptr;
  auto* data = dynamic_cast<SdlTextureData*>(texture.backendData.get());
  // An upload from another painter or a forgotten renderer cannot be used here and is replaced. A
  // Texture drawn by two painters in turn is therefore uploaded again at each change.
  if (!data || data->owner.lock() != context_) {
    auto fresh = std::make_unique<SdlTextureData>();
    fresh->owner = context_;
    data = fresh.get();
    texture.backendData = std::move(fresh);
  }
  // New pixels make both versions stale, so both are freed, and an earlier failure gets another
  // try.
  if (data->revision != texture.Revision()) {
    data->Free();
    data->failed = false;
    data->revision = texture.Revision();
  }
  texture.backendRevision = texture.Revision();
  SDL_Texture*& slot = grey ? data->grey : data->plain;
  if (slot || data->failed) return slot;
  data->opaque = true;
  for (size_t i = 3; i < texture.Pixels().size() && data->opaque; i += 4) data->opaque = texture.Pixels()[i] == 255;

  const std::vector<uint8_t>* rgba = &texture.Pixels();
  std::vector<uint8_t> greyPixels;
  if (grey) {
    greyPixels = *rgba;
    for (size_t i = 0; i + 3 < greyPixels.size(); i += 4) {
      // The weights add up to 256, so the shift divides exactly: white stays 255 and pure red
      // becomes (255 * 77 + 128) >> 8 = 77.
      auto l = static_cast<uint8_t>((greyPixels[i] * 77 + greyPixels[i + 1] * 150 + greyPixels[i + 2] * 29 + 128) >> 8);
      greyPixels[i] = greyPixels[i + 1] = greyPixels[i + 2] = l;
    }
    rgba = &greyPixels;
  }
  std::vector<uint8_t> bled;
  // Done after the grey step, so the clear pixels of a grey picture take grey neighbours and not
  // coloured ones.
  if (!data->opaque) {
    bled = BleedIntoClear(*rgba, w, h);
    rgba = &bled;
  }
  // Opaque pictures go up without an alpha channel: SDL's software blitter then has fast paths
  // for them, also when faded by an alpha.
  Uint32 format = data->opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
  // Both target formats use four bytes a pixel, so the source's size and row length fit the
  // converted pixels too.
  std::vector<uint8_t> converted(rgba->size());
  SDL_Texture* tex = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!tex || SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, rgba->data(), w * 4, format, converted.data(), w * 4) != 0 ||
      SDL_UpdateTexture(tex, nullptr, converted.data(), w * 4) != 0) {
    std::fprintf(stderr, "heartline: cannot upload picture %s (%dx%d): %s\n", texture.Name().c_str(), w, h, SDL_GetError());
    if (tex) SDL_DestroyTexture(tex);
    data->failed = true;
    return nullptr;
  }
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  slot = tex;
  return tex;
}

// Draws one rectangle of a picture, cut at xLimit. All of src, dst and xLimit are y-up and
// unrotated; centre is in output pixels and shared by all pieces of a command, so nine slices turn
// as one. A revision of 0 keeps resized copies out of use.
void SdlPainter::DrawPiece(SDL_Texture* tex, int texW, int texH, Rect src, Rect dst, float xLimit, float rotation,
                           SDL_FPoint centre, uint64_t revision) {
  if (dst.x >= xLimit || dst.w <= 0 || dst.h <= 0) return;
  const bool whole = dst.x + dst.w <= xLimit;  // not cut by a fill
  if (dst.x + dst.w > xLimit) {
    // Both rects are cut by the same share, so the picture is cropped, not squeezed: dst from 100
    // to 150 with a limit of 120 keeps 0.4 of each width.
    float f = (xLimit - dst.x) / dst.w;
    dst.w *= f;
    src.w *= f;
  }
  // Texture rows count from the top in SDL, from the bottom in our rects.
  int x0 = static_cast<int>(std::lround(src.x)), x1 = static_cast<int>(std::lround(src.x + src.w));
  // Turns bottom-up rows into top-down ones: in a picture 64 high, src y 0 with height 16 becomes
  // rows 48 to 64.
  int y0 = static_cast<int>(std::lround(texH - src.y - src.h)), y1 = static_cast<int>(std::lround(texH - src.y));
  x0 = std::clamp(x0, 0, texW);
  x1 = std::clamp(x1, 0, texW);
  y0 = std::clamp(y0, 0, texH);
  y1 = std::clamp(y1, 0, texH);
  // A region that rounds to nothing still gives one pixel to stretch. At the right edge of a 64
  // wide picture, 64..64 becomes 63..64.
  if (x1 <= x0) x1 = std::min(texW, x0 + 1), x0 = x1 - 1;
  if (y1 <= y0) y1 = std::min(texH, y0 + 1), y0 = y1 - 1;
  SDL_Rect s{x0, y0, x1 - x0, y1 - y0};
  SDL_FRect d = transform_.Map(dst);
  if (rotation != 0) {
    // SDL takes the pivot relative to the piece's own top left corner, so the shared centre is
    // shifted for each piece.
    SDL_FPoint c{centre.x - d.x, centre.y - d.y};
    // Our angles turn counter-clockwise with y up; SDL's turn clockwise with y down.
    SDL_RenderCopyExF(renderer_, tex, &s, &d, -rotation, &c, SDL_FLIP_NONE);
  } else {
    d = Snap(d);
    if (d.w <= 0 || d.h <= 0) return;
    int w = static_cast<int>(d.w), h = static_cast<int>(d.h);
    // Cut pieces are not kept, because a moving fill would add a new copy at every step. Pieces
    // drawn at their own size need no resizing.
    if (keepScaled_ && revision != 0 && whole && (w != s.w || h != s.h))
      if (SDL_Texture* ready = Scaled(tex, revision, s, w, h)) {
        SDL_RenderCopyF(renderer_, ready, nullptr, &d);
        return;
      }
    SDL_RenderCopyF(renderer_, tex, &s, &d);
  }
}

// Draws the shown wedge as textured triangles around the rect's centre. Texture coordinates come
// from the unrotated points and only the positions are turned, so the picture rotates with its
// shape.
void SdlPainter::DrawRadial(const DrawCommand& cmd, SDL_Texture* tex, int texW, int texH, Rect src) {
  std::vector<Vec2> fan = RadialFillFan(cmd.dst, cmd.fillAmount, cmd.fillOrigin, cmd.fillClockwise);
  if (fan.size() < 3) return;
  const Rect& dst = cmd.dst;
  const Color& c = cmd.color;
  const SDL_Color colour{To8(c.r), To8(c.g), To8(c.b), To8(c.a)};
  const Vec2 centre = dst.Center();
  const float turn = cmd.rotation * 3.14159265f / 180.f, cs = std::cos(turn), sn = std::sin(turn);
  std::vector<SDL_Vertex> vertices;
  vertices.reserve(fan.size());
  for (const Vec2& p : fan) {
    // The texture follows the rect: a point's place in the rect is its place in the picture.
    float u = (src.x + (p.x - dst.x) / dst.w * src.w) / static_cast<float>(texW);
    // SDL's v runs from the top: with the whole picture as src, a point on the rect's top edge
    // gets 0 and one on the bottom edge 1.
    float v = (static_cast<float>(texH) - (src.y + (p.y - dst.y) / dst.h * src.h)) / static_cast<float>(texH);
    Vec2 q = p - centre;
    q = Vec2{q.x * cs - q.y * sn, q.x * sn + q.y * cs} + centre;
    SDL_Vertex vx;
    vx.position = {transform_.offsetX + q.x * transform_.scale, transform_.offsetY + (transform_.screenHeight - q.y) * transform_.scale};
    vx.color = colour;
    vx.tex_coord = {u, v};
    vertices.push_back(vx);
  }
  std::vector<int> indices;
  indices.reserve((fan.size() - 2) * 3);
  // Each triangle joins the centre with two neighbouring edge points. A quarter clockwise from the
  // top has the centre, top middle, top right corner and right middle, so triangles 0-1-2 and
  // 0-2-3.
  for (size_t i = 1; i + 1 < fan.size(); ++i) {
    indices.push_back(0);
    indices.push_back(static_cast<int>(i));
    indices.push_back(static_cast<int>(i + 1));
  }
  // The vertices carry the tint; the texture's own modulation stays neutral.
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_RenderGeometry(renderer_, tex, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

// Picks the way to draw: a wedge, a plain fill, a single piece or nine slices. A radial fill of 1
// or more takes the ordinary path, where borders count again.
void SdlPainter::DrawQuad(const DrawCommand& cmd) {
  float fill = std::clamp(cmd.fillAmount, 0.f, 1.f);
  const Rect& dst = cmd.dst;
  if (fill <= 0 || dst.w <= 0 || dst.h <= 0) return;
  if (cmd.fillMethod == FillMethod::Radial360 && fill < 1) {
    // A wedge of the picture (the whole of it: a round gauge has no slices).
    if (!cmd.texture) {
      if (SDL_Texture* white = White()) DrawRadial(cmd, white, 1, 1, {0, 0, 1, 1});
      return;
    }
    Texture& texture = *cmd.texture;
    SDL_Texture* tex = Upload(texture, cmd.greyscale);
    if (!tex) return;
    Rect src = cmd.src;
    if (src.w <= 0 || src.h <= 0) src = {0, 0, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())};
    DrawRadial(cmd, tex, texture.Width(), texture.Height(), src);
    return;
  }
  // The fill's right edge, measured before any rotation. DrawPiece cuts every piece at it, so a
  // partly filled nine-slice loses its right side instead of shrinking.
  float xLimit = dst.x + dst.w * fill;
  SDL_FRect whole = transform_.Map(dst);
  SDL_FPoint centre{whole.x + whole.w / 2, whole.y + whole.h / 2};
  const Color& c = cmd.color;

  if (!cmd.texture) {
    if (cmd.rotation == 0) {
      Rect d = dst;
      d.w *= fill;
      SDL_FRect r = Snap(transform_.Map(d));
      // Tiles are used only with the software renderer, for see-through fills of at least 4096
      // output pixels, the area of 64x64. If no tile can be made, the normal fill below takes
      // over.
      if (software_ && To8(c.a) < 255 && r.w * r.h >= 4096 && FillTiled(r, c)) return;
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(renderer_, To8(c.r), To8(c.g), To8(c.b), To8(c.a));
      SDL_RenderFillRectF(renderer_, &r);
      return;
    }
    SDL_Texture* white = White();
    if (!white) return;
    SDL_SetTextureColorMod(white, To8(c.r), To8(c.g), To8(c.b));
    SDL_SetTextureAlphaMod(white, To8(c.a));
    DrawPiece(white, 1, 1, {0, 0, 1, 1}, dst, xLimit, cmd.rotation, centre);
    return;
  }

  Texture& texture = *cmd.texture;
  SDL_Texture* tex = Upload(texture, cmd.greyscale);
  if (!tex) return;
  // Tint and alpha are state on a texture shared by all commands that show it, so they are set
  // each time, before any piece is drawn; Scaled reads them from there.
  SDL_SetTextureColorMod(tex, To8(c.r), To8(c.g), To8(c.b));
  SDL_SetTextureAlphaMod(tex, To8(c.a));
  // An opaque picture at full alpha is a plain copy (turned, its corners must stay clear).
  bool copy = static_cast<SdlTextureData*>(texture.backendData.get())->opaque && To8(c.a) == 255 && cmd.rotation == 0;
  SDL_SetTextureBlendMode(tex, copy ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  int tw = texture.Width(), th = texture.Height();
  Rect src = cmd.src;
  if (src.w <= 0 || src.h <= 0) src = {0, 0, static_cast<float>(tw), static_cast<float>(th)};

  bool sliced = cmd.borderL > 0 || cmd.borderB > 0 || cmd.borderR > 0 || cmd.borderT > 0;
  if (!sliced) {
    DrawPiece(tex, tw, th, src, dst, xLimit, cmd.rotation, centre, texture.Revision());
    return;
  }
  // Nine-slice: corners keep their size (times borderScale), edges stretch one way, the middle both.
  float bl = std::clamp(cmd.borderL, 0.f, src.w), br = std::clamp(cmd.borderR, 0.f, src.w - bl);
  // The second border gets only what the first leaves. Likewise across: with a source 10 wide,
  // borders 8 and 6 become 8 and 2.
  float bb = std::clamp(cmd.borderB, 0.f, src.h), bt = std::clamp(cmd.borderT, 0.f, src.h - bb);
  float scale = cmd.borderScale > 0 ? cmd.borderScale : 1;
  float dl = bl * scale, dr = br * scale, db = bb * scale, dt = bt * scale;
  // A box smaller than its borders shrinks them in proportion.
  if (dl + dr > dst.w) {
    // With borders of 40 and 20 in a box 30 wide, the factor is 0.5: they become 20 and 10, and
    // the middle has no width left.
    float f = dst.w / (dl + dr);
    dl *= f;
    dr *= f;
  }
  if (db + dt > dst.h) {
    float f = dst.h / (db + dt);
    db *= f;
    dt *= f;
  }
  // Four edges each way bound the three columns and rows, in the picture and on the screen. With y
  // up, row 0 is the bottom one.
  const float sx[4] = {src.x, src.x + bl, src.x + src.w - br, src.x + src.w};
  const float sy[4] = {src.y, src.y + bb, src.y + src.h - bt, src.y + src.h};
  const float dx[4] = {dst.x, dst.x + dl, dst.x + dst.w - dr, dst.x + dst.w};
  const float dy[4] = {dst.y, dst.y + db, dst.y + dst.h - dt, dst.y + dst.h};
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
      Rect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
      // An empty source cell must be skipped here, as DrawPiece would widen it to one pixel and
      // stretch that across the cell.
      if (s.w <= 0 || s.h <= 0 || d.w <= 0 || d.h <= 0) continue;
      DrawPiece(tex, tw, th, s, d, xLimit, cmd.rotation, centre, texture.Revision());
    }
  }
}

// Renders the emoji at the face's own size, shrinks or enlarges it in memory and blends it onto
// the canvas. If a step fails, the emoji is left out and the rest of the text still appears.
void SdlPainter::DrawEmoji(SDL_Surface* canvas, const text::Piece& piece, float x, float baseline) {
  TTF_Font* face = text::EmojiFont();
  float scale = text::EmojiScale(piece.size);
  if (!face || scale <= 0) return;
  SDL_Surface* big = AsArgb(TTF_RenderUTF8_Blended(face, piece.text.c_str(), SDL_Color{255, 255, 255, 255}));
  if (!big) return;
  int w = std::max(1, static_cast<int>(std::lround(big->w * scale)));
  int h = std::max(1, static_cast<int>(std::lround(big->h * scale)));
  SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (small && SDL_SoftStretchLinear(big, nullptr, small, nullptr) == 0) {
    int px = static_cast<int>(std::lround(x));
    // The ascent is scaled like the picture, so the emoji sits on the same baseline as the letters
    // beside it.
    int py = static_cast<int>(std::lround(baseline - TTF_FontAscent(face) * scale));
    SDL_LockSurface(small);
    // Only the text's alpha applies; the colours are the emoji's own.
    BlendOver(canvas, small, px, py, To8(piece.color.a));
    SDL_UnlockSurface(small);
  }
  if (small) SDL_FreeSurface(small);
  SDL_FreeSurface(big);
}

// Lays out the text and draws it on a canvas in memory, then makes one texture of it. On empty or
// failed text the result has no texture; DrawText caches that too, so it is not attempted again
// every frame.
SdlPainter::TextPicture SdlPainter::RenderText(const std::string& str, const TextStyle& style, float layoutWidth) {
  TextPicture pic;
  text::Block block = text::LayOut(str, style, layoutWidth);
  pic.blockWidth = block.width;
  pic.blockHeight = block.height;
  if (block.lines.empty() || block.width <= 0) return pic;

  // A wanted outline is at least one pixel: a width of 0.3 rounds to 0 and is raised to 1. A clear
  // outline colour turns it off.
  int outline = style.outlineWidth > 0 && style.outlineColor.a > 0 ? std::max(1, static_cast<int>(std::lround(style.outlineWidth))) : 0;
  int margin = outline;
  // The margin leaves room for the outline on both sides: a block 100.2 wide with an outline of 2
  // needs 101 + 4 = 105 pixels.
  int w = static_cast<int>(std::ceil(block.width)) + 2 * margin;
  int h = static_cast<int>(std::ceil(block.height)) + 2 * margin;
  // A runaway text (megabytes of it) is cut off rather than allocating gigabytes of canvas.
  w = std::min(w, maxTextureW_ > 0 ? maxTextureW_ : 8192);
  h = std::min(h, maxTextureH_ > 0 ? maxTextureH_ : 8192);
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas) return pic;
  // Clear, but in the letters' colour: scaled in a window, the filtered edges then do not darken.
  const Color& edge = outline > 0 ? style.outlineColor : style.color;
  // The packed colour has no alpha bits, so the canvas is fully clear although it carries a
  // colour.
  SDL_FillRect(canvas, nullptr, (uint32_t(To8(edge.r)) << 16) | (uint32_t(To8(edge.g)) << 8) | To8(edge.b));

  int column = static_cast<int>(style.alignment) % 3;  // 0 left, 1 centre, 2 right
  auto lineX = [&](const text::Line& line) {
    float free = block.width - line.width;
    return column == 0 ? 0.f : column == 1 ? std::floor(free / 2) : free;
  };
  // Outlines first, for all lines, so no line's outline covers another line's letters.
  for (int pass = outline > 0 ? 0 : 1; pass < 2; ++pass) {
    bool outlinePass = pass == 0;
    for (const text::Line& line : block.lines) {
      float x = margin + lineX(line);
      for (const text::Piece& piece : line.pieces) {
        if (piece.emoji) {
          // Colour pictures, drawn once, over the outline pass; their outline would be a blot.
          if (!outlinePass) DrawEmoji(canvas, piece, x + piece.x, margin + line.top + line.ascent);
          continue;
        }
        TTF_Font* font = text::Font(piece.size, piece.bold);
        if (!font) continue;
        int px = static_cast<int>(std::lround(x + piece.x));
        // Subtracting each font's own ascent from the line's baseline lets pieces of different
        // sizes stand on one line.
        int py = static_cast<int>(std::lround(margin + line.top + line.ascent - TTF_FontAscent(font)));
        const Color& c = outlinePass ? style.outlineColor : piece.color;
        // Glyphs are rendered opaque and their alpha is passed to BlendOver, so it counts once.
        SDL_Color fg{To8(c.r), To8(c.g), To8(c.b), 255};
        TTF_Font* drawFont = outlinePass ? text::Font(piece.size, piece.bold, outline) : font;
        if (!drawFont) continue;
        SDL_Surface* glyphs = AsArgb(TTF_RenderUTF8_Blended(drawFont, piece.text.c_str(), fg));
        if (!glyphs) continue;
        if (outlinePass) {
          // The outlined picture grows on every side; centre it on where the letters go.
          px -= (glyphs->w - static_cast<int>(piece.width)) / 2;
          // Half of the extra size goes to each side: a picture 4 pixels taller than the font
          // moves up by 2.
          py -= (glyphs->h - TTF_FontHeight(font)) / 2;
        }
        SDL_LockSurface(glyphs);
        BlendOver(canvas, glyphs, px, py, To8(c.a));
        SDL_UnlockSurface(glyphs);
        SDL_FreeSurface(glyphs);
      }
    }
  }
  pic.texture = SDL_CreateTextureFromSurface(renderer_, canvas);
  SDL_FreeSurface(canvas);
  if (!pic.texture) return pic;
  SDL_SetTextureBlendMode(pic.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(pic.texture, SDL_ScaleModeLinear);
  pic.width = w;
  pic.height = h;
  pic.margin = static_cast<float>(margin);
  pic.bytes = static_cast<size_t>(w) * h * 4;
  return pic;
}

// Finds or renders the picture for the text, then places it by its anchor. Tint, alpha and
// rotation act on the finished picture, so fading or moving a text does not render it again.
void SdlPainter::DrawText(const DrawCommand& cmd) {
  if (cmd.text.empty()) return;
  const TextStyle& style = cmd.style;
  // Without wrapping the width is 0 in the key too, so a box that changes width keeps its picture.
  float layoutWidth = style.wrap && cmd.dst.w > 0 ? cmd.dst.w : 0;
  std::string key = TextKey(cmd.text, style, layoutWidth);
  auto it = text_.find(key);
  if (it == text_.end()) {
    it = text_.emplace(std::move(key), RenderText(cmd.text, style, layoutWidth)).first;
    textBytes_ += it->second.bytes;
  }
  TextPicture& pic = it->second;
  // Marked even when there is no texture, so a text that gives no picture stays cached while it is
  // in use.
  pic.lastFrame = frame_;
  pic.lastMs = nowMs_;
  if (!pic.texture) return;

  const Rect& dst = cmd.dst;
  // TextAnchor lists left, centre and right for the upper, middle and lower row in turn, so the
  // remainder by 3 is the column and the quotient the row.
  int column = static_cast<int>(style.alignment) % 3, row = static_cast<int>(style.alignment) / 3;
  // Aligned by the block's width without the outline margin: a block of 80 centred in a box of 200
  // starts 60 in. A block wider than its box sticks out evenly on both sides.
  float x = dst.x + (column == 0 ? 0 : column == 1 ? (dst.w - pic.blockWidth) / 2 : dst.w - pic.blockWidth);
  float top = dst.y + dst.h - (row == 0 ? 0 : row == 1 ? (dst.h - pic.blockHeight) / 2 : dst.h - pic.blockHeight);
  // A rect's y is its bottom. With the block's top at 500, a margin of 2 and a picture 54 high, y
  // is 448, so the block itself fills 450 to 500.
  Rect area{x - pic.margin, top + pic.margin - pic.height, static_cast<float>(pic.width), static_cast<float>(pic.height)};
  SDL_FRect d = transform_.Map(area);
  const Color& c = cmd.color;
  SDL_SetTextureColorMod(pic.texture, To8(c.r), To8(c.g), To8(c.b));
  SDL_SetTextureAlphaMod(pic.texture, To8(c.a));
  if (cmd.rotation != 0) {
    SDL_FRect whole = transform_.Map(dst);
    // The pivot is the centre of the command's box, not of the text picture, and is given relative
    // to the picture's corner.
    SDL_FPoint centre{whole.x + whole.w / 2 - d.x, whole.y + whole.h / 2 - d.y};
    SDL_RenderCopyExF(renderer_, pic.texture, nullptr, &d, -cmd.rotation, &centre, SDL_FLIP_NONE);
    return;
  }
  // Whole pixels keep letters sharp.
  d.x = std::round(d.x);
  d.y = std::round(d.y);
  SDL_RenderCopyF(renderer_, pic.texture, nullptr, &d);
}

void SdlPainter::EvictText() {
  // Drop what has not been shown for a while (a typing animation makes a new picture every frame),
  // and, over the budget, whatever this frame did not use, the oldest first.
  std::vector<std::unordered_map<std::string, TextPicture>::iterator> idle;
  for (auto it = text_.begin(); it != text_.end();) {
    TextPicture& pic = it->second;
    if (pic.lastFrame != frame_ && nowMs_ - pic.lastMs > kTextIdleMs) {
      if (pic.texture) SDL_DestroyTexture(pic.texture);
      // The byte count must follow every insertion and removal, as the budget check below relies
      // on it alone.
      textBytes_ -= pic.bytes;
      it = text_.erase(it);
      continue;
    }
    if (pic.lastFrame != frame_) idle.push_back(it);
    ++it;
  }
  if (textBytes_ <= kTextBudgetBytes) return;
  std::sort(idle.begin(), idle.end(), [](auto a, auto b) { return a->second.lastMs < b->second.lastMs; });
  // Stops as soon as the total fits. Texts used in this frame are not in the list, so they stay
  // even when they alone exceed the budget.
  for (auto it : idle) {
    if (textBytes_ <= kTextBudgetBytes) break;
    if (it->second.texture) SDL_DestroyTexture(it->second.texture);
    textBytes_ -= it->second.bytes;
    text_.erase(it);
  }
}

}  // namespace hl
