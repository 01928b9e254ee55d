/*
 * Draws the pictures below a node as blurred copies and looks after the cache of those copies.
 * BlurTo sets or animates `strength`; while the blur is active, Draw walks the subtree in place of
 * the engine, and DrawImage asks BlurredSprite for the one or two levels that make up the current
 * strength. The cache and the list of woken cameras are shared by all cameras. Cached entries go
 * when their source is gone, and the whole cache goes with the last camera.
 */
#include "scenario/stage/CameraBlur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/DrawState.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/render/Blur.h"
#include "engine/render/DrawList.h"
#include "engine/ui/Image.h"

namespace hl {

HL_REGISTER_COMPONENT(CameraBlur);

namespace {

// Kept in order of waking, so the last element is the one Main returns. The pointers do not own,
// which is why OnDestroy has to take the camera out.
std::vector<CameraBlur*>& Cameras() {
  static std::vector<CameraBlur*> list;
  return list;
}

// The map's key is an address that a later texture may reuse, so the weak `source` confirms the
// identity without keeping the picture alive. `levels` is indexed by the blur level itself, and
// slot 0 stays empty.
struct TextureCopies {
  std::weak_ptr<Texture> source;
  uint64_t revision = 0;
  std::array<std::shared_ptr<Texture>, CameraBlur::kMaxLevel + 1> levels;
};
// The copies hold the blurred textures and not the source's, so this cache does not keep a
// full-size texture alive.
struct SpriteCopies {
  std::weak_ptr<Sprite> source;
  std::array<std::shared_ptr<Sprite>, CameraBlur::kMaxLevel + 1> levels;
};
std::unordered_map<const Texture*, TextureCopies>& Textures() {
  static std::unordered_map<const Texture*, TextureCopies> map;
  return map;
}
std::unordered_map<const Sprite*, SpriteCopies>& Sprites() {
  static std::unordered_map<const Sprite*, SpriteCopies> map;
  return map;
}

// Copies of pictures that are gone (a background replaced, its picture released) go with them,
// instead of waiting for the last camera to leave.
void ForgetCopiesOfGonePictures() {
  std::erase_if(Textures(), [](const auto& kv) { return kv.second.source.expired(); });
  std::erase_if(Sprites(), [](const auto& kv) {
    auto source = kv.second.source.lock();
    return !source || !source->Alive();
  });
}

std::shared_ptr<Texture> BlurredTexture(const std::shared_ptr<Texture>& tex, int level) {
  TextureCopies& e = Textures()[tex.get()];
  // Another texture at a reused address, or new contents in the same one, discards all levels at
  // once; they are made again on demand.
  if (e.source.lock() != tex || e.revision != tex->Revision()) {
    e = TextureCopies{};
    e.source = tex;
    e.revision = tex->Revision();
  }
  // Kept at the resolution the blur needs, not the picture's: five full-size copies of a background
  // would hold about 40 MB, these hold a little over half of one.
  if (!e.levels[level]) e.levels[level] = MakeBlurredReduced(*tex, level);
  return e.levels[level];
}

}  // namespace

CameraBlur* CameraBlur::Main() {
  auto& list = Cameras();
  return list.empty() ? nullptr : list.back();
}

void CameraBlur::Awake() { Cameras().push_back(this); }

void CameraBlur::OnDestroy() {
  auto& list = Cameras();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  if (list.empty()) ClearCache();
}

std::shared_ptr<Sprite> CameraBlur::BlurredSprite(const std::shared_ptr<Sprite>& sprite, int level) {
  if (!sprite || !sprite->Alive()) return nullptr;
  // A level of 0 becomes 1 here, so a caller that wants the sharp picture must not ask for a copy;
  // DrawImage keeps the original in that case.
  level = std::clamp(level, 1, kMaxLevel);
  // Must run before the new entry is made: its `source` is still empty then, and the sweep would
  // erase it while `e` refers to it.
  if (!Sprites().count(sprite.get())) ForgetCopiesOfGonePictures();  // a new picture: sweep the old ones
  SpriteCopies& e = Sprites()[sprite.get()];
  if (e.source.lock() != sprite) {
    e = SpriteCopies{};
    e.source = sprite;
  }
  std::shared_ptr<Sprite>& copy = e.levels[level];
  std::shared_ptr<Texture> tex = BlurredTexture(sprite->texture, level);
  // When the picture's contents change, BlurredTexture returns a new texture, and a copy holding
  // the old one is rebuilt too.
  if (!copy || copy->texture != tex) {
    copy = std::make_shared<Sprite>(*sprite);
    copy->texture = tex;
    // The same region of the smaller texture, drawn at the same size.
    const Texture& full = *sprite->texture;
    // For a texture 1920 wide reduced to 480, sx is 0.25: a region 400 wide becomes 100, and 100
    // pixels per unit become 25, so the width drawn is 4 units either way. An empty texture keeps
    // a factor of 1 instead of dividing by zero.
    const float sx = full.Width() > 0 ? static_cast<float>(tex->Width()) / full.Width() : 1.f;
    const float sy = full.Height() > 0 ? static_cast<float>(tex->Height()) / full.Height() : 1.f;
    copy->rect = {sprite->rect.x * sx, sprite->rect.y * sy, sprite->rect.w * sx, sprite->rect.h * sy};
    copy->borderL *= sx;
    copy->borderR *= sx;
    copy->borderB *= sy;
    copy->borderT *= sy;
    copy->pixelsPerUnit *= sx;
    copy->name = sprite->name + "#blur" + std::to_string(level);
  }
  return copy;
}

int CameraBlur::CachedCopies() {
  int n = 0;
  for (auto& [key, e] : Textures())
    for (auto& t : e.levels) n += t != nullptr;
  return n;
}

void CameraBlur::ClearCache() {
  Textures().clear();
  Sprites().clear();
}

// Catches pictures released while no new one is being blurred, when BlurredSprite does not sweep.
void CameraBlur::LateUpdate(float) {
  // Copies of pictures that are gone are dropped with them.
  auto& sprites = Sprites();
  for (auto it = sprites.begin(); it != sprites.end();)
    it = it->second.source.expired() || !it->second.source.lock()->Alive() ? sprites.erase(it) : std::next(it);
  auto& textures = Textures();
  for (auto it = textures.begin(); it != textures.end();)
    it = it->second.source.expired() ? textures.erase(it) : std::next(it);
}

void CameraBlur::BlurTo(float level, float seconds) {
  level = std::clamp(level, 0.f, static_cast<float>(kMaxLevel));
  // A running animation would go on writing `strength`. The new one starts from the value reached
  // so far, so the blur does not jump.
  StopRoutine(anim_);
  isOn = true;
  if (seconds <= 0) {
    strength = level;
    if (level == 0) isOn = false;
    return;
  }
  anim_ = StartRoutine(Animate(strength, level, seconds));
}

Routine CameraBlur::Animate(float from, float to, float seconds) {
  float elapsed = 0;
  // The last step assigns `to` itself, so the exact comparison ends the loop. Going from 0 to 4 in
  // 2 seconds, the strength is 1 after half a second. If it is already at `to`, no frame is
  // awaited.
  while (strength != to) {
    co_await NextFrame();
    elapsed += Engine::Get().DeltaTime();
    float t = elapsed / seconds;
    strength = t >= 1 ? to : from + (to - from) * t;
  }
  if (to == 0) isOn = false;
}

// While the blur is on, the camera draws everything below its node itself, each picture replaced by
// its blurred copies, and then hides the subtree from the engine's own walk.
void CameraBlur::Draw(DrawList& list) {
  if (!Active()) return;
  for (auto& child : node()->Children()) DrawBlurred(*child, list);
  DrawState::Alpha() = 0;
}

void CameraBlur::DrawBlurred(Node& n, DrawList& list) {
  if (!n.ActiveSelf() || n.IsDestroying()) return;
  // A component's Draw may change the clip or the alpha for what lies below it, so both apply to
  // the children and are put back before the siblings are drawn.
  Rect savedClip = list.currentClip;
  float savedAlpha = DrawState::Alpha();
  for (auto& c : n.Components()) {
    if (!c->enabled || c->IsDestroying()) continue;
    if (auto* image = dynamic_cast<Image*>(c.get()); image && image->sprite)
      DrawImage(*image, list);
    else
      c->Draw(list);
  }
  // Read after the components have drawn, so a subtree they made transparent is not walked.
  if (DrawState::Alpha() > 0.001f)
    for (auto& ch : n.Children()) DrawBlurred(*ch, list);
  list.currentClip = savedClip;
  DrawState::Alpha() = savedAlpha;
}

void CameraBlur::DrawImage(Image& image, DrawList& list) {
  if (!image.sprite->Alive()) return;
  float s = std::clamp(strength, 0.f, static_cast<float>(kMaxLevel));
  int lower = static_cast<int>(std::floor(s));
  float upperWeight = s - lower;
  // At full strength there is no higher level to blend in.
  if (lower >= kMaxLevel) {
    lower = kMaxLevel;
    upperWeight = 0;
  }
  std::shared_ptr<Sprite> original = image.sprite;
  const Color color = image.color;
  // A strength of 2.3 draws level 2 with the picture's own alpha, then level 3 over it at 0.3 of
  // that alpha. Below 1 the sharp picture is the base.
  if (lower > 0) image.sprite = BlurredSprite(original, lower);
  if (image.sprite) image.Draw(list);
  if (upperWeight > 0.001f) {
    image.sprite = BlurredSprite(original, lower + 1);
    image.color.a = color.a * upperWeight;
    if (image.sprite) image.Draw(list);
  }
  // The image holds a copy only while it is drawn. Without this the next frame would blur the
  // blurred copy again and fade the colour further.
  image.sprite = original;
  image.color = color;
}

}  // namespace hl
