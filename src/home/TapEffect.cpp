/*
 * Plays a six-frame burst at the point where the pointer goes down. Ensure builds the node once in
 * the persistent scene and remembers it in a shared slot, which Current reads. Update polls the
 * pointer, calls Play on a press and then picks the frame from the elapsed time until the burst
 * hides itself.
 */
#include "home/TapEffect.h"

#include <cstdio>

#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(TapEffect);

namespace {
Ref<TapEffect>& Slot() {
  static Ref<TapEffect> slot;
  return slot;
}

std::string FrameName(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "effect_tap%02d.png", i + 1);
  return name;
}
}  // namespace

TapEffect* TapEffect::Current() { return Slot().get(); }

TapEffect* TapEffect::Ensure() {
  // An effect that is being destroyed is not handed out; a new one is built and takes over the
  // slot.
  if (TapEffect* e = Slot().get(); e && !e->IsDestroying()) return e;
  std::unique_ptr<Node> made = Layout::Instantiate("Prefab/View/TapEffect");
  if (!made) return nullptr;
  Node* root = SceneManager::PersistentScene().AddRoot(std::move(made));
  SceneManager::DontDestroyOnLoad(root);
  TapEffect* effect = root->GetComponent<TapEffect>();
  // The component is added here when the prefab does not carry it, so the caller gets a working
  // effect either way.
  if (!effect) effect = root->AddComponent<TapEffect>();
  Slot() = effect;
  return effect;
}

void TapEffect::Awake() {
  if (Node* n = node()->FindDeep("Effect")) effectImage = n->GetComponent<Image>();
  if (effectImage) {
    effectImage->raycastTarget = false;
    effectImage->node()->SetActive(false);
  }
  frames_.assign(kFrames, nullptr);
  if (AppManager* app = AppManager::Instance()) {
    for (int i = 0; i < kFrames; ++i) {
      Ref<TapEffect> self(this);
      app->LoadSprite(this, [self, i](std::shared_ptr<Sprite> s) {
        if (TapEffect* e = self.get()) e->frames_[static_cast<size_t>(i)] = std::move(s);
      }, FrameName(i));
    }
  }
}

void TapEffect::Play(Vec2 screenPoint) {
  if (!effectImage) return;
  Node* n = effectImage->node();
  Node* parent = n->Parent();
  if (!parent) return;
  Vec2 local = parent->WorldTransform().Inverse(screenPoint);
  // Moves by the difference between the touch and the current local position, which keeps the
  // anchor's offset intact. With anchoredPosition x 10, local x 110 and a touch at local x 130,
  // the new anchoredPosition x is 30.
  n->anchoredPosition = n->anchoredPosition + (local - n->LocalPosition());
  n->SetActive(true);
  // A touch during a running burst restarts it at the new place, as there is only one picture.
  clock_ = 0;
  playing_ = true;
  effectImage->sprite = frames_[0];
}

void TapEffect::Update(float) {
  if (EventSystem::GetPointerDown()) Play(EventSystem::PointerPosition());
  if (!playing_ || !effectImage) return;
  // Unscaled: a paused game still answers touches.
  clock_ += Engine::Get().UnscaledDeltaTime();
  // The frame follows from the time, so slow frames skip pictures instead of stretching the burst:
  // 0.12 seconds gives 0.12 / 0.05 = 2.4, frame 2. Index 6 and above means it is over.
  int frame = static_cast<int>(clock_ / kFrameSeconds);
  if (frame >= kFrames) {
    playing_ = false;
    effectImage->node()->SetActive(false);
    return;
  }
  effectImage->sprite = frames_[static_cast<size_t>(frame)];
}

void TapEffect::OnDestroy() {
  UiSprites::Release(this);
  frames_.clear();
  // With the picture null, Play and Update return before they index the emptied frame list.
  effectImage = nullptr;
}

}  // namespace hl
