#include "services/DesktopStore.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "core/Cipher.h"
#include "engine/Component.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/ui/Text.h"

#ifndef HL_STORE_KEY_FILE
#define HL_STORE_KEY_FILE ""
#endif

namespace hl {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

struct CatalogueEntry {
  std::string title;
  double price = 0;
  std::string currency, priceText;
};

// Written whole to a new file, flushed to the disk and renamed over the old one, so a process
// killed at any moment leaves either the old file or the new one.
bool WriteFileAtomically(const fs::path& path, const std::string& text) {
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  fs::path temp = path;
  temp += ".tmp";
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  bool ok = ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) return false;
  int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

json ReadJsonFile(const fs::path& path) {
  std::string text;
  if (!Platform::ReadFile(path.string(), text)) return json::object();
  json j = json::parse(text, nullptr, false);
  return j.is_object() ? j : json::object();
}

std::string RandomHex(size_t bytes) {
  std::vector<unsigned char> raw(bytes);
  if (RAND_bytes(raw.data(), static_cast<int>(raw.size())) != 1) return "";
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : raw) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

}  // namespace

const char* ProductTypeName(ProductType type) {
  switch (type) {
    case ProductType::Consumable: return "Consumable";
    case ProductType::NonConsumable: return "NonConsumable";
    case ProductType::Subscription: return "Subscription";
  }
  return "Consumable";
}

