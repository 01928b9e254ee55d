#pragma once
// The fade to black and back: a full-screen black picture whose group opacity rises to 1 and falls
// to 0 again, each way over the same time; the object destroys itself at the end.
#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/Tween.h"

namespace hl {

class CanvasGroup;

class BlackEffect : public Behaviour {
 public:
  CanvasGroup* canvasGroup = nullptr;

  void Awake() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "BlackEffect"; }

  // Opacity to 1 over `seconds`, then to 0 over `seconds`, then the object is destroyed.
  void Play(float seconds);
  bool IsPlaying() const { return sequence_ && sequence_->IsActive(); }

 private:
  SequencePtr sequence_;
};

}  // namespace hl
