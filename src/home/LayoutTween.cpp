/*
 * Plays a node's entrance from an offset, scaled or transparent start to its place in the layout.
 * Configure reads the settings, Awake records the resting position and scale and moves the node to
 * its start, and Play tweens it back. Awake uses the settings at once, so they must be set before
 * it runs.
 */
#include "home/LayoutTween.h"

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"

namespace hl {

HL_REGISTER_COMPONENT(LayoutTween);

namespace {
// Matches names exactly, case included; an unknown name gives the fallback, which Configure passes
// as the ease already set.
Ease EaseNamed(const std::string& s, Ease fallback) {
  static const std::pair<const char*, Ease> names[] = {
      {"Linear", Ease::Linear},     {"InQuad", Ease::InQuad},       {"OutQuad", Ease::OutQuad},
      {"InOutQuad", Ease::InOutQuad}, {"InCubic", Ease::InCubic},   {"OutCubic", Ease::OutCubic},
      {"InOutCubic", Ease::InOutCubic}, {"InSine", Ease::InSine},   {"OutSine", Ease::OutSine},
      {"InOutSine", Ease::InOutSine}, {"InBack", Ease::InBack},     {"OutBack", Ease::OutBack},
      {"InOutBack", Ease::InOutBack}, {"InExpo", Ease::InExpo},     {"OutExpo", Ease::OutExpo},
      {"OutBounce", Ease::OutBounce}};
  for (auto& [name, e] : names)
    if (s == name) return e;
  return fallback;
}
}  // namespace

void LayoutTween::Configure(const nlohmann::json& j) {
  move = Layout::ReadVec2(j.value("move", nlohmann::json()), move);
  if (j.contains("scale") && j["scale"].is_number()) scale = j["scale"].get<float>();
  if (j.contains("fade") && j["fade"].is_boolean()) fade = j["fade"].get<bool>();
  if (j.contains("duration") && j["duration"].is_number()) duration = j["duration"].get<float>();
  if (j.contains("delay") && j["delay"].is_number()) delay = j["delay"].get<float>();
  if (j.contains("ease") && j["ease"].is_string()) ease = EaseNamed(j["ease"].get<std::string>(), ease);
}

// The resting values must be read before ApplyStart moves the node, or Play would animate toward
// the start.
void LayoutTween::Awake() {
  restPosition_ = node()->anchoredPosition;
  restScale_ = node()->localScale;
  if (fade) {
    group_ = node()->GetComponent<CanvasGroup>();
    if (!group_) group_ = node()->AddComponent<CanvasGroup>();
  }
  ApplyStart();
}

// Works from the stored rest, so repeated calls don't add up: rest (0, 100) with move (0, -40)
// starts at (0, 60) each time.
void LayoutTween::ApplyStart() {
  Node* n = node();
  n->anchoredPosition = restPosition_ + move;
  n->localScale = restScale_ * scale;
  if (group_) group_->alpha = 0;
}

void LayoutTween::Play() {
  ApplyStart();
  played_ = true;
  Node* n = node();
  Tweens::Move(n, restPosition_, duration)->SetEase(ease).SetDelay(delay);
  Tweens::Scale(n, restScale_, duration)->SetEase(ease).SetDelay(delay);
  // The fade ends before the movement: with a duration of 0.35 it takes 0.28 seconds.
  if (group_) Tweens::Fade(group_, 1, duration * 0.8f)->SetEase(Ease::OutQuad).SetDelay(delay);
}

void LayoutTween::PlayAll(Node* root) {
  if (!root) return;
  std::vector<LayoutTween*> all;
  root->GetComponentsInChildren<LayoutTween>(all, true);
  for (LayoutTween* t : all) t->Play();
}

}  // namespace hl
