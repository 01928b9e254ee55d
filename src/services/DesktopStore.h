#pragma once
// The desktop store: our own stand-in for a platform store, run inside the game's process but
// apart from the game's code. It knows the products of its catalogue ("Store/catalogue.json"),
// draws its own purchase sheet above the game (product, price, buy, cancel), signs each receipt
// with its RSA key and keeps every purchase the game has not confirmed in its own file
// (<data>/store/transactions.json), reporting it again at each connection until confirmed.
//
// Test control: <data>/store/control.json, read at each purchase and rewritten as used:
//   {"fail": ["cancelled", "declined", ...],  // the next purchases fail for these reasons
//    "exit_after_frames": N,                 // the process dies N frames after the next charge
//    "confirm": true}                        // the next sheet is confirmed without a tap
// Reasons: unavailable, pending, product_unavailable, signature_invalid, cancelled, declined,
// duplicate, unknown.
#include <memory>
#include <string>
#include <vector>

#include "services/StoreService.h"

namespace hl {

class DesktopStore : public StoreService {
 public:
  // `folder`: where the store keeps its files ("" : <persistent data>/store); `keyFile`: its
  // private key in PEM ("" : the build's test key, or HEARTLINE_STORE_KEY_FILE).
  explicit DesktopStore(std::string folder = "", std::string keyFile = "");
  ~DesktopStore() override;

  std::shared_ptr<StoreConnection> Initialize(IStoreListener* listener, const std::string& publicKey,
                                              const std::vector<ProductDefinition>& products) override;

  // The store's public key as the build setting spells it (Base64 DER), "" without a key.
  std::string PublicKeyBase64() const;
  // Signs `text` with the store's key (Base64 RSA SHA-256); "" on failure.
  std::string Sign(const std::string& text) const;
  // Steps the store once: delivers what is due and shows the sheet. Called every frame by the
  // store's own object in the persistent scene.
  void Pump();

  struct State;

 private:
  std::shared_ptr<State> state_;
};

PurchaseFailureReason ParseFailureReason(const std::string& name);

}  // namespace hl
