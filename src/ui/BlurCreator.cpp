/*
 * Produces a blurred, screen-shaped copy of a sprite on the CPU. Create picks the target size,
 * Render crops and resamples the sprite's region into a new pixel buffer and passes it to
 * MakeBlurred, and the result goes to the callback before the node is destroyed. All of this
 * happens within the one Create call, so the callback has run by the time Create returns.
 */
#include "ui/BlurCreator.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/render/Blur.h"
#include "engine/ui/Image.h"

namespace hl {

HL_REGISTER_COMPONENT(BlurCreator);

void BlurCreator::Configure(const nlohmann::json& j) {
  if (j.contains("blurImage") && j["blurImage"].is_string())
    if (Node* n = Layout::ResolvePath(node(), j["blurImage"].get<std::string>())) blurImage = n->GetComponent<Image>();
  if (j.contains("level") && j["level"].is_number_integer()) level = std::clamp(j["level"].get<int>(), 1, 5);
}

std::shared_ptr<Texture> BlurCreator::Render(const Sprite& sprite, int width, int height, int level) {
  if (!sprite.texture || width <= 0 || height <= 0) return nullptr;
  const Texture& tex = *sprite.texture;
  const int tw = tex.Width(), th = tex.Height();
  Rect r = sprite.rect;
  if (r.w <= 0 || r.h <= 0 || tw <= 0 || th <= 0) return nullptr;
  // Cover: the smaller of the two scales is too small, the larger fills the target and crops.
  const float scale = std::max(width / r.w, height / r.h);
  const float srcW = width / scale, srcH = height / scale;
  const float x0 = r.x + (r.w - srcW) * 0.5f;
  const float top = (th - (r.y + r.h)) + (r.h - srcH) * 0.5f;  // texture rows count from the top
  const std::vector<uint8_t>& in = tex.Pixels();
  std::vector<uint8_t> out(static_cast<size_t>(width) * height * 4);
  // Sampling reads one texel to the right and below, which can fall outside the texture; clamping
  // repeats the edge texel instead of reading out of bounds.
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, tw - 1);
    y = std::clamp(y, 0, th - 1);
    return &in[(static_cast<size_t>(y) * tw + x) * 4];
  };
  for (int y = 0; y < height; ++y) {
    // Maps pixel centres to pixel centres, hence the two halves: at scale 0.5, output row 0 lands
    // 0.5 below top, midway between two source rows. The fraction fy then weights those rows.
    float sy = top + (y + 0.5f) / scale - 0.5f;
    int y0 = static_cast<int>(std::floor(sy));
    float fy = sy - y0;
    for (int x = 0; x < width; ++x) {
      float sx = x0 + (x + 0.5f) / scale - 0.5f;
      int xi = static_cast<int>(std::floor(sx));
      float fx = sx - xi;
      const uint8_t *a = at(xi, y0), *b = at(xi + 1, y0), *c = at(xi, y0 + 1), *d = at(xi + 1, y0 + 1);
      uint8_t* o = &out[(static_cast<size_t>(y) * width + x) * 4];
      for (int k = 0; k < 4; ++k) {
        float top2 = a[k] + (b[k] - a[k]) * fx;
        float bottom2 = c[k] + (d[k] - c[k]) * fx;
        o[k] = static_cast<uint8_t>(std::lround(top2 + (bottom2 - top2) * fy));
      }
    }
  }
  auto scaled = Texture::FromPixels(width, height, std::move(out), tex.Name() + "#cover");
  return MakeBlurred(*scaled, level);
}

void BlurCreator::Create(std::shared_ptr<Sprite> sprite, Callback callback) {
  Vec2 screen = Engine::Get().ScreenSize();
  // Integer division rounds down. A screen side under 3 gives 0, for which Render returns null.
  const int w = static_cast<int>(screen.x) / 3, h = static_cast<int>(screen.y) / 3;
  if (blurImage) blurImage->SetSprite(sprite);
  std::shared_ptr<Texture> made = sprite && sprite->Alive() ? Render(*sprite, w, h, level) : nullptr;
  if (made) {
    result = Sprite::Create(made, 0, 0, 0, 0, 100, (sprite->name.empty() ? std::string("picture") : sprite->name) + "#blur");
    result->pivot = {0.5f, 0.5f};
  }
  if (blurImage) blurImage->SetSprite(nullptr);
  // The callback also runs when no picture could be made; result is then whatever it held before,
  // null on a fresh instance, so receivers must check it.
  if (callback) callback(result);
  node()->Destroy();
}

}  // namespace hl
