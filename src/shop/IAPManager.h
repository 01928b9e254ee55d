#pragma once
// Sells the shop's ruby packs through the platform store. It connects with the store products of
// the shop's currency tabs, shows the store's prices on their tiles, starts a purchase under a
// payment id the game server issued, forwards the store's receipt to the server and confirms the
// store transaction only once the server has credited it. A purchase the store still holds
// unconfirmed (a run that ended half-way) is sent again with the payment id it was started with,
// so the server credits it; the server credits each payment id once. Kept (non-consumable)
// purchases the client did not start are sent as restores.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/SingletonManager.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "records/ShopProductData.h"
#include "services/StoreService.h"

namespace hl {

class ShopItem;
struct PlayerData;

class IAPManager : public Behaviour, public SingletonManager<IAPManager>, public IStoreListener {
 public:
  // The store licence public key (Base64 DER SubjectPublicKeyInfo of an RSA-2048 key, 392
  // characters): a build setting.
  static const char* PublicKey();

  // The store connection (controller and extensions in one); none until the store connected.
  inline static std::shared_ptr<StoreConnection> storeController;
  inline static std::vector<ShopProductData> products;  // the store products of the currency tabs
  inline static std::vector<Ref<ShopItem>> shopItems;   // their tiles
  int32_t restoreCnt = 0;

  // The payload of a purchase: the payment id and the last five characters of the social id.
  static std::string Payload(const std::string& paymentId, const std::string& socialId);
  // The payment id a payload of this account carries; "" when it is another account's.
  static std::string PaymentIdOf(const std::string& payload, const std::string& socialId);

  static void Init();
  void StartInitialize();
  void InitializePurchasing();
  static bool IsInitialized();
  void SetPriceToUI();
  void BuyProductID(const std::string& productId);
  void SendReceipt(const std::string& paimentID, const std::string& receipt);
  void RestorePurchases(std::function<void(bool)> callback);

  void OnInitialized(StoreConnection* controller) override;
  void OnInitializeFailed(InitializationFailureReason reason) override;
  PurchaseProcessingResult ProcessPurchase(std::shared_ptr<StoreProduct> purchase) override;
  void OnPurchaseFailed(std::shared_ptr<StoreProduct> product, PurchaseFailureReason reason) override;

  void DidSendPaymentData(const PlayerData& player);
  void DidSendRestoreData(const PlayerData& player);

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "IAPManager"; }

 private:
  // Sends the unconfirmed purchase of `product` with the payment id its payload carries, when it
  // is this account's; false when it is not.
  bool ResendUnconfirmed(const std::shared_ptr<StoreProduct>& product);
  void ConfirmWithStore(const std::shared_ptr<StoreProduct>& product);
  void ReportPurchase(const StoreProduct& product);
  static void Notice(const std::string& text);
  static bool IsConsumable(const StoreProduct& product) {
    return product.definition.type == ProductType::Consumable;
  }

  std::shared_ptr<StoreConnection> connecting_;  // asked for, not yet answered
  // The connection purchases are confirmed through; it outlives Init, so an answer that arrives
  // after the shop closed still confirms its purchase.
  std::shared_ptr<StoreConnection> lastConnection_;
  std::string sendingPaymentId_;  // a receipt post under way
};

}  // namespace hl
