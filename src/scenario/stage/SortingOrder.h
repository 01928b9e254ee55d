#pragma once
// A drawing-order override for the children of one container: children with a higher order are
// drawn in front. Sorting is stable, so pictures of the same order keep the order they came in.
#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"

namespace hl {

class Node;

class SortingOrder : public Component {
 public:
  int order = 0;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "SortingOrder"; }

  // Puts the children of `container` in drawing order (children without an override count as 0).
  static void SortChildren(Node* container);
};

}  // namespace hl
