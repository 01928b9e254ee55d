#pragma once
// One product tile of the shop: picture, name, price (in rubies, or the store's price for ruby
// packs), count, sales label and lock. Its buy button opens the lock detail, starts a store
// purchase or the purchase with rubies; its picture opens the product's details.
#include <string>

#include "engine/Component.h"
#include "records/ShopProductData.h"

namespace hl {

class Image;
class Text;
struct PaymentBuyData;

class ShopItem : public Behaviour {
 public:
  ShopProductData shopProduct;
  bool isIap = false;

  Image* itemImage = nullptr;
  Image* lockBack = nullptr;
  Image* lockIcon = nullptr;
  Text* titleText = nullptr;
  Text* priceText = nullptr;
  Text* countText = nullptr;
  Text* buyButtonText = nullptr;
  Text* saleText = nullptr;

  void DidGetPriceByStore(const std::string& price);
  void DidGetPurchased();
  void OnBuyButtonClicked();
  void OnLockItemClicked();
  void OnThumbnailButtonClicked();
  void DidGetPaymentIdData(const PaymentBuyData& data);
  void DidBuyItem();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ShopItem"; }

 private:
  bool asking_ = false;  // a payment id is on its way
};

}  // namespace hl
