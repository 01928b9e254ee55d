#pragma once
#include <nlohmann/json_fwd.hpp>
// Canvas roots, group opacity and rect masks.
#include "engine/Component.h"

namespace hl {

// On a root node: scales a design of `referenceResolution` onto the screen, keeping all of it in
// view (the canvas grows along the screen's longer side). Higher sortingOrder draws above.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1920, 1080};
  int sortingOrder = 0;
  float ScaleFactor() const;
  Vec2 CanvasSize() const;  // in canvas units
  const char* TypeName() const override { return "Canvas"; }
  void Configure(const nlohmann::json& j) override;
};

// Opacity, interactivity and touch blocking for a node and its children.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
  const char* TypeName() const override { return "CanvasGroup"; }
  void Configure(const nlohmann::json& j) override;
  void Draw(DrawList& list) override;
};

// Clips the drawing and the touches of the node's children to its rect.
class RectMask2D : public Component {
 public:
  const char* TypeName() const override { return "RectMask2D"; }
  void Draw(DrawList& list) override;
};

// Effective opacity and interactivity of a node, from its groups.
float GroupAlpha(const Node* node);
bool GroupInteractable(const Node* node);
bool GroupBlocksRaycasts(const Node* node);

}  // namespace hl
