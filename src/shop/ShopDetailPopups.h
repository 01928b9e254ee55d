#pragma once
// The shop's small popups: a locked product's unlock condition ("ShopLockDetail"), a product's
// details ("ShopDetail"), the mileage reward ("MileageReward") and the notice that the monthly pack
// ends soon ("MonthlyPackFinish").
#include "records/ShopProductData.h"
#include "ui/PopupBase.h"

namespace hl {

class ShopLockDetailPopup : public PopupBase, public PopupData<ShopProductData> {
 public:
  static constexpr const char* kName = "ShopLockDetail";
  void SendParamData(const ShopProductData& data) override;
  void OnCloseButtonCliked() { Close(); }
  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ShopLockDetailPopup"; }
};

class ShopDetailPopup : public PopupBase, public PopupData<ShopProductData> {
 public:
  static constexpr const char* kName = "ShopDetail";
  void SendParamData(const ShopProductData& data) override;
  void OnCloseButtonCliked() { Close(); }
  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ShopDetailPopup"; }
};

class MileageRewardPopup : public PopupBase {
 public:
  static constexpr const char* kName = "MileageReward";
  void OnCloseButtonCliked() { Close(); }
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "MileageRewardPopup"; }
};

class MonthlyPackFinishPopup : public PopupBase {
 public:
  static constexpr const char* kName = "MonthlyPackFinish";
  void OnCloseButtonCliked() { Close(); }
  // Closes and opens the shop on the tab of the packs.
  void OnBuyButtonClicked();
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "MonthlyPackFinishPopup"; }
};

}  // namespace hl
