#pragma once
// An entrance animation set in a layout: the node rests at its layout place and, until Play, waits
// where the animation starts (moved by `move`, scaled by `scale`, and/or faded out). The screen
// starts them all at once when it is ready.
//
//   { "type": "LayoutTween", "move": [0, -40], "fade": true, "duration": 0.4, "delay": 0.1, "ease": "OutBack" }
#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Tween.h"

namespace hl {

class CanvasGroup;

class LayoutTween : public Behaviour {
 public:
  Vec2 move{0, 0};   // offset it comes from
  float scale = 1;   // scale it grows from
  bool fade = false; // fades in from transparent (needs or adds a CanvasGroup)
  float duration = 0.35f;
  float delay = 0;
  Ease ease = Ease::OutCubic;

  // Starts the animation toward the layout place (again from its start when already played).
  void Play();
  bool Played() const { return played_; }
  // Every layout tween under `root`, in tree order.
  static void PlayAll(Node* root);

  void Awake() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "LayoutTween"; }

 private:
  void ApplyStart();
  Vec2 restPosition_;
  Vec2 restScale_{1, 1};
  CanvasGroup* group_ = nullptr;
  bool played_ = false;
};

}  // namespace hl
