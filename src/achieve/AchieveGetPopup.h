/*
 * Receives the full list of claimed rewards but shows only the first one's quantity.
 */
#pragma once
// "AchieveGet": what a claim paid.
#include <vector>

#include "achieve/AchievesData.h"
#include "ui/PopupBase.h"

namespace hl {

class Text;

class AchieveGetPopup : public PopupBase, public PopupData<std::vector<AchieveRewardData>> {
 public:
  // The name AchieveItem passes to OpenPopupWithData.
  static constexpr const char* kName = "AchieveGet";
  Text* messageLabel = nullptr;
  Text* itemLabel = nullptr;

  void SendParamData(const std::vector<AchieveRewardData>& rewards) override;
  // Awake registers this under the same spelling as text, and the close button refers to that
  // text.
  void OnCloseButtonCliked() { Close(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AchieveGetPopup"; }
};

}  // namespace hl
