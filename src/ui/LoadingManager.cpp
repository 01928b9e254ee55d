/*
 * Plays a looping picture sequence on a layer that Show and Hide switch on and off. Awake finds or
 * builds that layer, hides it and requests the pictures; Update then advances the animation while
 * the layer is active. Pictures may arrive at any time, so playback copes with empty slots.
 */
#include "ui/LoadingManager.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace hl {

HL_REGISTER_COMPONENT(LoadingManager);

void LoadingManager::Configure(const nlohmann::json& j) {
  if (j.contains("canvasObj") && j["canvasObj"].is_string())
    canvasObj = Layout::ResolvePath(node(), j["canvasObj"].get<std::string>());
  if (j.contains("icon") && j["icon"].is_string())
    if (Node* n = Layout::ResolvePath(node(), j["icon"].get<std::string>())) icon = n->GetComponent<Image>();
}

void LoadingManager::Awake() {
  // An instance that fails the check stops here and keeps an empty frames_, which Update tests
  // for.
  if (!CheckInstance()) return;
  if (!canvasObj) canvasObj = node()->FindDeep("canvasObj");
  if (!canvasObj) {
    // No layout document: a plain touch blocker still does the job.
    if (!node()->GetComponent<Canvas>()) node()->AddComponent<Canvas>()->sortingOrder = 150;
    canvasObj = node()->CreateChild("canvasObj");
    canvasObj->SetStretch();
    canvasObj->AddComponent<Image>()->color = {0.16f, 0.06f, 0.14f, 0.25f};
  }
  if (!icon)
    if (Node* n = canvasObj->FindDeep("icon")) icon = n->GetComponent<Image>();
  canvasObj->SetActive(false);
  // The frames of the heart, loaded once: the indicator lives as long as the application.
  frames_.resize(kFrames);
  if (AppManager* app = AppManager::Instance()) {
    for (int i = 0; i < kFrames; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "loading_heart%02d.png", i + 1);
      // Each callback fills its own slot, so the order of arrival does not matter; frames_ must
      // already have its full size. File numbers start at 1: slot 0 holds loading_heart01.png.
      app->LoadSprite(this, [this, i](std::shared_ptr<Sprite> s) { frames_[static_cast<size_t>(i)] = std::move(s); },
                      name);
    }
  }
}

void LoadingManager::OnDestroy() {
  frames_.clear();
  if (AppManager* app = AppManager::InstanceIfExists()) app->DestroySprite(this);
}

void LoadingManager::Show() {
  if (canvasObj) canvasObj->SetActive(true);
}

void LoadingManager::Hide() {
  if (canvasObj) canvasObj->SetActive(false);
}

bool LoadingManager::IsShown() const { return canvasObj && canvasObj->ActiveSelf(); }

void LoadingManager::Update(float) {
  // The clock stands still while hidden, so the next Show goes on from the same frame.
  if (!IsShown() || !icon || frames_.empty()) return;
  // Real time: the heart keeps beating while the game is paused or sped up.
  clock_ += Engine::Get().UnscaledDeltaTime();
  // A long frame skips pictures instead of slowing the beat: from 0, a step of 0.25 s advances two
  // frames and keeps 0.05 s for later.
  while (clock_ >= kFrameSeconds) {
    clock_ -= kFrameSeconds;
    frame_ = (frame_ + 1) % kFrames;
  }
  // A slot still empty leaves the previous picture on the icon.
  if (auto& s = frames_[static_cast<size_t>(frame_)]) icon->sprite = s;
}

}  // namespace hl
