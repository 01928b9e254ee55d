#pragma once
// "Shop": the shop's tabs and products as the server lists them. A currency tab sells ruby packs
// through the store (IAPManager); the other tabs sell items for rubies through "CommonBuy". It
// shows the owned rubies, a mileage gauge, the legal page of the payment notice and, for locked
// products, their lock detail. The opener chooses the start tab.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "records/ShopProductData.h"
#include "ui/PopupBase.h"

namespace hl {

class CanvasGroup;
class Node;
class Slider;
class Text;
class Toggle;
class ToggleGroup;

class ShopPopup : public PopupBase {
 public:
  static constexpr const char* kName = "Shop";
  static constexpr float kMileageInterval = 0.25f;

  // Set by the opener: the tab to open on, and "open on the ruby tab" (the first currency tab).
  inline static int32_t tabIndex = 0;
  inline static bool isRubies = false;

  int32_t nowTabIndex = 0;
  int32_t mileageMin = 0, mileageMax = 5, mileageNow = 0;
  ShopsData shopsData;

  Node* titleArea = nullptr;
  Node* buttonArea = nullptr;
  Node* tabPanel = nullptr;
  ToggleGroup* tabGroup = nullptr;
  Node* contentsPanel = nullptr;
  Text* ownedRubyLbl = nullptr;
  Text* ownedRubyCaption = nullptr;
  Text* sctCaption = nullptr;
  Node* restoreButton = nullptr;
  CanvasGroup* mileagePanel = nullptr;
  Slider* mileageSlider = nullptr;
  Text* mileageMinLbl = nullptr;
  Text* mileageMaxLbl = nullptr;
  Node* mileageBalloon = nullptr;

  // Opens the shop: on `tab`, or on the ruby tab when `rubies` is set. When a shop is open
  // already it switches that one.
  static void Open(int32_t tab, bool rubies = false);

  void ReloadShops();
  void DidGetShopsData(const ShopsData& data);
  void UpdateCurrency();
  void UpdateMileage(int point);
  void OnChangeTabButtonClicked(int index);
  void OnChangeTabButtonClickedByScript(int index);
  void ChangeTabButtons(int index);
  void OnSCTButtonClicked();
  void OnMileageRewardButtonClicked();
  void OnCloseButtonCliked();
  // The position of the tab that sells rubies (the first currency tab; 1 when there is none).
  int RubyTabIndex() const;
  std::vector<Toggle*> Tabs() const;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ShopPopup"; }

 private:
  Routine AnimateMileage(float from, float to);
};

}  // namespace hl
