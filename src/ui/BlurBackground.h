#pragma once
// The background picture component: the picture in the child "Normal" (as tall as the background,
// its width following the picture), a blurred copy in the child "Blur" filling the bands that a tall
// picture leaves at the sides, and fades in and out. Fades of all backgrounds share one queue time, so
// fades started close together run one after another.
#include <memory>

#include "engine/Component.h"
#include "engine/render/Texture.h"

namespace hl {

class CanvasGroup;
class Image;
class Node;

class BlurBackground : public Behaviour {
 public:
  Node* blurT = nullptr;            // the "Blur" child
  Image* normalImage = nullptr;     // the picture in "Normal"
  Image* blurImage = nullptr;
  CanvasGroup* canvasGroup = nullptr;
  // Seconds until the fades already queued have finished; every background on screen drains it.
  inline static float animateTime = 0;

  void Awake() override;
  void Update(float dt) override;
  void LateUpdate(float dt) override;
  const char* TypeName() const override { return "BlurBackground"; }

  // Shows the picture (none: nothing is drawn). With needBlur, a picture taller in proportion than
  // the screen also gets its blurred side fill.
  void SetImage(std::shared_ptr<Sprite> sprite, bool needBlur);
  void FadeIn(float duration);
  void FadeOut(float duration);  // destroys the background at its end

  bool HasBlurFill() const;

 private:
  Routine Fade(float from, float to, float duration, bool destroyAtEnd);
  void FitNormal();
};

}  // namespace hl
