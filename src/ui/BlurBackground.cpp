/*
 * Fits a picture to the background's height, optionally puts a blurred copy behind it, and fades
 * the whole through the canvas group's alpha. SetImage fills "Normal" at once and hides "Blur",
 * which is shown again only when a BlurCreator hands back a picture. LateUpdate refits the picture
 * each frame, so a changed background height is followed. Fades are coroutines that meet only in
 * the static animateTime: each adds its duration, and Update counts it down.
 */
#include "ui/BlurBackground.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "ui/BlurCreator.h"

namespace hl {

HL_REGISTER_COMPONENT(BlurBackground);

void BlurBackground::Awake() {
  canvasGroup = node()->GetComponent<CanvasGroup>();
  if (Node* n = node()->Find("Normal")) normalImage = n->GetComponent<Image>();
  blurT = node()->Find("Blur");
  if (blurT) blurImage = blurT->GetComponent<Image>();
}

void BlurBackground::Update(float dt) {
  if (animateTime > 0) animateTime -= dt;
}

void BlurBackground::LateUpdate(float) { FitNormal(); }

// The height is the background's and the width keeps the picture's proportions: a 900x1600 picture
// in a background 1080 high becomes 607.5 wide. Without a live sprite of positive size the old
// size stays.
void BlurBackground::FitNormal() {
  if (!normalImage || !normalImage->sprite || !normalImage->sprite->Alive()) return;
  const Rect& r = normalImage->sprite->rect;
  if (r.w <= 0 || r.h <= 0) return;
  Node* n = normalImage->node();
  float h = node()->RectSize().y;
  n->anchorMin = n->anchorMax = {0.5f, 0.5f};
  n->SetSize({h * r.w / r.h, h});
}

void BlurBackground::SetImage(std::shared_ptr<Sprite> sprite, bool needBlur) {
  // SetImage may run before the engine has called Awake, so the children are looked up here if
  // need be.
  if (!normalImage) Awake();
  if (normalImage) {
    normalImage->SetSprite(sprite);
    // Without a picture the image would draw a plain rectangle.
    normalImage->enabled = sprite != nullptr;
  }
  if (blurT) blurT->SetActive(false);
  FitNormal();
  if (!needBlur || !sprite || !sprite->Alive() || sprite->rect.w <= 0 || sprite->rect.h <= 0) return;
  Vec2 screen = Engine::Get().ScreenSize();
  if (screen.x <= 0) return;
  // Only a picture narrower in proportion than the screen leaves side bands: 900x1600 (1.78) on a
  // 1920x1080 screen (0.56) goes on to the blur, a 1920x1080 picture does not.
  if (!(screen.y / screen.x < sprite->rect.h / sprite->rect.w)) return;
  std::unique_ptr<Node> made = Layout::Instantiate("Prefab/Common/BlurCreator");
  if (!made) return;
  Node* creatorNode = node()->AddChild(std::move(made));
  BlurCreator* creator = creatorNode->GetComponent<BlurCreator>();
  if (!creator) {
    creatorNode->Destroy();
    return;
  }
  Ref<BlurBackground> self(this);
  creator->Create(sprite, [self](std::shared_ptr<Sprite> blurred) {
    BlurBackground* bg = self.get();
    if (!bg || !blurred || !bg->blurImage || !bg->blurT) return;
    bg->blurImage->SetSprite(std::move(blurred));
    bg->blurT->SetActive(true);
  });
}

bool BlurBackground::HasBlurFill() const {
  return blurT && blurT->ActiveSelf() && blurImage && blurImage->sprite && blurImage->sprite->Alive();
}

void BlurBackground::FadeIn(float duration) { StartRoutine(Fade(0, 1, duration, false)); }

void BlurBackground::FadeOut(float duration) { StartRoutine(Fade(1, 0, duration, true)); }

Routine BlurBackground::Fade(float from, float to, float duration, bool destroyAtEnd) {
  // The picture holds its starting look while it waits in the queue (a fade-out does not blank it).
  if (canvasGroup) canvasGroup->alpha = from;
  if (animateTime > 0) {
    // The queue clock decides how long the wait is: every background on screen drains it.
    co_await WaitUntil([] { return animateTime <= 0; });
    animateTime += duration;
  } else {
    animateTime = animateTime + duration;
  }
  float elapsed = 0;
  // A duration of zero or less skips the loop, and so the division by it, and goes straight to the
  // end value.
  while (duration > 0 && elapsed <= duration) {
    if (canvasGroup) canvasGroup->alpha = from + (to - from) * (elapsed / duration);
    co_await NextFrame();
    elapsed += Engine::Get().DeltaTime();
  }
  // The loop stops once elapsed passes duration, usually without having drawn the exact end value,
  // so it is set here.
  if (canvasGroup) canvasGroup->alpha = to;
  if (destroyAtEnd) node()->Destroy();
}

}  // namespace hl
