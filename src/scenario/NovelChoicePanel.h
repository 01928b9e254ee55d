#pragma once
// The component of the "Prefab/View/NovelChoice_" + count layouts: their buttons and labels, paired
// by index. The scenario screen fills the labels and connects the buttons.
#include <nlohmann/json_fwd.hpp>
#include <vector>

#include "engine/Component.h"

namespace hl {

class Button;
class Text;

class NovelChoicePanel : public Behaviour {
 public:
  std::vector<Button*> buttons;
  std::vector<Text*> labels;

  const char* TypeName() const override { return "NovelChoicePanel"; }
  // "buttons" and "labels": lists of node paths below the panel, in the same order.
  void Configure(const nlohmann::json& j) override;
};

}  // namespace hl
