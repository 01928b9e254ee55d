#pragma once
// "CommonBuy": one confirmation for everything bought with rubies. The caller names the product,
// the post fields and the texts; the popup shows the ruby balance before and after, refuses what
// the cached balance cannot pay, posts "api/shop/buy.json", turns into the completion notice and
// runs the caller's action when that is closed with OK.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "net/PlayerData.h"
#include "shop/ShopProductData.h"
#include "ui/PopupBase.h"
#include "ui/PurchaseWidgets.h"

namespace hl {

class Image;
class PopTitle;

// What a purchase with rubies needs (CommonBuyPopup::BuyPopupData).
struct BuyPopupData {
  ShopProductData shopProduct;  // its currency_price is the price
  // The post fields, in the order they are sent.
  std::vector<std::pair<std::string, std::string>> postDic;
  std::function<void()> callback;  // run when the completion notice is closed with OK; may be absent
  std::string titleBefore, infoBefore;  // text keys of the confirmation
  std::string titleAfter, infoAfter;    // text keys of the completion notice
  // Placeholder -> value, applied in this order to every occurrence.
  std::vector<std::pair<std::string, std::string>> infoBeforeReplace;
  std::vector<std::pair<std::string, std::string>> infoAfterReplace;
};

// The usual purchase of a shop product with rubies: posts its id, and its price stands for
// "{data1}" in both texts.
BuyPopupData ProductPurchase(const ShopProductData& product, std::string titleBefore, std::string infoBefore,
                             std::string titleAfter, std::string infoAfter);

class CommonBuyPopup : public PopupBase, public PopupData<BuyPopupData>, public PurchaseWidgets {
 public:
  static constexpr const char* kName = "CommonBuy";

  using BuyPopupData = hl::BuyPopupData;

  Image* background = nullptr;
  Image* rubyBack = nullptr;

  BuyPopupData popupData;
  bool isComplete = false;

  // The text of `key` with every placeholder replaced.
  static std::string ReplacedText(const std::string& key, const std::vector<std::pair<std::string, std::string>>& replace);

  void SendParamData(const BuyPopupData& data) override;
  void OnOKButtonCliked();
  void OnCancelButtonCliked();
  void CompletePurchase(const PlayerData& player);

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "CommonBuyPopup"; }

 private:
  PopTitle* titleBar_ = nullptr;
  bool posting_ = false;
};

}  // namespace hl
