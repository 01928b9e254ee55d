#pragma once
// The walk of a character out on an errand, for the "Prefab/Odekake/" layouts: the node hops in
// small steps and sways from side to side, for as long as it lives.
#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"

namespace hl {

class ErrandWalk : public Behaviour {
 public:
  float hop = 14;     // pixels up at each step
  float step = 0.32f;  // seconds of one step
  float sway = 40;    // pixels to each side
  float swayTime = 2.4f;  // seconds from one side to the other

  void Start() override;
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "ErrandWalk"; }
};

}  // namespace hl
