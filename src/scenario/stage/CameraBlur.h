#pragma once
// The stage camera's blur: a strength from 0 (sharp) to 5 applied to every picture drawn below its
// node. The stage puts it on the node holding the backgrounds and characters only, so the cut-ins,
// which are meant to be read, stay sharp above it. Blurred copies of each picture are made once per level and cached; a strength between two
// levels cross-fades the two copies, so animating the blur costs no more than drawing twice.
#include <memory>

#include "engine/Component.h"
#include "engine/render/Texture.h"

namespace hl {

class DrawList;
class Image;
class Node;

class CameraBlur : public Behaviour {
 public:
  static constexpr int kMaxLevel = 5;

  bool isOn = false;   // the effect is switched on
  float strength = 0;  // 0 .. kMaxLevel

  // The camera of the stage on screen (the last one woken), or null.
  static CameraBlur* Main();

  // Switches the effect on and moves the strength to `level` (capped to 0 .. 5), at once when
  // `seconds` is 0 or less, else linearly; a level of 0 switches the effect off at the end.
  void BlurTo(float level, float seconds);
  bool IsAnimating() const { return anim_.Running(); }
  // Whether the pictures below are drawn blurred now.
  bool Active() const { return isOn && strength > 0.001f; }

  // The copy of `sprite` blurred at `level` (1 .. 5), made on first use and kept while the picture lives.
  static std::shared_ptr<Sprite> BlurredSprite(const std::shared_ptr<Sprite>& sprite, int level);
  // Blurred textures currently cached (for tests and benchmarks).
  static int CachedCopies();
  static void ClearCache();

  void Awake() override;
  void OnDestroy() override;
  void LateUpdate(float dt) override;
  void Draw(DrawList& list) override;
  const char* TypeName() const override { return "CameraBlur"; }

 private:
  Routine Animate(float from, float to, float seconds);
  void DrawBlurred(Node& n, DrawList& list);
  void DrawImage(Image& image, DrawList& list);
  RoutineHandle anim_;
};

}  // namespace hl
