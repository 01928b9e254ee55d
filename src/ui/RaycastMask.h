#pragma once
// Lets a picture take touches only where it is not transparent (round buttons, odd shapes).
#include "engine/Component.h"

namespace hl {

class Image;
struct Sprite;

class RaycastMask : public Component {
 public:
  Image* _image = nullptr;  // the picture of the same object, looked up when it starts

  // True when the screen point falls on a pixel of the picture that is not fully transparent.
  bool IsRaycastLocationValid(Vec2 sp) const;
  // The texture pixel under an offset (ox, oy) from the lower-left corner of a rect of size (W, H).
  static Vec2 TexturePixel(const Sprite& sprite, bool sliced, Vec2 offset, Vec2 rectSize);

  bool RaycastFilter(Vec2 screenPoint) const override { return IsRaycastLocationValid(screenPoint); }
  void Awake() override;
  void Start() override;
  const char* TypeName() const override { return "RaycastMask"; }
};

}  // namespace hl
