/*
 * Plays the shake as one sequence of moves whose targets are computed from the position recorded
 * at the start. Normal completion and Stop both drop the sequence and destroy the component.
 */
#include "scenario/stage/QuakeEffect.h"

#include "engine/Node.h"

namespace hl {

float QuakeEffect::Duration(LEVEL level) {
  // Built from the default speed of 0.1: small gives 0.4 + 0.05 = 0.45 seconds, large 0.8 + 0.05 =
  // 0.85.
  const QuakeEffect defaults;
  int rounds = level == LEVEL::large ? 2 : 1;
  return defaults.speed * 4 * rounds + defaults.speed / 2;
}

QuakeEffect* QuakeEffect::Shake(Node* target, LEVEL level) {
  if (!target) return nullptr;
  for (auto& c : target->Components()) {
    auto* running = dynamic_cast<QuakeEffect*>(c.get());
    if (running && !running->IsDestroying()) running->Stop();
  }
  auto* quake = target->AddComponent<QuakeEffect>();
  quake->StartQuake(level);
  return quake;
}

void QuakeEffect::StartQuake(LEVEL level) {
  Node* n = node();
  rest_ = n->anchoredPosition;
  started_ = true;
  const float x = rest_.x, y = rest_.y;
  sequence_ = Tweens::NewSequence(this);
  int rounds = level == LEVEL::large ? 2 : 1;
  for (int r = 0; r < rounds; ++r) {
    sequence_->Append(Tweens::Move(n, {x + move, y + move}, speed));
    sequence_->Append(Tweens::Move(n, {x - move, y - move}, speed));
    sequence_->Append(Tweens::Move(n, {x - move, y + move}, speed));
    sequence_->Append(Tweens::Move(n, {x + move, y - move}, speed));
  }
  sequence_->Append(Tweens::Move(n, rest_, speed / 2));
  sequence_->OnComplete([this] {
    sequence_.reset();
    Destroy();
  });
}

void QuakeEffect::Stop() {
  if (sequence_) sequence_->Kill();
  sequence_.reset();
  // Before StartQuake has run, rest_ holds no recorded position, so the node is left where it is.
  if (started_) node()->anchoredPosition = rest_;
  Destroy();
}

}  // namespace hl
