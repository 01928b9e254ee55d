#pragma once
// State of the tree walk while the draw list is built: the opacity of the enclosing groups.
namespace hl {
struct DrawState {
  static float& Alpha() {
    static float alpha = 1;
    return alpha;
  }
};
}  // namespace hl
