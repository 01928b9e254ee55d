/*
 * Fits a reference design onto the screen and passes group opacity and mask rects down the node
 * tree. Drawing a group or a mask adds no command of its own: it changes the shared opacity or the
 * list's clip that later drawing reads. The three group queries need no draw pass, since they
 * climb from a node through its parents.
 */
#include "engine/ui/Canvas.h"

#include <nlohmann/json.hpp>

#include "engine/DrawState.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/render/DrawList.h"

namespace hl {

float Canvas::ScaleFactor() const {
  Vec2 screen = Engine::Get().ScreenSize();
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // The smaller ratio wins: a 1920x1080 design on a 2400x1080 screen gets min(1.25, 1) = 1, so
  // CanvasSize is 2400x1080.
  return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Vec2 Canvas::CanvasSize() const {
  Vec2 screen = Engine::Get().ScreenSize();
  float s = ScaleFactor();
  return s > 0 ? screen / s : screen;
}

void CanvasGroup::Draw(DrawList&) {
  // The walk restores the opacity after the node's children (see Engine's DrawNode).
  DrawState::Alpha() = ignoreParentGroups ? alpha : DrawState::Alpha() * alpha;
}

void RectMask2D::Draw(DrawList& list) {
  Rect r = node()->WorldRect();
  // A clip with neither width nor height counts as no clip; otherwise nested masks intersect.
  if (list.currentClip.w > 0 || list.currentClip.h > 0) r = r.Intersect(list.currentClip);
  if (r.w <= 0) r.w = 0.0001f;  // an empty mask still clips everything
  list.currentClip = r;
}

float GroupAlpha(const Node* node) {
  float a = 1;
  for (const Node* n = node; n; n = n->Parent()) {
    if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled) {
      a *= g->alpha;
      // Tested after the multiplication, so a group that cuts off its parents still counts its own
      // alpha.
      if (g->ignoreParentGroups) break;
    }
  }
  return a;
}

bool GroupInteractable(const Node* node) {
  for (const Node* n = node; n; n = n->Parent()) {
    if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

bool GroupBlocksRaycasts(const Node* node) {
  for (const Node* n = node; n; n = n->Parent()) {
    if (auto* g = n->GetComponent<CanvasGroup>(); g && g->enabled) {
      if (!g->blocksRaycasts) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

}  // namespace hl
