/*
 * Runs two endless tweens from Start, a hop in height and a sway in x, which share one position.
 */
#include "errand/ErrandWalk.h"

#include <nlohmann/json.hpp>

#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Tween.h"

namespace hl {

HL_REGISTER_COMPONENT(ErrandWalk);

void ErrandWalk::Configure(const nlohmann::json& j) {
  // A key left out of the layout keeps the field's default.
  hop = j.value("hop", hop);
  step = j.value("step", step);
  sway = j.value("sway", sway);
  swayTime = j.value("swayTime", swayTime);
}

void ErrandWalk::Start() {
  Node* n = node();
  Vec2 rest = n->anchoredPosition;
  // Two tweens on one position: the sway owns x, the hop adds its height on top.
  auto height = std::make_shared<float>(0.f);
  auto side = std::make_shared<float>(rest.x - sway);
  auto place = [n, rest, height, side] { n->anchoredPosition = {*side, rest.y + *height}; };
  // Half a step goes up and half comes down: 0.32 seconds gives 0.16 each way.
  Tweens::To(n, 0, hop, step / 2, [height, place](float v) {
    *height = v;
    place();
  })->SetEase(Ease::OutQuad).SetLoops(-1, true);
  Tweens::To(n, rest.x - sway, rest.x + sway, swayTime, [side, place](float v) {
    *side = v;
    place();
  })->SetEase(Ease::InOutSine).SetLoops(-1, true);
}

}  // namespace hl
