/*
 * Places a node's children in a row, a column or a grid, and works out the size a node would like
 * to have. Each Arrange first gathers the children's sizes, then aligns the whole block by the
 * alignment fractions, and finally writes each child's anchors, size and position. PreferredSize
 * changes nothing; PreferredSizeOf and the vertical group's PreferredSize can call each other, so
 * nested groups are measured from the inside out. ContentSizeFitter applies that result to its own
 * node.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace hl {

// A layout group takes precedence over a text on the same node. Text height is measured at the
// node's current width, and that width is kept unless a fitter with fitWidth asks for the text's
// own.
Vec2 PreferredSizeOf(const Node* node) {
  if (auto* g = node->GetComponent<LayoutGroup>()) return g->PreferredSize();
  if (auto* t = node->GetComponent<Text>()) {
    float w = node->RectSize().x;
    Vec2 p = t->PreferredSize(w > 0 ? w : 0);
    return {node->GetComponent<ContentSizeFitter>() && node->GetComponent<ContentSizeFitter>()->fitWidth ? p.x : w, p.y};
  }
  return node->RectSize();
}

namespace {
// Inactive or dying children are left out entirely, so they take up neither room nor spacing.
std::vector<Node*> LaidOutChildren(const Node* n) {
  std::vector<Node*> out;
  for (auto& c : n->Children())
    if (c->ActiveSelf() && !c->IsDestroying()) out.push_back(c.get());
  return out;
}

// Alignment fractions: x 0 left .. 1 right, y 0 top .. 1 bottom.
void AlignFractions(TextAnchor a, float& fx, float& fy) {
  // The anchor values run row by row, three to a row: value 5 gives fx = 2 * 0.5 = 1 and fy = 1 *
  // 0.5 = 0.5, the middle of the right side.
  int i = static_cast<int>(a);
  fx = (i % 3) * 0.5f;
  fy = (i / 3) * 0.5f;
}

// Places a child by its top-left corner inside the parent's rect (top-left origin, y down).
void PlaceTopLeft(Node* child, const Node* parent, float x, float yDown, Vec2 size) {
  Rect pr = parent->LocalRect();
  // With both anchors on one point the parent's size adds nothing, so sizeDelta is the child's
  // actual size.
  child->anchorMin = child->anchorMax = {0, 1};
  Vec2 pSize = pr.Size();
  (void)pSize;
  child->sizeDelta = size;
  // anchor at the parent's top-left; pivot decides where the child's origin sits.
  child->anchoredPosition = {x + child->pivot.x * size.x, -yDown - (1 - child->pivot.y) * size.y};
}
}  // namespace

void HorizontalLayoutGroup::Arrange() {
  Node* n = node();
  auto kids = LaidOutChildren(n);
  Vec2 area = n->RectSize();
  float innerH = area.y - padding.top - padding.bottom;
  float innerW = area.x - padding.left - padding.right;
  std::vector<Vec2> sizes;
  float total = 0;
  for (Node* k : kids) {
    Vec2 s = k->RectSize();
    if (controlChildHeight) s.y = innerH;
    sizes.push_back(s);
    total += s.x;
  }
  // The empty case is split off because size() - 1 is unsigned and would wrap to a huge number.
  total += spacing * (kids.empty() ? 0 : static_cast<float>(kids.size() - 1));
  if (expandChildWidth && controlChildWidth && !kids.empty()) {
    // Equal shares replace the children's own widths: 320 inside with spacing 10 and three
    // children gives (320 - 20) / 3 = 100 each. The row then fills the area, so horizontal
    // alignment shifts nothing.
    float each = (innerW - spacing * static_cast<float>(kids.size() - 1)) / static_cast<float>(kids.size());
    for (auto& s : sizes) s.x = each;
    total = innerW;
  }
  float fx, fy;
  AlignFractions(childAlignment, fx, fy);
  float x = padding.left + (innerW - total) * fx;
  for (size_t i = 0; i < kids.size(); ++i) {
    float y = padding.top + (innerH - sizes[i].y) * fy;
    PlaceTopLeft(kids[i], n, x, y, sizes[i]);
    x += sizes[i].x + spacing;
  }
}

Vec2 HorizontalLayoutGroup::PreferredSize() const {
  auto kids = LaidOutChildren(node());
  float w = padding.left + padding.right, h = 0;
  for (size_t i = 0; i < kids.size(); ++i) {
    // Uses the children's present sizes, without asking nested groups what they would prefer.
    Vec2 s = kids[i]->RectSize();
    w += s.x + (i ? spacing : 0);
    h = std::max(h, s.y);
  }
  return {w, h + padding.top + padding.bottom};
}

void VerticalLayoutGroup::Arrange() {
  Node* n = node();
  auto kids = LaidOutChildren(n);
  Vec2 area = n->RectSize();
  float innerH = area.y - padding.top - padding.bottom;
  float innerW = area.x - padding.left - padding.right;
  std::vector<Vec2> sizes;
  float total = 0;
  for (Node* k : kids) {
    Vec2 s = k->RectSize();
    if (controlChildWidth) s.x = innerW;
    // Skipped when heights expand, because the equal shares below overwrite them.
    if (controlChildHeight && !expandChildHeight) s.y = PreferredSizeOf(k).y;
    sizes.push_back(s);
    total += s.y;
  }
  total += spacing * (kids.empty() ? 0 : static_cast<float>(kids.size() - 1));
  if (expandChildHeight && controlChildHeight && !kids.empty()) {
    float each = (innerH - spacing * static_cast<float>(kids.size() - 1)) / static_cast<float>(kids.size());
    for (auto& s : sizes) s.y = each;
    total = innerH;
  }
  float fx, fy;
  AlignFractions(childAlignment, fx, fy);
  float y = padding.top + (innerH - total) * fy;
  for (size_t i = 0; i < kids.size(); ++i) {
    float x = padding.left + (innerW - sizes[i].x) * fx;
    PlaceTopLeft(kids[i], n, x, y, sizes[i]);
    y += sizes[i].y + spacing;
  }
}

Vec2 VerticalLayoutGroup::PreferredSize() const {
  auto kids = LaidOutChildren(node());
  float w = 0, h = padding.top + padding.bottom;
  for (size_t i = 0; i < kids.size(); ++i) {
    // Must agree with Arrange on controlled heights, or a fitted column would not match its rows.
    Vec2 s = controlChildHeight ? Vec2{kids[i]->RectSize().x, PreferredSizeOf(kids[i]).y} : kids[i]->RectSize();
    h += s.y + (i ? spacing : 0);
    w = std::max(w, s.x);
  }
  return {w + padding.left + padding.right, h};
}

void GridLayoutGroup::Arrange() {
  Node* n = node();
  auto kids = LaidOutChildren(n);
  Vec2 area = n->RectSize();
  int cols = constraintCount;
  if (cols <= 0) {
    float innerW = area.x - padding.left - padding.right;
    // N columns need only N - 1 gaps, so one gap is added before dividing: 320 inside, cells of
    // 100 and gaps of 10 give 330 / 110 = 3. At least one column is kept, as the row count divides
    // by it.
    cols = std::max(1, static_cast<int>((innerW + gridSpacing.x) / (cellSize.x + gridSpacing.x)));
  }
  // Rounds up: seven children in three columns give (7 + 2) / 3 = 3 rows.
  int rows = kids.empty() ? 0 : (static_cast<int>(kids.size()) + cols - 1) / cols;
  float usedW = cols * cellSize.x + (cols - 1) * gridSpacing.x;
  float usedH = rows * cellSize.y + std::max(0, rows - 1) * gridSpacing.y;
  float fx, fy;
  AlignFractions(childAlignment, fx, fy);
  float x0 = padding.left + (area.x - padding.left - padding.right - usedW) * fx;
  float y0 = padding.top + (area.y - padding.top - padding.bottom - usedH) * fy;
  for (size_t i = 0; i < kids.size(); ++i) {
    int c = static_cast<int>(i) % cols, r = static_cast<int>(i) / cols;
    PlaceTopLeft(kids[i], n, x0 + c * (cellSize.x + gridSpacing.x), y0 + r * (cellSize.y + gridSpacing.y), cellSize);
  }
}

Vec2 GridLayoutGroup::PreferredSize() const {
  auto kids = LaidOutChildren(node());
  // Without a fixed column count the preferred shape is a single row, whatever the current width;
  // an empty grid still reports one cell's width.
  int cols = constraintCount > 0 ? constraintCount : std::max(1, static_cast<int>(kids.size()));
  int rows = kids.empty() ? 0 : (static_cast<int>(kids.size()) + cols - 1) / cols;
  return {padding.left + padding.right + cols * cellSize.x + (cols - 1) * gridSpacing.x,
          padding.top + padding.bottom + rows * cellSize.y + std::max(0, rows - 1) * gridSpacing.y};
}

void ContentSizeFitter::LateUpdate(float) {
  Node* n = node();
  Vec2 p = PreferredSizeOf(n);
  Vec2 cur = n->RectSize();
  // An axis that isn't fitted is written back with its current size.
  n->SetSize({fitWidth ? p.x : cur.x, fitHeight ? p.y : cur.y});
}

}  // namespace hl
