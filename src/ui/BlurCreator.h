#pragma once
// Makes the blurred copy of a picture that fills the bands beside a background: the picture is drawn
// covering a target a third of the screen's size, blurred, and handed over as a new picture. One-shot:
// an instance of "Prefab/Common/BlurCreator" destroys itself once it has made its picture.
#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/render/Texture.h"

namespace hl {

class Image;

class BlurCreator : public Behaviour {
 public:
  using Callback = std::function<void(std::shared_ptr<Sprite>)>;

  Image* blurImage = nullptr;      // holds the picture being blurred
  std::shared_ptr<Sprite> result;  // the picture made
  int level = 5;                   // blur strength, 1 light .. 5 heavy

  // Renders the blurred copy, passes it to the callback (if any) and destroys this object.
  void Create(std::shared_ptr<Sprite> sprite, Callback callback);

  // The picture's region scaled to cover a width x height target (centred, cropped), then blurred.
  static std::shared_ptr<Texture> Render(const Sprite& sprite, int width, int height, int level);

  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "BlurCreator"; }
};

}  // namespace hl
