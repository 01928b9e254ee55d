#pragma once
#include <nlohmann/json_fwd.hpp>
#include <functional>
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace hl {

// A picture or a plain coloured rectangle; sliced pictures stretch only their middle.
class Image : public Component {
 public:
  enum class Type { Simple, Sliced, Filled };
  std::shared_ptr<Sprite> sprite;
  Color color = Color::White();
  // Multiplied into `color` when drawn; controls show their pressed and disabled looks through it,
  // so the colour a layout or the game gives a picture is never overwritten.
  Color tint = Color::White();
  Type type = Type::Simple;
  float fillAmount = 1;        // Filled: fraction shown
  FillMethod fillMethod = FillMethod::Horizontal;  // Filled: a strip from the left, or a wedge
  FillOrigin fillOrigin = FillOrigin::Top;         // Radial360: the side the wedge starts from
  bool fillClockwise = true;                       // Radial360: the way it grows
  bool preserveAspect = false;
  bool raycastTarget = true;
  bool greyscale = false;      // the grey material
  bool useSpriteBorder = true;
  std::string spriteName;      // the file the layout named, for diagnostics and tools

  void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
  void SetNativeSize();
  const char* TypeName() const override { return "Image"; }
  void Configure(const nlohmann::json& j) override;
  void Draw(DrawList& list) override;
  bool IsRaycastTarget() const override { return raycastTarget; }

  // How layout documents' sprite names become pictures. The game installs its cached loader;
  // the default reads "MainContent/<name>" from the content folders.
  using SpriteLoader = std::function<void(Image* image, const std::string& name, float l, float b, float r, float t)>;
  static void SetSpriteLoader(SpriteLoader loader);
  static void LoadNamed(Image* image, const std::string& name, float l, float b, float r, float t);
};

}  // namespace hl
