/*
 * Decides whether a touch counts by reading the alpha of the sprite pixel under it. The screen
 * point is turned into the node's local space, shifted to an offset from the rect's corner, mapped
 * to a texture pixel by TexturePixel and looked up in the texture.
 */
#include "ui/RaycastMask.h"

#include <cmath>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"

namespace hl {

HL_REGISTER_COMPONENT(RaycastMask);

void RaycastMask::Awake() { _image = node()->GetComponent<Image>(); }
void RaycastMask::Start() { _image = node()->GetComponent<Image>(); }

Vec2 RaycastMask::TexturePixel(const Sprite& s, bool sliced, Vec2 o, Vec2 size) {
  const Rect& t = s.rect;
  auto axis = [](float off, float extent, float tStart, float tExtent, float lo, float hi) {
    // With a 40 pixel sprite, borders of 10 and a 100 wide rect, middle is 80 and span 20: offset
    // 50 maps to 10 + 40 / 80 * 20 = 20, and offset 95 to 40 - 5 = 35.
    float middle = extent - lo - hi;
    if (off < lo) return tStart + off;
    if (off <= extent - hi) {
      // Borders are drawn one to one; only the middle span is stretched.
      float span = tExtent - lo - hi;
      return middle > 0 ? lo + tStart + (off - lo) / middle * span : lo + tStart;
    }
    return tStart + tExtent - (extent - off);
  };
  if (!sliced) {
    return {size.x > 0 ? t.x + t.w * o.x / size.x : t.x, size.y > 0 ? t.y + t.h * o.y / size.y : t.y};
  }
  return {axis(o.x, size.x, t.x, t.w, s.borderL, s.borderR), axis(o.y, size.y, t.y, t.h, s.borderB, s.borderT)};
}

bool RaycastMask::IsRaycastLocationValid(Vec2 sp) const {
  Image* image = _image ? _image : node()->GetComponent<Image>();
  if (!image) return false;
  const std::shared_ptr<Sprite>& sprite = image->sprite;  // taken again at each test
  if (!sprite || !sprite->Alive()) return false;
  Node* n = node();
  Vec2 local = n->WorldTransform().Inverse(sp);
  Vec2 size = n->RectSize();
  // Local coordinates count from the pivot: at width 100 and pivot 0.5, a local x of -50 becomes
  // offset 0.
  Vec2 offset{local.x + size.x * n->pivot.x, local.y + size.y * n->pivot.y};
  bool sliced = image->type == Image::Type::Sliced && sprite->HasBorder();
  Vec2 px = TexturePixel(*sprite, sliced, offset, size);
  int x = static_cast<int>(std::floor(px.x));
  int y = static_cast<int>(std::floor(px.y));
  return sprite->texture->AlphaAt(x, y) > 0;
}

}  // namespace hl
