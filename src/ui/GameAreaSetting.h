#pragma once
// Shrinks a panel (the game area of a screen, popup or alert) uniformly so that it lies inside the
// device's safe area. The panel is centred in its parent.
#include <nlohmann/json_fwd.hpp>

#include "engine/Component.h"
#include "ui/SafeAreaSetting.h"

namespace hl {

class Node;

struct GameAreaFit {
  float scale = 1;
  float offsetY = 0;
};

class GameAreaSetting : public Behaviour {
 public:
  Node* panel = nullptr;  // its own node unless the layout names another

  // Adjusts `panel`; runs when the object starts and again after a canvas size change.
  void Init();
  // With a bottom inset the panel shrinks so that its bottom rests on the inset and its top stays;
  // without one it shrinks to the safe width, centred.
  static GameAreaFit Fit(const AnchorPair& safe, float panelHeight);

  void Awake() override;
  void Start() override { Init(); }
  void Configure(const nlohmann::json& j) override;
  const char* TypeName() const override { return "GameAreaSetting"; }
};

}  // namespace hl
