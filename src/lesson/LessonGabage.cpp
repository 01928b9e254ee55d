/*
 * Makes a garbage item react once to a press or a sweeping finger, and later show its prize.
 * Presses and sweeps both invoke onClick, whose handler ends in Tap, and Tap reports to the
 * owner's callback. The owner calls GetGarbageWithReward to turn the item into its prize.
 * hitEnabled is the shared guard: once Tap clears it, the item takes no further hits and lets
 * pointers through.
 */
#include "lesson/LessonGabage.h"

#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(LessonGabage);
HL_REGISTER_COMPONENT(LessonSweepArea);

void LessonGabage::Awake() {
  Button::Awake();
  Node* root = node();
  if (Node* n = root->FindDeep("GabageImage")) gabageImage = n->GetComponent<Image>();
  if (Node* n = root->FindDeep("ItemImage")) itemImage = n->GetComponent<Image>();
  if (Node* n = root->FindDeep("CountText")) countText = n->GetComponent<Text>();
  RegisterHandler("OnGabageTapped", [this] { Tap(); });
}

void LessonGabage::Init(const LessonGabageMasterData& data, std::function<void(LessonGabage*)> callback) {
  garbageData = data;
  onClickCallback = std::move(callback);
  UiSprites::LoadInto(this, gabageImage, data.garbage_image);
  UiSprites::LoadInto(this, itemImage, data.item_image);
  if (itemImage) itemImage->node()->SetActive(false);
  if (countText) {
    countText->SetText(data.text);
    countText->node()->SetActive(false);
  }
}

// The flags are cleared before the callback, so a press and a sweep landing on the same item count
// once.
void LessonGabage::Tap() {
  if (!hitEnabled) return;
  hitEnabled = false;
  interactable = false;
  if (onClickCallback) onClickCallback(this);
}

void LessonGabage::OnPointerDown(PointerEvent&) {
  if (hitEnabled && IsInteractable()) onClick.Invoke(node());
}

// The press has already fired the click, so releasing must not do it again.
void LessonGabage::OnPointerUp(PointerEvent&) {}

void LessonGabage::OnPointerEnter(PointerEvent&) {
  if (hitEnabled && IsInteractable()) onClick.Invoke(node());
}

// Only the circle inside the item's rectangle counts: at 120 by 80 the radius is 40, so the
// corners are not hit.
bool LessonGabage::RaycastFilter(Vec2 screenPoint) const {
  if (!hitEnabled) return false;
  Rect r = node()->WorldRect();
  Vec2 c{r.x + r.w / 2, r.y + r.h / 2};
  float radius = std::min(r.w, r.h) / 2;
  float dx = screenPoint.x - c.x, dy = screenPoint.y - c.y;
  return dx * dx + dy * dy <= radius * radius;
}

void LessonGabage::GetGarbageWithReward() {
  showingPrize = true;
  if (gabageImage) gabageImage->node()->SetActive(false);
  if (itemImage) itemImage->node()->SetActive(true);
  if (countText) countText->node()->SetActive(true);
  // Held as a Ref because the node may be destroyed before the delay ends.
  Ref<Node> self(node());
  Tweens::Delay(this, kRewardSeconds, [self] {
    if (Node* n = self.get()) n->Destroy();
  });
}

void LessonGabage::OnDestroy() {
  gabageImage = itemImage = nullptr;
  countText = nullptr;
  onClickCallback = nullptr;
}

// The topmost hit may be a picture inside the item, so the search climbs through the parents to
// the item itself. OnPointerEnter then ignores items already tapped.
void LessonSweepArea::Sweep(PointerEvent& e) {
  Node* hit = EventSystem::RaycastTop(e.position);
  for (Node* n = hit; n; n = n->Parent()) {
    if (auto* g = n->GetComponent<LessonGabage>()) {
      g->OnPointerEnter(e);
      return;
    }
  }
}

}  // namespace hl
