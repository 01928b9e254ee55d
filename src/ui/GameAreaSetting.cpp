/*
 * Turns the safe area's anchors into one uniform scale and a vertical shift for the panel,
 * computed in Fit and applied by Init.
 */
#include "ui/GameAreaSetting.h"

#include <nlohmann/json.hpp>

#include "core/FloatExtensions.h"
#include "engine/Layout.h"
#include "engine/Node.h"

namespace hl {

HL_REGISTER_COMPONENT(GameAreaSetting);

GameAreaFit GameAreaSetting::Fit(const AnchorPair& safe, float panelHeight) {
  GameAreaFit f;
  if (FloatExtensions::SafeEquals(safe.min.y, 0, 0.001f)) {
    f.scale = safe.max.x - safe.min.x;
    f.offsetY = 0;
  } else {
    // With a bottom inset of 0.05 and a height of 1000, the scale is 0.95 and the shift 25.
    // Scaling about the centre frees 25 at each end; the shift closes the top gap and leaves 50
    // below.
    f.scale = 1 - safe.min.y;
    f.offsetY = panelHeight * safe.min.y * 0.5f;
  }
  return f;
}

void GameAreaSetting::Awake() {
  if (!panel) panel = node();
}

void GameAreaSetting::Configure(const nlohmann::json& j) {
  if (j.contains("panel") && j["panel"].is_string()) panel = Layout::ResolvePath(node(), j["panel"].get<std::string>());
}

void GameAreaSetting::Init() {
  if (!panel) panel = node();
  AnchorPair safe;
  SafeAreaSetting::GetAnchorInSafeArea(safe);
  GameAreaFit f = Fit(safe, panel->RectSize().y);
  panel->localScale = {f.scale, f.scale};
  panel->anchoredPosition = {0, f.offsetY};
}

}  // namespace hl
