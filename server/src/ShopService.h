#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Database.h"
#include "Json.h"
#include "Player.h"
#include "PlayerStore.h"
#include "Records.h"

namespace hlserver {

// One product of the shop catalogue (content/shop.json), with what it gives.
struct CatalogueProduct {
  Product product;      // as the client sees it (have_cnt and is_lock filled per player)
  std::string kind;     // "rubies" (store), "monthly" (store), "kept" (store, bought once), "item" (rubies)
  int gold = 0;         // what an item gives
  int fragment = 0;
  int add_ticket = 0;
  int errand_ticket = 0;
  int limit = 0;        // at most this many owned (0: no limit)
  int unlock_paragraph = 0;  // locked until the player finished this paragraph (0: never locked)
  int days = 0;         // monthly pack: free rubies each day for this many days
  int daily = 0;
  bool store() const { return !product.product_code.empty(); }
};

struct CatalogueTab {
  std::string id, title;
  bool is_currency = false;
  std::vector<CatalogueProduct> products;
};

// What the store signed, read from a receipt whose signature holds.
struct StoreReceipt {
  std::string transaction_id;
  std::string product_code;
  std::string payload;
  int64_t purchase_time = 0;
};

// Checks store receipts: {"json": "<the store's purchase record>", "signature": "<Base64 RSA
// SHA-256 signature of that text>"} against the store's public key (Base64 DER
// SubjectPublicKeyInfo). Throws ApiError when the receipt is malformed or not signed by the store.
class ReceiptVerifier {
 public:
  explicit ReceiptVerifier(const std::string& public_key_base64);
  ~ReceiptVerifier();
  ReceiptVerifier(const ReceiptVerifier&) = delete;
  ReceiptVerifier& operator=(const ReceiptVerifier&) = delete;
  StoreReceipt Verify(const std::string& receipt) const;
  bool HasKey() const { return key_ != nullptr; }

 private:
  void* key_ = nullptr;  // EVP_PKEY
};

// The shop: its catalogue, items bought with rubies, store payments credited exactly once, monthly
// packs. Every method runs inside the request's transaction, so a credit and the player's new
// balance are written together or not at all.
class ShopService {
 public:
  ShopService(Database& db, PlayerStore& store, const std::string& content_dir,
              const std::string& public_key_base64);

  Json List(Player& player, int64_t now);
  // A content item bought with rubies ("api/shop/buy.json" for everything but tickets).
  Json BuyItem(Player& player, const std::string& product_id, int64_t now);
  Json IssuePayment(Player& player, const std::string& currency_id, int64_t now);
  Json Callback(Player& player, const std::string& status, const std::string& payment_id,
                const std::string& receipt, int64_t now);
  Json Restore(Player& player, const std::string& receipt, int64_t now);
  // Grants the free rubies of running monthly packs for the days that have begun by `now`.
  void GrantMonthly(Player& player, int64_t now);

  // For the test controls: every credit, oldest first.
  Json Credits() const;
  const CatalogueProduct* Find(const std::string& id) const;
  const CatalogueProduct* FindByCode(const std::string& code) const;

 private:
  int Owned(int64_t row, const std::string& product_id) const;
  void AddOwned(int64_t row, const std::string& product_id, int count);
  void Credit(Player& player, const CatalogueProduct& product, const std::string& payment_id,
              const StoreReceipt& receipt, const char* kind, int64_t now);

  Database& db_;
  PlayerStore& store_;
  std::vector<CatalogueTab> tabs_;
  ReceiptVerifier verifier_;
};

}  // namespace hlserver
