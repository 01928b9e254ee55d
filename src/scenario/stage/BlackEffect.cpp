/*
 * Fades a canvas group in and out with one tween sequence and then destroys the node; Awake
 * settles which group is used and starts it at opacity 0.
 */
#include "scenario/stage/BlackEffect.h"

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"

namespace hl {

HL_REGISTER_COMPONENT(BlackEffect);

void BlackEffect::Configure(const nlohmann::json& j) {
  if (j.contains("canvasGroup") && j["canvasGroup"].is_string())
    if (Node* n = Layout::ResolvePath(node(), j["canvasGroup"].get<std::string>()))
      canvasGroup = n->GetComponent<CanvasGroup>();
}

void BlackEffect::Awake() {
  // A group that is already set wins, then the node's own, and failing both one is added.
  if (!canvasGroup) canvasGroup = node()->GetComponent<CanvasGroup>();
  if (!canvasGroup) canvasGroup = node()->AddComponent<CanvasGroup>();
  canvasGroup->alpha = 0;
}

void BlackEffect::Play(float seconds) {
  if (!canvasGroup) Awake();
  // Two sequences must not drive the same alpha.
  if (sequence_) sequence_->Kill();
  sequence_ = Tweens::NewSequence(this);
  // Appended steps run one after the other, so Play(0.5) takes one second in all.
  sequence_->Append(Tweens::Fade(canvasGroup, 1, seconds));
  sequence_->Append(Tweens::Fade(canvasGroup, 0, seconds));
  Node* n = node();
  sequence_->OnComplete([n] { n->Destroy(); });
}

}  // namespace hl
