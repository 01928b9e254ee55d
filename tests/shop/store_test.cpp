// The desktop store on its own: what it reports to its listener, its file of unconfirmed
// purchases across connections and restarts, and the failures its test control forces.
#include <filesystem>
#include <fstream>

#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/ui/Selectable.h"
#include "shop/IAPManager.h"
#include "shop/ShopTestSupport.h"

namespace hl::shoptest {
namespace {

namespace fs = std::filesystem;

// Keeps what the store reports so a test can assert on it after Pump(). Purchases are answered
// with Pending, so one stays unconfirmed until the test itself calls ConfirmPendingPurchase;
// `connected` stays null when initialization fails.
struct Recorder : IStoreListener {
  StoreConnection* connected = nullptr;
  std::vector<InitializationFailureReason> initFailures;
  std::vector<std::shared_ptr<StoreProduct>> purchases;
  std::vector<PurchaseFailureReason> failures;
  void OnInitialized(StoreConnection* c) override { connected = c; }
  void OnInitializeFailed(InitializationFailureReason r) override { initFailures.push_back(r); }
  PurchaseProcessingResult ProcessPurchase(std::shared_ptr<StoreProduct> p) override {
    purchases.push_back(p);
    return PurchaseProcessingResult::Pending;
  }
  void OnPurchaseFailed(std::shared_ptr<StoreProduct>, PurchaseFailureReason r) override { failures.push_back(r); }
};

// The third id is one the store doesn't sell: WithID still returns a product for it, but with
// availableToPurchase false.
const std::vector<ProductDefinition> kProducts = {{"heartline.ruby.60", ProductType::Consumable},
                                                  {"heartline.pack.starter", ProductType::NonConsumable},
                                                  {"heartline.not.in.catalogue", ProductType::Consumable}};

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep test processes running side by side out of each other's files.
    folder_ = fs::path(::testing::TempDir()) / ("store-" + std::to_string(::getpid()) + "-" +
                                                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }
  // An empty `key` stands for the store's own public key, the one it accepts. The pump delivers
  // the outcome of the connection and any purchases still owed, so the recorder is filled on
  // return. The store reports through the raw pointer, so `r` must outlive any later pumping.
  std::shared_ptr<StoreConnection> Connect(DesktopStore& store, Recorder& r, const std::string& key = "") {
    auto c = store.Initialize(&r, key.empty() ? store.PublicKeyBase64() : key, kProducts);
    store.Pump();
    return c;
  }
  void Control(const json& j) {
    // SetUp removed the folder and ofstream creates no directories. The temporary stream closes at
    // the end of its statement, so the file is complete before the store can read it.
    fs::create_directories(folder_);
    std::ofstream(folder_ / "control.json") << j.dump();
  }
  // The ASSERTs leave only this helper, not the calling test. The sheet must already be up, so a
  // purchase has to be initiated and pumped first.
  void Press(const char* button) {
    Node* root = SceneManager::PersistentScene().Find("DesktopStore");
    ASSERT_NE(root, nullptr);
    Node* b = root->FindDeep(button);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(root->FindDeep("Sheet")->ActiveSelf()) << "the sheet is shown";
    b->GetComponent<Button>()->Click();
  }
  json Transactions() {
    std::ifstream in(folder_ / "transactions.json");
    // With exceptions off, a missing or broken file parses to a discarded value, which is no
    // object, and so counts as no transactions.
    json j = json::parse(in, nullptr, false);
    return j.is_object() ? j["transactions"] : json::array();
  }

