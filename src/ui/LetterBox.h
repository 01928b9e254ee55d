#pragma once
// Sizes the bars beside (or above and below) a background picture whose aspect differs from the
// canvas, once when it starts.
#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "engine/Math.h"

namespace hl {

class Node;

class LetterBox : public Behaviour {
 public:
  Node* canvas = nullptr;      // the canvas rectangle (default: the root)
  Node* background = nullptr;  // the picture
  Node* left = nullptr;
  Node* right = nullptr;
  Node* top = nullptr;
  Node* bottom = nullptr;

  struct Bars {
    bool changed = false;  // false: same aspect, nothing to do
    bool sideBars = false;  // true: left and right, else top and bottom
    Vec2 size;             // of each bar
  };
  // Canvas size (W, H) and the picture's natural size (w, h).
  static Bars Compute(Vec2 canvasSize, Vec2 pictureSize);
  void Generate();

  void Start() override;
  void Update(float dt) override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "LetterBox"; }

 private:
  bool done_ = false;
};

}  // namespace hl