const char* PurchaseFailureReasonName(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

PurchaseFailureReason ParseFailureReason(const std::string& name) {
  static const std::map<std::string, PurchaseFailureReason> kNames = {
      {"unavailable", PurchaseFailureReason::PurchasingUnavailable},
      {"pending", PurchaseFailureReason::ExistingPurchasePending},
      {"product_unavailable", PurchaseFailureReason::ProductUnavailable},
      {"signature_invalid", PurchaseFailureReason::SignatureInvalid},
      {"cancelled", PurchaseFailureReason::UserCancelled},
      {"declined", PurchaseFailureReason::PaymentDeclined},
      {"duplicate", PurchaseFailureReason::DuplicateTransaction},
  };
  auto it = kNames.find(name);
  return it == kNames.end() ? PurchaseFailureReason::Unknown : it->second;
}

// --- the store's state, shared by its connections and its sheet ---

class DesktopConnection;

struct DesktopStore::State {
  fs::path folder;
  EVP_PKEY* key = nullptr;
  std::map<std::string, CatalogueEntry> catalogue;
  std::deque<std::function<void()>> due;  // reports for the next frame
  struct SheetRequest {
    std::weak_ptr<DesktopConnection> connection;
    std::shared_ptr<StoreProduct> product;
    std::string payload;
  };
  std::optional<SheetRequest> sheet;
  bool sheetShown = false;
  bool autoConfirm = false;
  int exitCountdown = -1;
  Ref<Node> sheetNode;

  ~State() { EVP_PKEY_free(key); }

  fs::path TransactionsFile() const { return folder / "transactions.json"; }
  json Transactions() const {
    json j = ReadJsonFile(TransactionsFile());
    if (!j.contains("transactions") || !j["transactions"].is_array()) j["transactions"] = json::array();
    return j;
  }
  bool SaveTransactions(const json& j) const { return WriteFileAtomically(TransactionsFile(), j.dump(1)); }

  std::string Sign(const std::string& text) const {
    if (!key) return "";
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t size = 0;
    std::string signature;
    if (ctx && EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1 &&
        EVP_DigestSign(ctx, nullptr, &size, reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1) {
      signature.resize(size);
      if (EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(signature.data()), &size,
                         reinterpret_cast<const unsigned char*>(text.data()), text.size()) == 1) {
        signature.resize(size);
      } else {
        signature.clear();
      }
    }
    EVP_MD_CTX_free(ctx);
    return signature.empty() ? "" : Cipher::Base64Encode(signature);
  }

  std::string PublicKey() const {
    if (!key) return "";
    unsigned char* der = nullptr;
    int n = i2d_PUBKEY(key, &der);
    if (n <= 0) return "";
    std::string bytes(reinterpret_cast<char*>(der), static_cast<size_t>(n));
    OPENSSL_free(der);
    return Cipher::Base64Encode(bytes);
  }

  // The test control's next instruction for a purchase.
  struct Control {
    std::optional<PurchaseFailureReason> fail;
    int exitAfterFrames = -1;
    bool confirm = false;
  };
  Control TakeControl() {
    Control c;
    fs::path file = folder / "control.json";
    if (!fs::exists(file)) return c;
    json j = ReadJsonFile(file);
    if (j.contains("fail") && j["fail"].is_array() && !j["fail"].empty()) {
      if (j["fail"][0].is_string()) c.fail = ParseFailureReason(j["fail"][0].get<std::string>());
      j["fail"].erase(j["fail"].begin());
    }
    if (j.contains("exit_after_frames") && j["exit_after_frames"].is_number_integer()) {
      c.exitAfterFrames = j["exit_after_frames"].get<int>();
      j.erase("exit_after_frames");
    }
    if (j.contains("confirm") && j["confirm"].is_boolean()) {
      c.confirm = j["confirm"].get<bool>();
      j.erase("confirm");
    }
    WriteFileAtomically(file, j.dump(1));
    return c;
  }

  void EnsureSheet();
  void ShowSheet();
  void HideSheet();
  void FinishSheet(bool confirmed);
};

// --- a connection ---

class DesktopConnection : public StoreConnection, public std::enable_shared_from_this<DesktopConnection> {
 public:
  DesktopConnection(std::shared_ptr<DesktopStore::State> state, IStoreListener* listener)
      : state_(std::move(state)), listener_(listener) {}

  std::vector<std::shared_ptr<StoreProduct>> All() const override { return products_; }
  std::shared_ptr<StoreProduct> WithID(const std::string& id) const override {
    for (auto& p : products_)
      if (p->definition.id == id) return p;
    return nullptr;
  }

  void InitiatePurchase(std::shared_ptr<StoreProduct> product, const std::string& payload) override {
    auto state = state_.lock();
    if (!state || closed_ || !product) return;
    DesktopStore::State::Control control = state->TakeControl();
    auto self = shared_from_this();
    auto fail = [&](PurchaseFailureReason reason) {
      state->due.push_back([self, product, reason] { self->Failed(product, reason); });
    };
    if (control.fail) return fail(*control.fail);
    if (!state->key) return fail(PurchaseFailureReason::PurchasingUnavailable);
    if (!product->availableToPurchase) return fail(PurchaseFailureReason::ProductUnavailable);
    // One unconfirmed purchase per product: a consumable bought again before the game confirmed
    // the last one, and a kept product already owned, are duplicates.
    if (product->hasReceipt) return fail(PurchaseFailureReason::DuplicateTransaction);
    if (state->sheet) return fail(PurchaseFailureReason::ExistingPurchasePending);
    state->sheet = DesktopStore::State::SheetRequest{self, product, payload};
    state->exitCountdown = -1;
    pendingExit_ = control.exitAfterFrames;
    state->autoConfirm = control.confirm;
  }

  void ConfirmPendingPurchase(std::shared_ptr<StoreProduct> product) override {
    auto state = state_.lock();
    if (!state || !product || !product->hasReceipt) return;
    json all = state->Transactions();
    json kept = json::array();
    for (const json& t : all["transactions"]) {
      bool mine = t.value("transaction_id", "") == product->transactionID;
      if (mine && product->definition.type != ProductType::Consumable) {
        json owned = t;
        owned["confirmed"] = true;  // kept products stay owned, with their receipt
        kept.push_back(owned);
      } else if (!mine) {
        kept.push_back(t);
      }
    }
    all["transactions"] = kept;
    if (!state->SaveTransactions(all)) {
      std::fprintf(stderr, "heartline: store: could not write its transactions\n");
      return;
    }
    if (product->definition.type == ProductType::Consumable) {
      product->hasReceipt = false;
      product->receipt.clear();
      product->transactionID.clear();
      product->payload.clear();
    }
  }

  void Close() override { closed_ = true; }
  bool Closed() const { return closed_; }

  // --- used by the store ---

  void Load(const std::vector<ProductDefinition>& definitions) {
    auto state = state_.lock();
    json all = state ? state->Transactions() : json::object();
    for (const ProductDefinition& d : definitions) {
      if (WithID(d.id)) continue;
      auto p = std::make_shared<StoreProduct>();
      p->definition = d;
      if (state) {
        if (auto it = state->catalogue.find(d.id); it != state->catalogue.end()) {
          p->availableToPurchase = true;
          p->title = it->second.title;
          p->localizedPrice = it->second.price;
          p->isoCurrencyCode = it->second.currency;
          p->localizedPriceString = it->second.priceText;
        }
      }
      for (const json& t : all.value("transactions", json::array())) {
        if (t.value("product_id", "") != d.id) continue;
        p->hasReceipt = true;
        p->receipt = t.value("receipt", "");
        p->transactionID = t.value("transaction_id", "");
        p->payload = t.value("payload", "");
      }
      products_.push_back(p);
    }
  }

  void Initialized() {
    if (closed_ || !listener_) return;
    listener_->OnInitialized(this);
    // Unconfirmed purchases are reported again, oldest first.
    for (auto& p : products_)
      if (!closed_ && p->hasReceipt) listener_->ProcessPurchase(p);
  }
  void InitFailed(InitializationFailureReason reason) {
    if (!closed_ && listener_) listener_->OnInitializeFailed(reason);
  }
  void Failed(std::shared_ptr<StoreProduct> product, PurchaseFailureReason reason) {
    if (!closed_ && listener_) listener_->OnPurchaseFailed(product, reason);
  }
  void Purchased(std::shared_ptr<StoreProduct> product) {
    if (!closed_ && listener_) listener_->ProcessPurchase(product);
  }

  int pendingExit_ = -1;

 private:
  std::weak_ptr<DesktopStore::State> state_;
  IStoreListener* listener_;
  std::vector<std::shared_ptr<StoreProduct>> products_;
  bool closed_ = false;
};

// --- the purchase sheet ---

// The sheet's object in the persistent scene: steps the store every frame and answers the sheet's
// two buttons.
class DesktopStoreSheet : public Behaviour {
 public:
  inline static std::weak_ptr<DesktopStore::State> store;

  void Awake() override {
    RegisterHandler("OnStoreBuyClicked", [this] { Answer(true); });
    RegisterHandler("OnStoreCancelClicked", [this] { Answer(false); });
  }
  void Update(float) override {
    if (auto s = store.lock()) Step(s);
  }
  const char* TypeName() const override { return "DesktopStoreSheet"; }

  static void Step(const std::shared_ptr<DesktopStore::State>& s);

 private:
  void Answer(bool confirmed) {
    if (auto s = store.lock()) s->FinishSheet(confirmed);
  }
};

HL_REGISTER_COMPONENT(DesktopStoreSheet);

void DesktopStore::State::EnsureSheet() {
  if (sheetNode.get()) return;
  // One sheet object serves whichever store is current.
  if (Node* existing = SceneManager::PersistentScene().Find("DesktopStore"); existing && !existing->IsDestroying()) {
    sheetNode = Ref<Node>(existing);
    return;
  }
  std::unique_ptr<Node> node = Layout::Exists("Prefab/Store/PurchaseSheet")
                                   ? Layout::Instantiate("Prefab/Store/PurchaseSheet")
                                   : std::make_unique<Node>("DesktopStore");
  node->name = "DesktopStore";
  Node* root = SceneManager::PersistentScene().AddRoot(std::move(node));
  SceneManager::DontDestroyOnLoad(root);
  if (!root->GetComponent<DesktopStoreSheet>()) root->AddComponent<DesktopStoreSheet>();
  if (Node* sheetPart = root->FindDeep("Sheet")) sheetPart->SetActive(false);
  sheetNode = Ref<Node>(root);
}

void DesktopStore::State::ShowSheet() {
  Node* root = sheetNode.get();
  if (!root || !sheet) return;
  auto set = [&](const char* name, const std::string& text) {
    if (Node* n = root->FindDeep(name))
      if (auto* t = n->GetComponent<Text>()) t->text = text;
  };
  set("StoreProductTitle", sheet->product->title);
  set("StorePrice", sheet->product->localizedPriceString);
  if (Node* part = root->FindDeep("Sheet")) part->SetActive(true);
  sheetShown = true;
}

void DesktopStore::State::HideSheet() {
  if (Node* root = sheetNode.get())
    if (Node* part = root->FindDeep("Sheet")) part->SetActive(false);
  sheetShown = false;
}

void DesktopStore::State::FinishSheet(bool confirmed) {
  if (!sheet) return;
  SheetRequest request = *sheet;
  sheet.reset();
  HideSheet();
  auto connection = request.connection.lock();
  if (!connection) return;
  auto product = request.product;
  if (!confirmed) {
    due.push_back([connection, product] { connection->Failed(product, PurchaseFailureReason::UserCancelled); });
    return;
  }
  // Charged: the purchase is written down before anyone hears of it.
  json record = json::object();
  record["transaction_id"] = "DT-" + RandomHex(12);
  record["product_id"] = product->definition.id;
  record["payload"] = request.payload;
  record["purchase_time"] = static_cast<int64_t>(std::time(nullptr));
  std::string signedText = record.dump();
  std::string signature = Sign(signedText);
  if (signature.empty()) {
    due.push_back([connection, product] { connection->Failed(product, PurchaseFailureReason::SignatureInvalid); });
    return;
  }
  std::string receipt = json{{"store", "heartline-desktop"}, {"json", signedText}, {"signature", signature}}.dump();
  json all = Transactions();
  json entry = record;
  entry["receipt"] = receipt;
  all["transactions"].push_back(entry);
  if (!SaveTransactions(all)) {
    due.push_back([connection, product] { connection->Failed(product, PurchaseFailureReason::Unknown); });
    return;
  }
  product->hasReceipt = true;
  product->receipt = receipt;
  product->transactionID = record["transaction_id"];
  product->payload = request.payload;
  exitCountdown = connection->pendingExit_;
  connection->pendingExit_ = -1;
  due.push_back([connection, product] { connection->Purchased(product); });
}

void DesktopStoreSheet::Step(const std::shared_ptr<DesktopStore::State>& s) {
  if (s->exitCountdown >= 0 && s->exitCountdown-- == 0) {
    // The test control's kill: gone at once, without unwinding or saving anything.
    std::fprintf(stderr, "heartline: store: the process is stopped on purpose\n");
    std::fflush(stderr);
    std::_Exit(137);
  }
  std::deque<std::function<void()>> now;
  now.swap(s->due);
  for (auto& report : now) report();
  if (s->sheet && !s->sheetShown) {
    s->ShowSheet();
    if (s->autoConfirm) {
      s->autoConfirm = false;
      s->FinishSheet(true);
    }
  }
}

// --- the store ---

DesktopStore::DesktopStore(std::string folder, std::string keyFile) : state_(std::make_shared<State>()) {
  state_->folder = folder.empty() ? fs::path(Platform::PersistentDataPath()) / "store" : fs::path(folder);
  if (keyFile.empty()) {
    const char* fromEnv = std::getenv("HEARTLINE_STORE_KEY_FILE");
    keyFile = fromEnv && *fromEnv ? fromEnv : HL_STORE_KEY_FILE;
  }
  if (FILE* f = keyFile.empty() ? nullptr : std::fopen(keyFile.c_str(), "r")) {
    state_->key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    std::fclose(f);
  }
  if (!state_->key) std::fprintf(stderr, "heartline: store: no signing key; purchases are unavailable\n");
  std::string text;
  json j = Platform::ReadTextAsset("Store/catalogue.json", text) ? json::parse(text, nullptr, false) : json();
  if (j.is_object() && j.contains("products") && j["products"].is_array()) {
    for (const json& p : j["products"]) {
      if (!p.is_object() || !p.contains("id") || !p["id"].is_string()) continue;
      CatalogueEntry e;
      e.title = p.value("title", "");
      e.price = p.value("price", 0.0);
      e.currency = p.value("currency", "");
      e.priceText = p.value("price_text", "");
      state_->catalogue[p["id"].get<std::string>()] = e;
    }
  }
}

DesktopStore::~DesktopStore() = default;

std::string DesktopStore::PublicKeyBase64() const { return state_->PublicKey(); }
std::string DesktopStore::Sign(const std::string& text) const { return state_->Sign(text); }
void DesktopStore::Pump() { DesktopStoreSheet::Step(state_); }

std::shared_ptr<StoreConnection> DesktopStore::Initialize(IStoreListener* listener, const std::string& publicKey,
                                                          const std::vector<ProductDefinition>& products) {
  DesktopStoreSheet::store = state_;
  state_->EnsureSheet();
  auto connection = std::make_shared<DesktopConnection>(state_, listener);
  connection->Load(products);
  std::weak_ptr<DesktopConnection> weak = connection;
  // An app whose licence key is not this store's is not known to it.
  bool known = state_->key && !publicKey.empty() && publicKey == state_->PublicKey();
  state_->due.push_back([weak, known] {
    auto c = weak.lock();
    if (!c) return;
    if (known) {
      c->Initialized();
    } else {
      c->InitFailed(InitializationFailureReason::AppNotKnown);
    }
  });
  return connection;
}

// --- which store ---

namespace {
std::shared_ptr<StoreService>& Installed() {
  static std::shared_ptr<StoreService> store;
  return store;
}
}  // namespace

StoreService& StoreService::Get() {
  if (!Installed()) {
    Installed() = std::make_shared<DesktopStore>();
    // Let go of the key while the crypto library is still there (not at static destruction).
    Platform::OnQuit().push_back([] { Installed().reset(); });
  }
  return *Installed();
}

void StoreService::Install(std::shared_ptr<StoreService> store) { Installed() = std::move(store); }

}  // namespace hl
