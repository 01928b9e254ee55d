#pragma once
#include <nlohmann/json_fwd.hpp>
// Arranges children in a row, a column or a grid; a size fitter grows a node to its content.
#include "engine/Component.h"
#include "engine/render/DrawList.h"

namespace hl {

struct Padding {
  float left = 0, right = 0, top = 0, bottom = 0;
};

class LayoutGroup : public Component {
 public:
  Padding padding;
  float spacing = 0;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  bool controlChildWidth = false, controlChildHeight = false;    // set the children's size
  bool expandChildWidth = false, expandChildHeight = false;      // share the free space
  void LateUpdate(float) override { Arrange(); }
  virtual void Arrange() = 0;
  // The size the content needs, for content size fitters.
  virtual Vec2 PreferredSize() const = 0;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  void Arrange() override;
  Vec2 PreferredSize() const override;
  const char* TypeName() const override { return "HorizontalLayoutGroup"; }
  void Configure(const nlohmann::json& j) override;
};

class VerticalLayoutGroup : public LayoutGroup {
 public:
  void Arrange() override;
  Vec2 PreferredSize() const override;
  const char* TypeName() const override { return "VerticalLayoutGroup"; }
  void Configure(const nlohmann::json& j) override;
};

class GridLayoutGroup : public LayoutGroup {
 public:
  Vec2 cellSize{100, 100};
  Vec2 gridSpacing{0, 0};
  int constraintCount = 0;  // columns; 0: as many as fit the width
  void Arrange() override;
  Vec2 PreferredSize() const override;
  const char* TypeName() const override { return "GridLayoutGroup"; }
  void Configure(const nlohmann::json& j) override;
};

class ContentSizeFitter : public Component {
 public:
  bool fitWidth = false, fitHeight = true;
  void LateUpdate(float dt) override;
  const char* TypeName() const override { return "ContentSizeFitter"; }
  void Configure(const nlohmann::json& j) override;
};

// A node's preferred size: its layout group's, its text's, or its own rect.
Vec2 PreferredSizeOf(const Node* node);

}  // namespace hl
