#pragma once
// "CommonBuy": one confirmation for everything bought with rubies. The caller names the product,
// the post fields and the texts; the popup shows the ruby balance before and after, refuses what
// the cached balance cannot pay, posts "api/shop/buy.json", turns into the completion notice and
// runs the caller's action when that is closed with OK.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math.h"
#include "net/PlayerData.h"
#include "records/ShopProductData.h"
#include "ui/PopupBase.h"

namespace hl {

class Button;
class Image;
class PopTitle;
class Text;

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

class CommonBuyPopup : public PopupBase, public PopupData<BuyPopupData> {
 public:
  static constexpr const char* kName = "CommonBuy";

  using BuyPopupData = hl::BuyPopupData;

  Image* background = nullptr;
  Text* messageLabel = nullptr;
  Image* rubyBack = nullptr;
  Text* beforeLabel = nullptr;
  Text* afterLabel = nullptr;
  Button* cancelBtn = nullptr;
  Button* okBtn = nullptr;
  Color warningMat{0.82f, 0.21f, 0.31f, 1};  // a balance that would go below zero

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
