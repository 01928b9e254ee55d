/*
 * Shows one product as a tile and decides what a tap on it leads to. Start fills the tile from
 * shopProduct, so that and isIap must be set before it runs. A tap on the buy button shows the
 * unlock condition of a locked product, asks the server for a payment id and goes on to IAPManager
 * for a store product, or opens the ruby purchase popup for the rest. IAPManager later fills in
 * the price of store tiles through DidGetPriceByStore or DidGetPurchased.
 */
#include "shop/ShopItem.h"

#include "core/AppManager.h"
#include "core/SaveData.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "net/ApiPaths.h"
#include "net/WebManager.h"
#include "shop/CommonBuyPopup.h"
#include "home/MypageViewController.h"
#include "shop/IAPManager.h"
#include "shop/ShopPopup.h"
#include "shop/ShortageRubyPopup.h"
#include "story/StoryScreens.h"
#include "ui/AlertView.h"
#include "ui/PopupManager.h"
#include "ui/PopupParts.h"
#include "ui/UiSprites.h"

namespace hl {

HL_REGISTER_COMPONENT(ShopItem);

void ShopItem::Awake() {
  Node* root = node();
  itemImage = FindWidget<Image>(root, "ItemImage");
  lockBack = FindWidget<Image>(root, "LockBack");
  lockIcon = FindWidget<Image>(root, "LockIcon");
  titleText = FindWidget<Text>(root, "TitleText");
  priceText = FindWidget<Text>(root, "PriceText");
  countText = FindWidget<Text>(root, "CountText");
  buyButtonText = FindWidget<Text>(root, "BuyButtonText");
  saleText = FindWidget<Text>(root, "SaleText");
  RegisterHandler("OnBuyButtonClicked", [this] { OnBuyButtonClicked(); });
  RegisterHandler("OnLockItemClicked", [this] { OnLockItemClicked(); });
  RegisterHandler("OnThumbnailButtonClicked", [this] { OnThumbnailButtonClicked(); });
  // Pairs with ReleaseWithLast in OnDestroy, so the two calls have to stay together.
  UiSprites::Hold(this);
}

void ShopItem::Start() {
  const ShopProductData& p = shopProduct;
  if (buyButtonText) PopupParts::SetKey(buyButtonText, "shopPopup_buttonBuy");
  if (titleText) titleText->text = p.title;
  // Store tiles wait for the store's price.
  if (priceText) priceText->text = isIap ? "..." : FormatCount(p.currency_price);
  UiSprites::LoadInto(this, itemImage, p.thumbnail);
  if (countText) {
    // Only single products show a count: with set_cnt 0 or 1 the text is the caption followed
    // directly by the quantity, from 2 upwards it is hidden.
    countText->node()->SetActive(p.set_cnt < 2);
    if (p.set_cnt < 2) countText->text = AppManager::GetLocalizeText("shopPopup_countRuby") + FormatCount(p.quantity);
  }
  if (saleText) {
    saleText->text = p.sale_text;
    // Hidden when there is no sale text, so that an empty label does not stay on the tile.
    saleText->node()->SetActive(!p.sale_text.empty());
  }
  if (lockBack) lockBack->node()->SetActive(p.is_lock);
  // The lock pictures are loaded only for locked tiles; on the others the cover is switched off
  // and needs none.
  if (p.is_lock) {
    UiSprites::LoadInto(this, lockBack, "base_shopitem.png", 30, 30, 30, 30);
    UiSprites::LoadInto(this, lockIcon, "gene_icon_lock.png");
  }
}

void ShopItem::OnDestroy() {
  UiSprites::ReleaseWithLast(this);
  // Cleared so that a store price arriving after this finds no label and does nothing.
  itemImage = lockBack = lockIcon = nullptr;
  titleText = priceText = countText = buyButtonText = saleText = nullptr;
}

void ShopItem::DidGetPriceByStore(const std::string& price) {
  if (priceText) priceText->text = price;
}

// SetPriceToUI calls this instead of DidGetPriceByStore for a kept product that has a receipt, so
// the label holds either a price or this text.
void ShopItem::DidGetPurchased() {
  if (priceText) priceText->text = AppManager::GetLocalizeText("shopPopup_purchased");
}

void ShopItem::OnLockItemClicked() {
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopupWithData("ShopLockDetail", shopProduct);
}

void ShopItem::OnThumbnailButtonClicked() {
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopupWithData("ShopDetail", shopProduct);
}

void ShopItem::OnBuyButtonClicked() {
  // Tested before anything else, so a locked store product does not use up a payment id and a
  // locked ruby product does not reach the balance check.
  if (shopProduct.is_lock) {
    OnLockItemClicked();
    return;
  }
  if (isIap) {
    IAPManager* iap = IAPManager::Instance();
    if (!iap) return;
    // BuyProductID may be called here without a new payment id, because in both cases it returns
    // before starting a purchase: it shows a notice when there is no store, and otherwise deals
    // with the unfinished purchase.
    if (!IAPManager::IsInitialized() || AppManager::saveData.paymentBuyData.product) {
      // No store, or a purchase of this run to finish first: the store manager says which.
      iap->BuyProductID(shopProduct.product_code);
      return;
    }
    // A fresh payment id for this product: an id left from an earlier run belongs to the
    // product it was issued for, and a charged purchase of it carries it in its own payload.
    if (asking_) return;
    WebManager* web = WebManager::Instance();
    if (!web) return;
    // Set only once the web manager is known to exist. Set any earlier, the return above would
    // leave the tile ignoring further taps.
    asking_ = true;
    web->Call(ApiPaths::PaymentBuy, WebManager::Guard(this, [this](const PaymentBuyData& data) {
                asking_ = false;
                DidGetPaymentIdData(data);
              }),
              {{"currency_id", shopProduct.id}});
    return;
  }
  const PlayerData& player = MypageViewController::mypageData.player;
  // Free and paid rubies count together, added in 64 bits, and an exact match is enough: at a
  // price of 300, 200 free and 100 paid rubies go on to the purchase, while 299 in total lead to
  // the shortage popup.
  if (static_cast<int64_t>(player.free_currency) + player.paid_currency < shopProduct.currency_price) {
    // Too few rubies: say so and lead to the ruby tab instead of a purchase that cannot go through.
    ShortageRubyPopup::OnCancelCallback = nullptr;
    if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopup(ShortageRubyPopup::kName);
    return;
  }
  BuyPopupData data =
      ProductPurchase(shopProduct, "shopBuy_title", "shopBuy_info", "shopBuyComplete_title", "shopBuyComplete_info");
  // Captures nothing and looks the shop up when it runs, since this tile may be gone by the time
  // the player closes the completion notice. If the shop is closed by then, nothing is reloaded.
  data.callback = [] {
    if (PopupManager* popups = PopupManager::InstanceIfExists())
      if (ShopPopup* shop = popups->GetPopup<ShopPopup>(ShopPopup::kName)) shop->ReloadShops();
  };
  if (PopupManager* popups = PopupManager::Instance()) popups->OpenPopupWithData(CommonBuyPopup::kName, data);
}

void ShopItem::DidGetPaymentIdData(const PaymentBuyData& data) {
  // Without an id no purchase is started, and the stored record stays as it was.
  if (data.payment_id.empty()) return;
  AppManager::saveData.paymentBuyData.payment_id = data.payment_id;
  // The product must be empty here. BuyProductID takes a stored product for an unfinished purchase
  // and would deal with that instead of buying this one; it stores the product itself when it
  // starts the purchase.
  AppManager::saveData.paymentBuyData.product.reset();
  // The id is saved before the store is asked for anything.
  AppManager::DataSave();
  if (IAPManager* iap = IAPManager::Instance()) iap->BuyProductID(shopProduct.product_code);
}

void ShopItem::DidBuyItem() {
  if (PopupManager* popups = PopupManager::InstanceIfExists())
    if (ShopPopup* shop = popups->GetPopup<ShopPopup>(ShopPopup::kName)) shop->ReloadShops();
}

}  // namespace hl
