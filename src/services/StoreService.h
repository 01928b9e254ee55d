#pragma once
// The platform store as the game sees it: register products, connect with a listener, read each
// product's price and receipt, start a purchase with a payload, confirm a purchase once the game
// has credited it. Everything the store reports arrives on the main thread, in a later frame.
// A purchase the game has not confirmed stays with the store and is reported again at every
// connection, across restarts of the game.
#include <memory>
#include <string>
#include <vector>

namespace hl {

enum class ProductType { Consumable, NonConsumable, Subscription };
// "Consumable", "NonConsumable", "Subscription".
const char* ProductTypeName(ProductType type);

enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};
const char* PurchaseFailureReasonName(PurchaseFailureReason reason);

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

enum class PurchaseProcessingResult { Complete, Pending };

struct ProductDefinition {
  std::string id;  // the store id (product_code)
  ProductType type = ProductType::Consumable;
};

// One product of a connection: what the store knows of it, and its unconfirmed purchase if any.
struct StoreProduct {
  ProductDefinition definition;
  std::string title;
  bool availableToPurchase = false;
  std::string localizedPriceString;  // "¥120"
  std::string isoCurrencyCode;       // "JPY"
  double localizedPrice = 0;         // 120
  bool hasReceipt = false;
  std::string receipt;        // the signed receipt of the unconfirmed purchase
  std::string transactionID;  // of that purchase
  std::string payload;        // the payload that purchase was started with
};

class StoreConnection;

class IStoreListener {
 public:
  virtual ~IStoreListener() = default;
  virtual void OnInitialized(StoreConnection* controller) = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(std::shared_ptr<StoreProduct> purchased) = 0;
  virtual void OnPurchaseFailed(std::shared_ptr<StoreProduct> product, PurchaseFailureReason reason) = 0;
};

// A live connection (the store controller and its extensions). Closing it, or dropping the last
// reference, stops every report to its listener.
class StoreConnection {
 public:
  virtual ~StoreConnection() = default;
  virtual std::vector<std::shared_ptr<StoreProduct>> All() const = 0;
  virtual std::shared_ptr<StoreProduct> WithID(const std::string& storeId) const = 0;
  virtual void InitiatePurchase(std::shared_ptr<StoreProduct> product, const std::string& payload) = 0;
  virtual void ConfirmPendingPurchase(std::shared_ptr<StoreProduct> product) = 0;
  virtual void Close() = 0;
};

class StoreService {
 public:
  virtual ~StoreService() = default;
  // Connects with the app's licence key and its products; the listener hears OnInitialized (with
  // the connection answered here) or OnInitializeFailed in a later frame.
  virtual std::shared_ptr<StoreConnection> Initialize(IStoreListener* listener, const std::string& publicKey,
                                                      const std::vector<ProductDefinition>& products) = 0;

  // The store the game uses (the desktop store unless a test installed another).
  static StoreService& Get();
  static void Install(std::shared_ptr<StoreService> store);
};

}  // namespace hl
