/*
 * Takes a store purchase from the connection to the credit. BuyProductID starts it, the store
 * answers through ProcessPurchase or OnPurchaseFailed, SendReceipt posts the receipt to the
 * server, and DidSendPaymentData confirms the transaction with the store. The one pending record
 * in the save data ties these steps together by pairing a payment id with a store product, while
 * sendingPaymentId_ stops the same receipt from being posted twice at once. Init empties the
 * static product and tile lists, so they must be filled after it and before StartInitialize.
 */
#include "shop/IAPManager.h"

#include <algorithm>
#include <cstdio>

#include "core/AppManager.h"
#include "core/SaveData.h"
#include "engine/Layout.h"
#include "home/MypageViewController.h"
#include "net/ApiPaths.h"
#include "net/PlayerData.h"
#include "net/WebManager.h"
#include "scenario/ScriptReader.h"
#include "services/AttributionService.h"
#include "shop/ShopItem.h"
#include "shop/ShopPopup.h"
#include "story/StoryScreens.h"
#include "ui/AlertView.h"
#include "ui/LoadingManager.h"
#include "ui/PopupManager.h"

#ifndef HL_STORE_PUBLIC_KEY
#define HL_STORE_PUBLIC_KEY ""
#endif

namespace hl {

HL_REGISTER_COMPONENT(IAPManager);

namespace {

// A reference into the save data, not a copy: assigning through it replaces the one pending
// purchase for every method here.
PaymentBuyData& Pending() { return AppManager::saveData.paymentBuyData; }

void ShowLoading(bool shown) {
  if (LoadingManager* loading = LoadingManager::Instance()) shown ? loading->Show() : loading->Hide();
}

ShopPopup* OpenShop() {
  PopupManager* popups = PopupManager::InstanceIfExists();
  return popups ? popups->GetPopup<ShopPopup>(ShopPopup::kName) : nullptr;
}

}  // namespace

const char* IAPManager::PublicKey() { return HL_STORE_PUBLIC_KEY; }

// Payment id "P100" and social id "123456789" give "P10056789". A social id of five characters or
// fewer is appended whole.
std::string IAPManager::Payload(const std::string& paymentId, const std::string& socialId) {
  return paymentId + (socialId.size() > 5 ? socialId.substr(socialId.size() - 5) : socialId);
}

// Undoes Payload: "P10056789" with social id "123456789" ends in "56789" and gives back "P100",
// while an account ending in "11111" gets "". A payload no longer than the tail also gives "", as
// no payment id would be left in it.
std::string IAPManager::PaymentIdOf(const std::string& payload, const std::string& socialId) {
  std::string tail = socialId.size() > 5 ? socialId.substr(socialId.size() - 5) : socialId;
  if (payload.size() <= tail.size() || payload.compare(payload.size() - tail.size(), tail.size(), tail) != 0) return "";
  return payload.substr(0, payload.size() - tail.size());
}

void IAPManager::Awake() { CheckInstance(); }

void IAPManager::OnDestroy() {
  if (storeController) storeController->Close();
  if (connecting_) connecting_->Close();
  connecting_.reset();
}

// --- connecting ---

void IAPManager::Init() {
  products.clear();
  shopItems.clear();
  if (storeController) storeController->Close();
  // With the controller gone IsInitialized turns false, so the next StartInitialize connects again
  // instead of only refreshing the prices.
  storeController.reset();
  if (IAPManager* self = InstanceIfExists()) {
    self->restoreCnt = 0;
    self->sendingPaymentId_.clear();  // a post that failed is sent again at the next connection
    if (self->connecting_) self->connecting_->Close();
    self->connecting_.reset();
  }
}

bool IAPManager::IsInitialized() { return storeController != nullptr; }

// The loading display shown here is hidden again by SetPriceToUI, either at once or from
// OnInitialized, or by OnInitializeFailed. If a connection is already being made, no second one is
// opened and the answer to the first hides it.
void IAPManager::StartInitialize() {
  ShowLoading(true);
  if (storeController) {
    SetPriceToUI();
  } else {
    InitializePurchasing();
  }
}

void IAPManager::InitializePurchasing() {
  if (IsInitialized() || connecting_) return;
  std::vector<ProductDefinition> definitions;
  for (const ShopProductData& p : products) {
    // A product without a store code cannot be looked up in the store, so it is not asked for.
    if (p.product_code.empty()) continue;
    definitions.push_back({p.product_code, p.purchase_type == 1 ? ProductType::NonConsumable : ProductType::Consumable});
  }
  connecting_ = StoreService::Get().Initialize(this, PublicKey(), definitions);
}

void IAPManager::OnInitialized(StoreConnection* controller) {
  if (!connecting_ || connecting_.get() != controller) return;  // a connection given up on
  // The move empties connecting_, so storeController alone now marks the connection as live.
  storeController = std::move(connecting_);
  lastConnection_ = storeController;
  SetPriceToUI();
  PaymentBuyData& pending = Pending();
  // All three parts are needed. A pending record without a receipt means the store has not
  // delivered the purchase yet, so there is nothing to post.
  if (pending.product && !pending.payment_id.empty() && !pending.product->receipt.empty()) {
    // The purchase of this run went through the store on an earlier connection: its receipt again.
    if (auto again = storeController->WithID(pending.product->definition.id)) pending.product = again;
    SendReceipt(pending.payment_id, pending.product->receipt);
  }
}

void IAPManager::OnInitializeFailed(InitializationFailureReason) {
  // Clearing it lets a later StartInitialize try again; InitializePurchasing returns early while
  // it is set.
  connecting_.reset();
  // The tiles keep no price; a tap tells the player the store is not there.
  ShowLoading(false);
}

void IAPManager::SetPriceToUI() {
  for (const Ref<ShopItem>& ref : shopItems) {
    ShopItem* item = ref.get();
    if (!item || !storeController) continue;
    auto product = storeController->WithID(item->shopProduct.product_code);
    if (!product) continue;
    // A kept product with a receipt is already owned and shows that instead of a price. A
    // consumable with a receipt keeps its price, because its receipt stands for a purchase still
    // to be credited and not for ownership.
    if (product->hasReceipt && !IsConsumable(*product)) {
      item->DidGetPurchased();
    } else {
      item->DidGetPriceByStore(product->localizedPriceString);
    }
  }
  ShowLoading(false);
}

// --- buying ---

void IAPManager::BuyProductID(const std::string& productId) {
  if (!IsInitialized()) {
    Notice(AppManager::GetLocalizeText("shopStoreUnavailable_info"));
    return;
  }
  PaymentBuyData& pending = Pending();
  // Only the product marks a purchase as unfinished. A payment id alone does not, since ShopItem
  // stores a fresh id with an empty product just before it calls this method.
  if (pending.product) {
    // A purchase of this run is unfinished: finish it first; the tapped product is not bought.
    if (pending.product->receipt.empty()) {
      // Without a receipt there is nothing to post, so the record is dropped and this tap ends
      // here. The next tap on a store tile then asks for a new payment id.
      pending = PaymentBuyData{};
      AppManager::DataSave();
    } else {
      sendingPaymentId_.clear();  // the player asks again: send it again
      SendReceipt(pending.payment_id, pending.product->receipt);
    }
    return;
  }
  auto product = storeController->WithID(productId);
  if (!product || !product->availableToPurchase) {
    Notice(AppManager::GetLocalizeText("shopStoreUnavailable_info"));
    return;
  }
  ShowLoading(true);
  if (product->hasReceipt && IsConsumable(*product)) {
    // An earlier purchase of it was charged and never credited: credit that one now.
    if (!ResendUnconfirmed(product)) {
      ShowLoading(false);
      Notice(AppManager::GetLocalizeText("shopPurchaseOtherAccount_info"));
    }
    return;
  }
  // ProcessPurchase knows a purchase as its own by this product together with the payment id, so
  // both must be in place before the store is asked. Otherwise a consumable would be taken for the
  // leftover of an earlier run.
  pending.product = product;
  storeController->InitiatePurchase(product, Payload(pending.payment_id, AppManager::saveData.social_id));
}

// Rebuilds the pending record from the payload before posting, because DidSendPaymentData confirms
// whichever product that record holds. Nothing is changed when the result is false, which also
// covers a product without a receipt.
bool IAPManager::ResendUnconfirmed(const std::shared_ptr<StoreProduct>& product) {
  std::string paymentId = PaymentIdOf(product->payload, AppManager::saveData.social_id);
  if (paymentId.empty() || product->receipt.empty()) return false;
  PaymentBuyData& pending = Pending();
  pending.payment_id = paymentId;
  pending.product = product;
  AppManager::DataSave();
  SendReceipt(paymentId, product->receipt);
  return true;
}

// Sorts a reported purchase into the one under way, a kept product already recorded, a consumable
// left from an earlier run, or a kept product to restore. The result is Pending on every path, so
// the transaction stays open with the store until ConfirmWithStore closes it after the server's
// answer.
PurchaseProcessingResult IAPManager::ProcessPurchase(std::shared_ptr<StoreProduct> purchase) {
  ShowLoading(false);
  if (!purchase) return PurchaseProcessingResult::Pending;
  PaymentBuyData& pending = Pending();
  const std::string& storeId = purchase->definition.id;
  if (!pending.payment_id.empty() && pending.product && pending.product->definition.id == storeId) {
    // Must be read before SendReceipt, which sets sendingPaymentId_ to this id; read afterwards, a
    // new purchase would look like a repeated one and go unreported.
    bool fresh = sendingPaymentId_ != pending.payment_id;
    // The object the store hands over replaces the one stored at the tap, since this is the one
    // whose receipt is posted.
    pending.product = purchase;
    AppManager::DataSave();
    SendReceipt(pending.payment_id, purchase->receipt);
    if (fresh) ReportPurchase(*purchase);
    return PurchaseProcessingResult::Pending;
  }
  auto& restored = AppManager::saveData.restoredProductIds;
  // Without this check a kept product that is already recorded would be posted as a restore each
  // time the store reports it.
  if (std::find(restored.begin(), restored.end(), storeId) != restored.end()) return PurchaseProcessingResult::Pending;
  if (IsConsumable(*purchase)) {
    // Charged in an earlier run and never credited (the game stopped before the server answered):
    // it carries its payment id, so it is credited now. One receipt post at a time; the others
    // come again at the next connection.
    if (!pending.product && sendingPaymentId_.empty()) ResendUnconfirmed(purchase);
    return PurchaseProcessingResult::Pending;
  }
  PaymentBuyData record;
  record.product = purchase;
  AppManager::saveData.paymentRestoreDatas.push_back(record);
  AppManager::DataSave();
  // Counts the restores still waiting for an answer. With three kept products reported in a row it
  // reaches 3, and the answers take it to 2, 1 and 0; only the last one makes DidSendRestoreData
  // do its work.
  ++restoreCnt;
  if (WebManager* web = WebManager::Instance()) {
    web->Call(ApiPaths::PaymentRestore, WebManager::Guard(this, [this](const PlayerData& p) { DidSendRestoreData(p); }),
              {{"receipt", purchase->receipt}});
  }
  return PurchaseProcessingResult::Pending;
}

void IAPManager::SendReceipt(const std::string& paimentID, const std::string& receipt) {
  WebManager* web = WebManager::Instance();
  if (!web || paimentID.empty()) return;
  if (sendingPaymentId_ == paimentID) return;  // already on its way
  // The mark outlasts a failed post. It is cleared by the server's answer, by another tap in
  // BuyProductID or by Init, and until then the same id is not posted again.
  sendingPaymentId_ = paimentID;
  ShowLoading(true);
  // A failed post is handled centrally and leaves the purchase pending with the store, which
  // reports it again at the next connection.
  web->Call(ApiPaths::PaymentCallback,
            WebManager::Guard(this, [this](const PlayerData& p) { DidSendPaymentData(p); }),
            {{"status", "2"}, {"paymentId", paimentID}, {"receipt", receipt}});
}

// Falls back to the last connection when Init has already dropped the current one.
void IAPManager::ConfirmWithStore(const std::shared_ptr<StoreProduct>& product) {
  if (!product) return;
  if (StoreConnection* via = storeController ? storeController.get() : lastConnection_.get())
    via->ConfirmPendingPurchase(product);
}

// Runs once the server has accepted the receipt, and only here is the store transaction confirmed.
// Confirming earlier would let the store forget a purchase the server has not yet credited.
void IAPManager::DidSendPaymentData(const PlayerData& player) {
  sendingPaymentId_.clear();
  ShowLoading(false);
  PaymentBuyData& pending = Pending();
  // A shared pointer of its own, because the pending record is emptied below while the product's
  // type, id and title are still needed.
  std::shared_ptr<StoreProduct> product = pending.product;
  ConfirmWithStore(product);
  MypageViewController::mypageData.player = player;
  // Kept products are remembered so that ProcessPurchase does not send them as restores later; the
  // search keeps an id from being listed twice.
  if (product && !IsConsumable(*product)) {
    auto& restored = AppManager::saveData.restoredProductIds;
    if (std::find(restored.begin(), restored.end(), product->definition.id) == restored.end())
      restored.push_back(product->definition.id);
  }
  pending = PaymentBuyData{};
  AppManager::DataSave();
  if (ShopPopup* shop = OpenShop()) {
    shop->UpdateCurrency();
    shop->ReloadShops();
  }
  RedrawHomePlayer();
  if (product) {
    std::string text = AppManager::GetLocalizeText("shopPurchaseComplete_info");
    ReplaceAll(text, "{data1}", product->title);
    Notice(text);
  }
}

void IAPManager::DidSendRestoreData(const PlayerData& player) {
  // Answers before the last one change only the count. The last one moves the whole list of
  // restores into the known ids at once.
  if (--restoreCnt != 0) return;
  auto& restored = AppManager::saveData.restoredProductIds;
  for (const PaymentBuyData& r : AppManager::saveData.paymentRestoreDatas)
    if (r.product) restored.push_back(r.product->definition.id);
  AppManager::saveData.paymentRestoreDatas.clear();
  AppManager::DataSave();
  MypageViewController::mypageData.player = player;
  RedrawHomePlayer();
  PaymentBuyData& pending = Pending();
  // Picks up a purchase that has a receipt but no credit yet. If its post is already out,
  // SendReceipt returns without sending it again.
  if (!pending.payment_id.empty() && pending.product && !pending.product->receipt.empty())
    SendReceipt(pending.payment_id, pending.product->receipt);
  if (ShopPopup* shop = OpenShop()) shop->ReloadShops();
}

void IAPManager::OnPurchaseFailed(std::shared_ptr<StoreProduct> product, PurchaseFailureReason reason) {
  ShowLoading(false);
  PaymentBuyData& pending = Pending();
  // A duplicate means the store still holds an earlier transaction of this consumable. The pending
  // record is tried first because it has both id and receipt, then the id in the product's
  // payload; if neither serves, the failure is handled like the others.
  if (product && IsConsumable(*product) && reason == PurchaseFailureReason::DuplicateTransaction) {
    if (pending.product && pending.product->definition.id == product->definition.id && !pending.payment_id.empty() &&
        !pending.product->receipt.empty()) {
      SendReceipt(pending.payment_id, pending.product->receipt);
      return;
    }
    // The store still holds a charged purchase of it: credit that one instead of dropping it.
    if (product->hasReceipt && ResendUnconfirmed(product)) return;
  }
  // The payment id goes with the record, so a new attempt starts from an id of its own.
  pending = PaymentBuyData{};
  AppManager::DataSave();
  // A player who cancelled knows why nothing was bought, so no notice is shown.
  if (reason != PurchaseFailureReason::UserCancelled) {
    std::string text = AppManager::GetLocalizeText("shopPurchaseFailed_info");
    ReplaceAll(text, "{data1}", AppManager::GetLocalizeText(std::string("shopFailure_") + PurchaseFailureReasonName(reason)));
    Notice(text);
  }
}

void IAPManager::RestorePurchases(std::function<void(bool)>) {}

// --- reporting ---

void IAPManager::ReportPurchase(const StoreProduct& product) {
  char revenue[32];
  std::snprintf(revenue, sizeof revenue, "%g", product.localizedPrice);
  AttributionService::Get().TrackEvent("af_purchase", {{"af_currency", product.isoCurrencyCode},
                                                       {"af_revenue", revenue},
                                                       {"af_quantity", "1"},
                                                       {"af_content_type", ProductTypeName(product.definition.type)}});
}

void IAPManager::Notice(const std::string& text) {
  if (AlertView* alert = AlertView::Init()) alert->Create(text, AlertView::AlertType::notice, nullptr);
}

}  // namespace hl
