/*
 * Carries one AnchorPair through Start: the safe area fills it, AreaFor cuts it to the reference
 * aspect, and SetLetterboxArea gives the bars what lies outside it. Anchors are fractions of the
 * canvas with y growing upwards, so AreaFor converts to canvas units and back.
 */
#include "ui/LetterBoxAreaSetting.h"

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Canvas.h"

namespace hl {

HL_REGISTER_COMPONENT(LetterBoxAreaSetting);

AnchorPair LetterBoxAreaSetting::AreaFor(const AnchorPair& safe, Vec2 canvasSize, Vec2 reference) {
  float a = canvasSize.x, b = canvasSize.y;
  float rx = reference.x, ry = reference.y;
  // A zero side would end up as a divisor below, so the safe area is returned unchanged.
  if (a <= 0 || b <= 0 || rx <= 0 || ry <= 0) return safe;
  float c = a * (safe.max.x - safe.min.x);
  float d = b * (safe.max.y - safe.min.y);
  Vec2 corner;
  if (c / rx >= d / ry) {
    // The safe area is wider than the design: centred across, touching the top.
    c = rx * d / ry;
    // With b - d as the lower edge, max.y comes out as 1. A 2400x1080 canvas with a 2160x1026 safe
    // area and a 1920x1080 design gives c = 1824 and corner (288, 54), so x runs from 0.12 to
    // 0.88.
    corner = {(a - c) * 0.5f, b - d};
  } else {
    // Narrower than the design, so the width decides: 1600x1200, all of it safe, gives d = 900 and
    // y from 0.125 to 0.875.
    d = ry * c / rx;
    corner = {(a - c) * 0.5f, (b - d) * 0.5f};
  }
  AnchorPair area;
  area.min = {corner.x / a, corner.y / b};
  area.max = {(a - corner.x) / a, (corner.y + d) / b};
  return area;
}

void LetterBoxAreaSetting::Configure(const nlohmann::json& j) {
  auto ref = [&](const char* key, Node*& out) {
    if (j.contains(key) && j[key].is_string()) out = Layout::ResolvePath(node(), j[key].get<std::string>());
  };
  ref("canvas", canvas);
  ref("left", left);
  ref("right", right);
  ref("top", top);
  ref("bottom", bottom);
}

Node* LetterBoxAreaSetting::CanvasNode() const {
  if (canvas) return canvas;
  Node* n = node();
  while (n->Parent()) n = n->Parent();
  return n;
}

void LetterBoxAreaSetting::GetAnchorInBackgroundArea(AnchorPair& anchor) const {
  Node* c = CanvasNode();
  Vec2 reference{1920, 1080};
  if (auto* cv = c->GetComponent<Canvas>()) reference = cv->referenceResolution;
  anchor = AreaFor(anchor, c->RectSize(), reference);
}

void LetterBoxAreaSetting::SetLetterboxArea(const AnchorPair& a) {
  auto place = [](Node* bar, Vec2 mn, Vec2 mx) {
    if (!bar) return;
    bar->anchorMin = mn;
    bar->anchorMax = mx;
    bar->sizeDelta = {0, 0};
    bar->anchoredPosition = {0, 0};
  };
  // The side bars take only the area's height because the top and bottom bars span the full width;
  // the four meet without overlapping.
  place(left, {0, a.min.y}, {a.min.x, a.max.y});
  place(right, {a.max.x, a.min.y}, {1, a.max.y});
  place(top, {0, a.max.y}, {1, 1});
  place(bottom, {0, 0}, {1, a.min.y});
}

void LetterBoxAreaSetting::Start() {
  AnchorPair anchor;
  SafeAreaSetting::GetAnchorInSafeArea(anchor);
  GetAnchorInBackgroundArea(anchor);
  SetLetterboxArea(anchor);
}

}  // namespace hl
