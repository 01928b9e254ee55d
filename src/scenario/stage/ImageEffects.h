#pragma once
// The effects the scenario applies to a stage picture (a character or a background): fades of its
// group opacity, moves in local coordinates, a zoom of its child "Normal", and the camera blur.
// Every tween and routine belongs to this component, so they end with the picture.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Node.h"
#include "engine/Tween.h"

namespace hl {

class CanvasGroup;

// The script's ease codes: -1 cubic ease-in, 1 cubic ease-out, anything else linear.
Ease EaseFromCode(int code);

class ImageEffects : public Behaviour {
 public:
  CanvasGroup* canvasGroup = nullptr;  // the picture's group opacity

  void Awake() override;
  const char* TypeName() const override { return "ImageEffects"; }

  // Opacity 0 -> 1 over `seconds` (0: at once).
  void FadeIn(float seconds);
  // Opacity 1 -> 0 over `seconds` (0: at once), then the picture is destroyed.
  void FadeOut(float seconds);
  // Moves the local position to (x, y).
  void MoveTo(float seconds, float x, float y, int ease);
  // Moves from (x, y) to the current local position.
  void MoveFrom(float seconds, float x, float y, int ease);
  // Scales the child "Normal" uniformly from its current scale to `scale`, linearly over `seconds`.
  void ImageZoom(float scale, float seconds);
  // Sets the strength of the stage camera's blur (0 .. 5) over `seconds`; nothing without a camera.
  void ImageBlur(float level, float seconds);

  bool IsFading() const { return fade_ && fade_->IsActive(); }
  // A fade-out is running: the picture goes when it ends.
  bool IsFadingOut() const { return IsFading() && fadingOut_; }

 private:
  Routine Zoom(Ref<Node> target, float scale, float seconds);
  TweenPtr fade_, move_;
  bool fadingOut_ = false;
  RoutineHandle zoom_;
};

}  // namespace hl
