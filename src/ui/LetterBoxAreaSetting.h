#pragma once
// Places four bars around the largest area of the design's aspect that fits in the safe area,
// once when it starts.
#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "ui/SafeAreaSetting.h"

namespace hl {

class Node;

class LetterBoxAreaSetting : public Behaviour {
 public:
  Node* canvas = nullptr;  // the canvas object, with its reference resolution (default: the root)
  Node* left = nullptr;
  Node* right = nullptr;
  Node* top = nullptr;
  Node* bottom = nullptr;

  // The game area's corners from the safe area's, for a canvas of `canvasSize` designed at `reference`.
  static AnchorPair AreaFor(const AnchorPair& safe, Vec2 canvasSize, Vec2 reference);
  // Overwrites the safe area's corners with the game area's, for this object's canvas.
  void GetAnchorInBackgroundArea(AnchorPair& anchor) const;
  // Places the four bars around the game area.
  void SetLetterboxArea(const AnchorPair& anchor);

  void Start() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "LetterBoxAreaSetting"; }

 private:
  Node* CanvasNode() const;
};

}  // namespace hl
