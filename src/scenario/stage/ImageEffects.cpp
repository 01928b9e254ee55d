/*
 * Runs each kind of effect in its own slot: fade_, move_ and zoom_ are stopped before a new effect
 * of the same kind takes over, while the other kinds run on. Fades write the group's alpha, moves
 * the node's anchoredPosition, and the zoom steps the child's scale frame by frame. A duration of
 * zero or less sets the end state at once.
 */
#include "scenario/stage/ImageEffects.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "scenario/stage/CameraBlur.h"

namespace hl {

HL_REGISTER_COMPONENT(ImageEffects);

Ease EaseFromCode(int code) {
  if (code == -1) return Ease::InCubic;
  if (code == 1) return Ease::OutCubic;
  return Ease::Linear;
}

void ImageEffects::Awake() {
  if (!canvasGroup) canvasGroup = node()->GetComponent<CanvasGroup>();
  if (!canvasGroup) canvasGroup = node()->AddComponent<CanvasGroup>();
}

void ImageEffects::FadeIn(float seconds) {
  // A fade may be asked for before Awake has run, so the group is found or added here on demand.
  if (!canvasGroup) Awake();
  if (fade_) fade_->Kill();
  fade_.reset();
  fadingOut_ = false;
  if (seconds <= 0) {
    canvasGroup->alpha = 1;
    return;
  }
  canvasGroup->alpha = 0;
  CanvasGroup* group = canvasGroup;
  fade_ = Tweens::To(this, 0, 1, seconds, [group](float v) { group->alpha = v; });
}

void ImageEffects::FadeOut(float seconds) {
  if (!canvasGroup) Awake();
  if (fade_) fade_->Kill();
  fade_.reset();
  fadingOut_ = true;
  if (seconds <= 0) {
    canvasGroup->alpha = 0;
    node()->Destroy();
    return;
  }
  canvasGroup->alpha = 1;
  CanvasGroup* group = canvasGroup;
  Node* n = node();
  fade_ = Tweens::To(this, 1, 0, seconds, [group](float v) { group->alpha = v; });
  fade_->OnComplete([n] { n->Destroy(); });
}

void ImageEffects::MoveTo(float seconds, float x, float y, int ease) {
  if (move_) move_->Kill();
  move_.reset();
  Node* n = node();
  if (seconds <= 0) {
    n->anchoredPosition = {x, y};
    return;
  }
  move_ = Tweens::To(this, 0, 1, seconds, [n, from = n->anchoredPosition, to = Vec2{x, y}](float t) {
    n->anchoredPosition = Vec2::Lerp(from, to, t);
  });
  move_->SetEase(EaseFromCode(ease));
}

void ImageEffects::MoveFrom(float seconds, float x, float y, int ease) {
  // The current position has to be read before it is overwritten, as it becomes the destination. A
  // picture at (100, 0) called with (50, 0) jumps to 50 and travels back to 100.
  Vec2 to = node()->anchoredPosition;
  node()->anchoredPosition = {x, y};
  MoveTo(seconds, to.x, to.y, ease);
}

void ImageEffects::ImageZoom(float scale, float seconds) {
  Node* target = node()->Find("Normal");
  if (!target) return;
  StopRoutine(zoom_);
  if (seconds <= 0) {
    target->localScale = {scale, scale};
    return;
  }
  zoom_ = StartRoutine(Zoom(Ref<Node>(target), scale, seconds));
}

Routine ImageEffects::Zoom(Ref<Node> target, float scale, float seconds) {
  const Vec2 from = target->localScale;
  const Vec2 to{scale, scale};
  float elapsed = 0;
  while (target && !(target->localScale == to)) {
    co_await NextFrame();
    elapsed += Engine::Get().DeltaTime();
    if (!target) break;
    float t = elapsed / seconds;
    // From t = 1 on, the exact target is assigned, so the equality test of the loop can end it; an
    // interpolated value might miss it by a rounding error.
    target->localScale = t >= 1 ? to : Vec2::Lerp(from, to, t);
  }
}

void ImageEffects::ImageBlur(float level, float seconds) {
  if (CameraBlur* camera = CameraBlur::Main()) camera->BlurTo(level, seconds);
}

}  // namespace hl