  fs::path folder_;
};

TEST_F(StoreTest, AnUnconfirmedPurchaseIsReportedAgainAtEveryConnectionUntilConfirmed) {
  std::string transaction;
  {
    // The block ends this store's life, so each later store over the same folder acts as a
    // restart; only the files and `transaction` carry over.
    DesktopStore store(folder_.string());
    Recorder r;
    auto c = Connect(store, r);
    ASSERT_EQ(r.connected, c.get());
    auto pouch = c->WithID("heartline.ruby.60");
    ASSERT_TRUE(pouch && pouch->availableToPurchase);
    EXPECT_EQ(pouch->localizedPriceString, "¥120");
    EXPECT_EQ(pouch->isoCurrencyCode, "JPY");
    EXPECT_FALSE(c->WithID("heartline.not.in.catalogue")->availableToPurchase);
    c->InitiatePurchase(pouch, "pay-1abcde");
    // Pumped on both sides of the press: the button needs the sheet shown, and the purchase is
    // checked once the press has been pumped.
    store.Pump();
    Press("StoreBuy");
    store.Pump();
    ASSERT_EQ(r.purchases.size(), 1u);
    EXPECT_TRUE(r.purchases[0]->hasReceipt);
    EXPECT_EQ(r.purchases[0]->payload, "pay-1abcde");
    transaction = r.purchases[0]->transactionID;
    ASSERT_EQ(Transactions().size(), 1u) << "written down before it was reported";
    // The same product again before the game confirmed it: a duplicate, never a second charge.
    c->InitiatePurchase(pouch, "pay-2abcde");
    store.Pump();
    // Comparing the whole vector also proves there was exactly one failure.
    ASSERT_EQ(r.failures, std::vector<PurchaseFailureReason>{PurchaseFailureReason::DuplicateTransaction});
  }
  // Restart 0 leaves the purchase unconfirmed, so restart 1 must get it again. Only restart 1
  // confirms it, and the store after the loop must then find nothing.
  for (int restart = 0; restart < 2; ++restart) {
    DesktopStore store(folder_.string());
    Recorder r;
    auto c = Connect(store, r);
    ASSERT_EQ(r.purchases.size(), 1u) << "restart " << restart;
    EXPECT_EQ(r.purchases[0]->transactionID, transaction);
    // The payload is still "pay-1abcde": its last five characters match the end of the social id,
    // leaving "pay-1". The refused "pay-2abcde" did not replace it.
    EXPECT_EQ(IAPManager::PaymentIdOf(r.purchases[0]->payload, "xxxxxabcde"), "pay-1");
    if (restart == 1) c->ConfirmPendingPurchase(r.purchases[0]);
  }
  DesktopStore store(folder_.string());
  Recorder r;
  Connect(store, r);
  EXPECT_TRUE(r.purchases.empty());
  EXPECT_TRUE(Transactions().empty());
}

TEST_F(StoreTest, KeptProductsStayOwnedAfterTheirConfirmation) {
  DesktopStore store(folder_.string());
  Recorder r;
  auto c = Connect(store, r);
  // With "confirm" set the purchase goes through without a press on the sheet.
  Control({{"confirm", true}});
  c->InitiatePurchase(c->WithID("heartline.pack.starter"), "p");
  store.Pump();
  store.Pump();
  ASSERT_EQ(r.purchases.size(), 1u);
  c->ConfirmPendingPurchase(r.purchases[0]);
  // A fresh recorder, so the one purchase counted below can only come from the second connection.
  Recorder again;
  auto second = Connect(store, again);
  ASSERT_EQ(again.purchases.size(), 1u) << "owned kept products are reported at each connection";
  EXPECT_TRUE(second->WithID("heartline.pack.starter")->hasReceipt);
}

// Each purchase uses up the next entry of the "fail" list. Once the seven are spent, the eighth
// purchase shows the sheet again and can be cancelled by hand.
TEST_F(StoreTest, TheTestControlForcesEachFailureReasonAndTheSheetCancels) {
  struct Case {
    const char* control;
    PurchaseFailureReason reason;
  };
  const std::vector<Case> cases = {
      {"unavailable", PurchaseFailureReason::PurchasingUnavailable},
      {"pending", PurchaseFailureReason::ExistingPurchasePending},
      {"cancelled", PurchaseFailureReason::UserCancelled},
      {"declined", PurchaseFailureReason::PaymentDeclined},
      {"signature_invalid", PurchaseFailureReason::SignatureInvalid},
      {"duplicate", PurchaseFailureReason::DuplicateTransaction},
      {"something else", PurchaseFailureReason::Unknown},
  };
  DesktopStore store(folder_.string());
  Recorder r;
  auto c = Connect(store, r);
  json fail = json::array();
  for (const Case& k : cases) fail.push_back(k.control);
  Control({{"fail", fail}});
  for (const Case& k : cases) {
    c->InitiatePurchase(c->WithID("heartline.ruby.60"), "p");
    store.Pump();
    ASSERT_FALSE(r.failures.empty()) << k.control;
    // Neighbouring cases have different reasons, so a purchase that reported nothing would leave
    // the previous reason at the back and fail here.
    EXPECT_EQ(r.failures.back(), k.reason) << k.control;
  }
  c->InitiatePurchase(c->WithID("heartline.ruby.60"), "p");
  store.Pump();
  Press("StoreCancel");
  store.Pump();
  EXPECT_EQ(r.failures.back(), PurchaseFailureReason::UserCancelled);
  // No press is needed: a product outside the catalogue fails without the sheet being answered.
  c->InitiatePurchase(c->WithID("heartline.not.in.catalogue"), "p");
  store.Pump();
  EXPECT_EQ(r.failures.back(), PurchaseFailureReason::ProductUnavailable);
  EXPECT_TRUE(r.purchases.empty());
  EXPECT_TRUE(Transactions().empty()) << "nothing was charged";
}

TEST_F(StoreTest, AnAppWithAnotherLicenceKeyIsNotKnown) {
  DesktopStore store(folder_.string());
  Recorder r;
  // As long as the real key, so the length alone can't give it away.
  Connect(store, r, std::string(392, 'A'));
  EXPECT_EQ(r.connected, nullptr);
  EXPECT_EQ(r.initFailures, std::vector<InitializationFailureReason>{InitializationFailureReason::AppNotKnown});
  // The game passes its own key when it connects, so if these two drifted apart, initialization
  // would end in AppNotKnown as above.
  EXPECT_EQ(store.PublicKeyBase64(), IAPManager::PublicKey()) << "the build setting is the store's public key";
  EXPECT_EQ(std::string(IAPManager::PublicKey()).size(), 392u);
}

TEST(PurchasePayload, PaymentIdAndTheEndOfTheSocialId) {
  // The payload is the payment id followed by the last five characters of the social id: "pay" +
  // "fghij".
  EXPECT_EQ(IAPManager::Payload("pay", "abcdefghij"), "payfghij");
  EXPECT_EQ(IAPManager::Payload("pay", "abc"), "payabc") << "a short social id is used whole";
  // The reverse step: the account's last five characters are checked against the payload's end and
  // cut off.
  EXPECT_EQ(IAPManager::PaymentIdOf("payfghij", "abcdefghij"), "pay");
  EXPECT_EQ(IAPManager::PaymentIdOf("payfghij", "zzzzzzzzzz"), "") << "another account's purchase";
  // The suffix matches but nothing precedes it, so the result is the same empty string as for
  // another account.
  EXPECT_EQ(IAPManager::PaymentIdOf("fghij", "abcdefghij"), "") << "no payment id in it";
}

}  // namespace
}  // namespace hl::shoptest
