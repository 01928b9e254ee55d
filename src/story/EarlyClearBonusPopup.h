#pragma once
// "EarlyClearBonus": the running early clear bonus (route, chapter to clear, deadline, rewards), with
// the way to the list of every bonus and to the help page.
#include <nlohmann/json_fwd.hpp>

#include "ui/PopupBase.h"

namespace hl {

class Image;
class Node;
class Text;

class EarlyClearBonusPopup : public PopupBase {
 public:
  static constexpr const char* kName = "EarlyClearBonus";
  static constexpr const char* kHelpPath = "webview/helps/plays.json?parent=11&child=1111";

  Image* popupBack = nullptr;
  Image* contentsBack = nullptr;
  Image* helpButtonImage = nullptr;
  Image* rewardListButtonImage = nullptr;
  Image* closeButtonImage = nullptr;
  Image* detailBack = nullptr;
  Image* titleIcon = nullptr;
  Text* routeTitleLbl = nullptr;
  Text* currentTitleLbl = nullptr;
  Text* dueTitleLbl = nullptr;
  Text* routeLbl = nullptr;
  Text* currentLbl = nullptr;
  Text* dueLbl = nullptr;
  Node* rewardsPanel = nullptr;

  void OnHelpButtonCliked();
  void OnRewardListButtonCliked();
  void OnCloseButtonCliked();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "EarlyClearBonusPopup"; }
};

}  // namespace hl
