#pragma once
// "EarlyClearBonusList": every early clear bonus ("api/early/list.json"), one row each with its
// route and chapter first and then its rewards.
#include <string>
#include <vector>

#include "records/EarlyClearData.h"
#include "ui/PopupBase.h"

namespace hl {

class Image;
class Node;
class ScrollRect;

class EarlyClearBonusListPopup : public PopupBase {
 public:
  static constexpr const char* kName = "EarlyClearBonusList";
  // The help site: the "faq" page of the server's page list.
  static std::string HelpUrl();

  Image* popupBack = nullptr;
  Image* contentsBack = nullptr;
  Image* helpButtonImage = nullptr;
  Image* closeButtonImage = nullptr;
  Image* scrollBack = nullptr;
  Image* scrollHandle = nullptr;
  Node* rewardsContent = nullptr;
  ScrollRect* scrollRect = nullptr;

  void DidGetEarlyList(const std::vector<EarlyClearData>& list);
  void OnHelpButtonCliked();
  void OnCloseButtonCliked();

  void Awake() override;
  void Start() override;
  void LateUpdate(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "EarlyClearBonusListPopup"; }
};

}  // namespace hl
