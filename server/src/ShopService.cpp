/*
 * Runs the shop: it loads the catalogue once, sells items for rubies and credits store purchases.
 * A store purchase starts with IssuePayment, which ties a payment id to a player and product;
 * Callback then checks the signed receipt against that row and hands over to Credit. Restore
 * reaches Credit from a receipt alone. Balances change in the caller's Player object while
 * ownership, packs and credits go straight to the database, so the caller must save the player in
 * the same transaction.
 */
#include "ShopService.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "ApiError.h"
#include "Crypto.h"

namespace hlserver {

namespace {

constexpr int64_t kDaySeconds = 24 * 60 * 60;

// Returns an empty vector for bad input. EVP_DecodeBlock counts padding as decoded zero bytes, so
// they are cut off afterwards: "TWE=" decodes to 3 bytes, has one "=", and leaves the 2 bytes
// "Ma". The size limit of 1 MiB also keeps the cast to int in range.
std::vector<unsigned char> FromBase64(const std::string& text) {
  if (text.empty() || text.size() % 4 != 0 || text.size() > (1u << 20)) return {};
  std::vector<unsigned char> out(text.size() / 4 * 3);
  int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                          static_cast<int>(text.size()));
  if (n < 0) return {};
  size_t pad = 0;
  if (text.back() == '=') ++pad;
  if (text.size() > 1 && text[text.size() - 2] == '=') ++pad;
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

// A missing key, a value of another type or a j that is not an object all give an empty string, so
// callers test for emptiness instead of catching exceptions.
std::string JsonText(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Only JSON integers count: "5" in quotes and 5.0 both read as 0.
int JsonInt(const Json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number_integer() ? it->get<int>() : 0;
}

CatalogueProduct ReadProduct(const Json& j) {
  CatalogueProduct c;
  Product& p = c.product;
  p.id = JsonText(j, "id");
  p.product_code = JsonText(j, "product_code");
  p.title = JsonText(j, "title");
  p.description = JsonText(j, "description");
  p.thumbnail = JsonText(j, "thumbnail");
  p.quantity = JsonInt(j, "quantity");
  p.sale_text = JsonText(j, "sale_text");
  p.currency_price = JsonInt(j, "currency_price");
  p.set_cnt = JsonInt(j, "set_cnt");
  p.unlock_description = JsonText(j, "unlock_description");
  c.kind = JsonText(j, "kind");
  // Derived from the kind; a purchase_type written in the catalogue is not read.
  p.purchase_type = c.kind == "kept" ? 1 : 0;
  c.gold = JsonInt(j, "gold");
  c.fragment = JsonInt(j, "fragment");
  c.add_ticket = JsonInt(j, "add_ticket");
  c.errand_ticket = JsonInt(j, "errand_ticket");
  c.limit = JsonInt(j, "limit");
  c.unlock_paragraph = JsonInt(j, "unlock_paragraph");
  c.days = JsonInt(j, "days");
  c.daily = JsonInt(j, "daily");
  if (p.id.empty()) throw std::runtime_error("shop.json: a product without an id");
  bool store = c.kind == "rubies" || c.kind == "monthly" || c.kind == "kept";
  // Store kinds must have a store code and an "item" must not; any other kind is refused. An item
  // with a code has store false and empty() false, the two are equal, and it throws. This keeps
  // CatalogueProduct::store(), which looks only at the code, in step with kind.
  if (store == p.product_code.empty() || (!store && c.kind != "item")) {
    throw std::runtime_error("shop.json: product \"" + p.id + "\" has a bad kind or store code");
  }
  return c;
}

}  // namespace

// --- receipts ---

ReceiptVerifier::ReceiptVerifier(const std::string& public_key_base64) {
  std::vector<unsigned char> der = FromBase64(public_key_base64);
  // d2i_PUBKEY moves the pointer it is given, so it gets this copy.
  const unsigned char* at = der.data();
  // A key that cannot be decoded leaves key_ null without an error here; Verify then refuses every
  // receipt.
  if (!der.empty()) key_ = d2i_PUBKEY(nullptr, &at, static_cast<long>(der.size()));
}

// EVP_PKEY_free accepts null, and the deleted copy operations keep two verifiers from freeing the
// same key.
ReceiptVerifier::~ReceiptVerifier() { EVP_PKEY_free(static_cast<EVP_PKEY*>(key_)); }

// Checks the signature over the exact text of the "json" field, and reads the purchase fields from
// that same text only afterwards. Each failure throws the same error, so the caller never sees a
// partly filled receipt.
StoreReceipt ReceiptVerifier::Verify(const std::string& receipt) const {
  const ApiError bad("The store receipt could not be verified. Nothing was credited.");
  Json outer = Json::parse(receipt, nullptr, false);
  if (!outer.is_object() || !key_) throw bad;
  std::string signed_text = JsonText(outer, "json");
  std::vector<unsigned char> signature = FromBase64(JsonText(outer, "signature"));
  if (signed_text.empty() || signature.empty()) throw bad;
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  // OpenSSL reports failure as 0 or as a negative number, so only 1 counts as success. The &&
  // chain stops at the first failed step, including a context that could not be allocated.
  bool ok = ctx && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr,
                                        static_cast<EVP_PKEY*>(key_)) == 1 &&
            EVP_DigestVerify(ctx, signature.data(), signature.size(),
                             reinterpret_cast<const unsigned char*>(signed_text.data()),
                             signed_text.size()) == 1;
  // Freed before the throw so that a refused receipt does not leak the context; null is accepted.
  EVP_MD_CTX_free(ctx);
  if (!ok) throw bad;
  Json inner = Json::parse(signed_text, nullptr, false);
  if (!inner.is_object()) throw bad;
  StoreReceipt r;
  r.transaction_id = JsonText(inner, "transaction_id");
  r.product_code = JsonText(inner, "product_id");
  r.payload = JsonText(inner, "payload");
  // The purchase time is optional and stays 0 when absent, while the transaction id and product
  // code are required below.
  if (auto it = inner.find("purchase_time"); it != inner.end() && it->is_number_integer()) {
    r.purchase_time = it->get<int64_t>();
  }
  if (r.transaction_id.empty() || r.product_code.empty()) throw bad;
  return r;
}

// --- the service ---

ShopService::ShopService(Database& db, PlayerStore& store, const std::string& content_dir,
                         const std::string& public_key_base64)
    : db_(db), store_(store), verifier_(public_key_base64) {
  // The statements use IF NOT EXISTS, so they run at each start and leave existing rows alone.
  db_.Exec(
      "CREATE TABLE IF NOT EXISTS shop_owned (player INTEGER NOT NULL, product TEXT NOT NULL,"
      " count INTEGER NOT NULL, PRIMARY KEY (player, product));"
      "CREATE TABLE IF NOT EXISTS payments (payment_id TEXT PRIMARY KEY, player INTEGER NOT NULL,"
      " product TEXT NOT NULL, created_at INTEGER NOT NULL);"
      // One row per credited store purchase; both keys are unique, so neither a payment id nor a
      // store transaction can ever be credited twice, whatever the code above does.
      "CREATE TABLE IF NOT EXISTS payment_credits (payment_id TEXT UNIQUE,"
      " transaction_id TEXT NOT NULL UNIQUE, player INTEGER NOT NULL, product TEXT NOT NULL,"
      " kind TEXT NOT NULL, paid INTEGER NOT NULL, credited_at INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS monthly_packs (player INTEGER NOT NULL, product TEXT NOT NULL,"
      " start_day INTEGER NOT NULL, days INTEGER NOT NULL, daily INTEGER NOT NULL,"
      " granted INTEGER NOT NULL, PRIMARY KEY (player, product));");
  std::ifstream in(content_dir + "/shop.json");
  if (!in) return;  // a content folder without a shop sells nothing
  std::stringstream text;
  text << in.rdbuf();
  Json j = Json::parse(text.str(), nullptr, false);
  if (!j.is_object() || !j.contains("tabs") || !j["tabs"].is_array()) {
    throw std::runtime_error(content_dir + "/shop.json: {\"tabs\": [...]} expected");
  }
  for (const Json& t : j["tabs"]) {
    CatalogueTab tab;
    tab.id = JsonText(t, "id");
    tab.title = JsonText(t, "title");
    tab.is_currency = t.value("is_currency", false);
    if (t.contains("products") && t["products"].is_array()) {
      for (const Json& p : t["products"]) {
        CatalogueProduct product = ReadProduct(p);
        // A tab has one currency: store products belong in tabs with is_currency true, ruby items
        // in the others.
        if (product.store() != tab.is_currency) {
          throw std::runtime_error("shop.json: \"" + product.product.id +
                                   "\" is in a tab of the other currency");
        }
        // Find sees only the tabs already added to tabs_, so the loop below also searches the tab
        // being built. Ids must be unique over all tabs because payments and ownership refer to
        // products by id.
        bool twice = Find(product.product.id) != nullptr;
        for (const CatalogueProduct& earlier : tab.products) twice |= earlier.product.id == product.product.id;
        if (twice) throw std::runtime_error("shop.json: \"" + product.product.id + "\" twice");
        tab.products.push_back(product);
      }
    }
    tabs_.push_back(tab);
  }
}

// The pointer leads into tabs_, which is filled by the constructor and not changed after it, so it
// stays valid as long as the service. Null means an unknown id.
const CatalogueProduct* ShopService::Find(const std::string& id) const {
  for (const CatalogueTab& tab : tabs_)
    for (const CatalogueProduct& p : tab.products)
      if (p.product.id == id) return &p;
  return nullptr;
}

const CatalogueProduct* ShopService::FindByCode(const std::string& code) const {
  // Ruby items have no store code; without the empty test below, an empty code would match the
  // first of them.
  for (const CatalogueTab& tab : tabs_)
    for (const CatalogueProduct& p : tab.products)
      if (!code.empty() && p.product.product_code == code) return &p;
  return nullptr;
}

// No row means none owned.
int ShopService::Owned(int64_t row, const std::string& product_id) const {
  Statement q(db_.Handle(), "SELECT count FROM shop_owned WHERE player = ?1 AND product = ?2");
  q.Bind(1, row).Bind(2, product_id);
  return q.Step() ? static_cast<int>(q.Int(0)) : 0;
}

// Adds to the count of an existing row: owning 2 and adding 1 gives 3.
void ShopService::AddOwned(int64_t row, const std::string& product_id, int count) {
  Statement(db_.Handle(),
            "INSERT INTO shop_owned (player, product, count) VALUES (?1, ?2, ?3)"
            " ON CONFLICT (player, product) DO UPDATE SET count = count + ?3")
      .Bind(1, row)
      .Bind(2, product_id)
      .Bind(3, count)
      .Run();
}

// Pays the days that have begun but are not yet paid, so it can be called at any time and as often
// as wanted. Days are whole 86400-second blocks of `now`. The rubies go to the Player object but
// granted goes to the table at once, so the two must be saved together.
void ShopService::GrantMonthly(Player& player, int64_t now) {
  int64_t today = now / kDaySeconds;
  Statement q(db_.Handle(),
              "SELECT product, start_day, days, daily, granted FROM monthly_packs WHERE player = ?1");
  q.Bind(1, player.row);
  struct Row {
    std::string product;
    int64_t start, days, daily, granted;
  };
  // The rows are read to the end first, so the updates below do not change the table while it is
  // being read.
  std::vector<Row> rows;
  while (q.Step()) rows.push_back({q.Text(0), q.Int(1), q.Int(2), q.Int(3), q.Int(4)});
  for (const Row& r : rows) {
    // The start day itself counts. A pack with start 100, 30 days and 10 rubies a day is due 5
    // days on day 104; with 2 already granted it pays 3 * 10 = 30. On day 140 the 41 days are
    // capped at 30.
    int64_t due = std::min(r.days, std::max<int64_t>(0, today - r.start + 1));
    if (due <= r.granted) continue;
    player.free_currency += static_cast<int>((due - r.granted) * r.daily);
    Statement(db_.Handle(), "UPDATE monthly_packs SET granted = ?1 WHERE player = ?2 AND product = ?3")
        .Bind(1, due)
        .Bind(2, player.row)
        .Bind(3, r.product)
        .Run();
  }
}

Json ShopService::List(Player& player, int64_t now) {
  // Opening the shop also pays any monthly rubies that are due.
  GrantMonthly(player, now);
  Progress progress = store_.LoadProgress(player.row);
  int64_t today = now / kDaySeconds;
  Json shops = Json::array();
  for (const CatalogueTab& tab : tabs_) {
    Json products = Json::array();
    for (const CatalogueProduct& c : tab.products) {
      // A copy, so that the player's count, lock and sale text do not end up in the shared
      // catalogue.
      Product p = c.product;
      p.have_cnt = Owned(player.row, p.id);
      p.is_lock = c.unlock_paragraph != 0 && !progress.Finished(c.unlock_paragraph);
      if (c.kind == "monthly") {
        // Start 100 with 30 days shows "26 days left" on day 104 and 1 on day 129. On day 130 the
        // result is 0 and the catalogue's own sale text stays.
        Statement q(db_.Handle(),
                    "SELECT start_day + days - ?1 FROM monthly_packs WHERE player = ?2 AND product = ?3");
        q.Bind(1, today).Bind(2, player.row).Bind(3, p.id);
        if (q.Step() && q.Int(0) > 0) p.sale_text = std::to_string(q.Int(0)) + " days left";
      }
      // Comes after the monthly text on purpose: a product at its limit shows "Sold out" even
      // while days are left.
      if (c.limit > 0 && p.have_cnt >= c.limit) p.sale_text = "Sold out";
      products.push_back(ProductJson(p));
    }
    shops.push_back(Json{{"id", tab.id}, {"title", tab.title}, {"is_currency", tab.is_currency},
                         {"products", products}});
  }
  return Json{{"shops", shops}, {"is_purchase", false}};
}

Json ShopService::BuyItem(Player& player, const std::string& product_id, int64_t) {
  const CatalogueProduct* c = Find(product_id);
  // Store products are refused here; they can only be bought through IssuePayment and Callback.
  if (!c || c->store()) throw ApiError("This item is not on sale.");
  if (c->unlock_paragraph != 0 && !store_.LoadProgress(player.row).Finished(c->unlock_paragraph)) {
    throw ApiError("This item is still locked.");
  }
  // A limit of 1 refuses the second purchase; 0 switches the check off.
  if (c->limit > 0 && Owned(player.row, product_id) >= c->limit) {
    throw ApiError("You already own this item.");
  }
  // Stands after the checks that only read, so a locked or sold-out item never reaches
  // SpendRubies. A negative price is refused before the call as well.
  if (c->product.currency_price < 0 || !SpendRubies(player, c->product.currency_price)) {
    throw ApiError("You do not have enough rubies.");
  }
  player.gold += c->gold;
  player.fragment += c->fragment;
  player.add_ticket += c->add_ticket;
  player.errand_ticket += c->errand_ticket;
  AddOwned(player.row, product_id, 1);
  return PlayerJson(player);
}

// Credits nothing. It records which player and product the new id stands for, and Callback trusts
// that row instead of anything the client says about the product.
Json ShopService::IssuePayment(Player& player, const std::string& currency_id, int64_t now) {
  const CatalogueProduct* c = Find(currency_id);
  if (!c || !c->store()) throw ApiError("This item is not on sale.");
  if (c->unlock_paragraph != 0 && !store_.LoadProgress(player.row).Finished(c->unlock_paragraph)) {
    throw ApiError("This item is still locked.");
  }
  // A kept pack is bought once, so a second payment is refused before the store takes money. Other
  // store kinds can be bought again.
  if (c->kind == "kept" && Owned(player.row, c->product.id) > 0) {
    throw ApiError("You already own this pack.");
  }
  std::string id = RandomHex(16);
  Statement(db_.Handle(),
            "INSERT INTO payments (payment_id, player, product, created_at) VALUES (?1, ?2, ?3, ?4)")
      .Bind(1, id)
      .Bind(2, player.row)
      .Bind(3, c->product.id)
      .Bind(4, now)
      .Run();
  return Json{{"payment_id", id}};
}

// Expects the receipt to be verified and the transaction to be unused; both callers check this
// first. It changes the player, the ownership count and the pack, then writes the row that marks
// the transaction as used.
void ShopService::Credit(Player& player, const CatalogueProduct& c, const std::string& payment_id,
                         const StoreReceipt& receipt, const char* kind, int64_t now) {
  // Store rubies are paid rubies; the monthly pack's daily rubies are free ones.
  player.paid_currency += c.product.quantity;
  AddOwned(player.row, c.product.id, 1);
  if (c.kind == "monthly") {
    int64_t today = now / kDaySeconds;
    Statement q(db_.Handle(),
                "SELECT start_day + days - ?1 FROM monthly_packs WHERE player = ?2 AND product = ?3");
    q.Bind(1, today).Bind(2, player.row).Bind(3, c.product.id);
    // A pack from day 100 with 30 days, bought again on day 120, has 10 left and becomes 60 days
    // from the same start. Its granted count stays, so paid days are not paid again.
    if (q.Step() && q.Int(0) > 0) {
      // Still running: the new days follow the ones left.
      Statement(db_.Handle(), "UPDATE monthly_packs SET days = days + ?1 WHERE player = ?2 AND product = ?3")
          .Bind(1, c.days)
          .Bind(2, player.row)
          .Bind(3, c.product.id)
          .Run();
    } else {
      // No pack or an ended one: the count starts over from today with nothing granted. REPLACE is
      // needed because an ended pack's row still holds the (player, product) key.
      Statement(db_.Handle(),
                "INSERT OR REPLACE INTO monthly_packs (player, product, start_day, days, daily, granted)"
                " VALUES (?1, ?2, ?3, ?4, ?5, 0)")
          .Bind(1, player.row)
          .Bind(2, c.product.id)
          .Bind(3, today)
          .Bind(4, c.days)
          .Bind(5, c.daily)
          .Run();
    }
    // Pays the first day at once: a pack starting today has one day due.
    GrantMonthly(player, now);
  }
  Statement insert(db_.Handle(),
                   "INSERT INTO payment_credits (payment_id, transaction_id, player, product, kind,"
                   " paid, credited_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)");
  // A restore has no payment id, so the transaction id makes a distinct one: "T1" is stored as
  // "restore:T1". An empty string would clash at the second restore, since the column is unique.
  insert.Bind(1, payment_id.empty() ? "restore:" + receipt.transaction_id : payment_id)
      .Bind(2, receipt.transaction_id)
      .Bind(3, player.row)
      .Bind(4, c.product.id)
      .Bind(5, std::string(kind))
      .Bind(6, c.product.quantity)
      .Bind(7, now)
      .Run();
}

// Credits only when the payment row, the player, the product and the signed receipt agree; each
// mismatch throws before anything changes. The payload must begin with the payment id: for "ab12",
// "ab12-77" passes and "x-ab12" does not.
Json ShopService::Callback(Player& player, const std::string& status, const std::string& payment_id,
                           const std::string& receipt_text, int64_t now) {
  if (status != "2") throw ApiError("Unknown purchase status. Nothing was credited.");
  Statement q(db_.Handle(), "SELECT player, product FROM payments WHERE payment_id = ?1");
  q.Bind(1, payment_id);
  if (payment_id.empty() || !q.Step()) throw ApiError("Unknown purchase. Nothing was credited.");
  if (q.Int(0) != player.row) {
    throw ApiError("This purchase belongs to another account. Nothing was credited.");
  }
  // The row may name a product that has since left the catalogue, so null is possible here.
  const CatalogueProduct* c = Find(q.Text(1));
  if (!c) throw ApiError("This item is no longer on sale. Nothing was credited.");
  StoreReceipt receipt = verifier_.Verify(receipt_text);
  if (receipt.product_code != c->product.product_code) {
    throw ApiError("The receipt is for another product. Nothing was credited.");
  }
  // The store carries the payment id (and the end of the account's id) as its payload.
  if (receipt.payload.rfind(payment_id, 0) != 0) {
    throw ApiError("The receipt does not belong to this purchase. Nothing was credited.");
  }
  // Looked up by payment id first, to tell a repeated request from a second receipt for the same
  // payment: the same transaction gets the normal answer, a different one is refused.
  Statement done(db_.Handle(), "SELECT transaction_id FROM payment_credits WHERE payment_id = ?1");
  done.Bind(1, payment_id);
  if (done.Step()) {
    // Sent again (an answer was lost): the same player, paid once.
    if (done.Text(0) == receipt.transaction_id) {
      // Adds only monthly days that became due since the last grant; the purchase itself is not
      // credited again.
      GrantMonthly(player, now);
      return PlayerJson(player);
    }
    throw ApiError("This purchase has already been credited. Nothing was credited.");
  }
  // Catches a transaction already credited under another payment id or by a restore.
  Statement used(db_.Handle(), "SELECT 1 FROM payment_credits WHERE transaction_id = ?1");
  used.Bind(1, receipt.transaction_id);
  if (used.Step()) throw ApiError("This receipt has already been used. Nothing was credited.");
  Credit(player, *c, payment_id, receipt, "purchase", now);
  return PlayerJson(player);
}

Json ShopService::Restore(Player& player, const std::string& receipt_text, int64_t now) {
  StoreReceipt receipt = verifier_.Verify(receipt_text);
  // There is no payment row to name the product, so it is found by the store code in the signed
  // receipt.
  const CatalogueProduct* c = FindByCode(receipt.product_code);
  if (!c || c->kind != "kept") throw ApiError("Only kept packs can be restored. Nothing was credited.");
  // Purchases and restores share this table, so a pack credited through Callback is not credited
  // again when its receipt is restored.
  Statement used(db_.Handle(), "SELECT 1 FROM payment_credits WHERE transaction_id = ?1");
  used.Bind(1, receipt.transaction_id);
  // A kept pack is credited once per store transaction: a second restore (or one on another
  // account) answers the player as is.
  if (!used.Step()) Credit(player, *c, "", receipt, "restore", now);
  // Runs whether or not something was credited, so the answer shows the balance with all monthly
  // rubies due.
  GrantMonthly(player, now);
  return PlayerJson(player);
}

Json ShopService::Credits() const {
  Json out = Json::array();
  // The table has no integer key of its own, so SQLite's implicit rowid gives the order of
  // insertion.
  Statement q(db_.Handle(),
              "SELECT payment_id, transaction_id, player, product, kind, paid, credited_at"
              " FROM payment_credits ORDER BY rowid");
  while (q.Step()) {
    out.push_back(Json{{"payment_id", q.Text(0)}, {"transaction_id", q.Text(1)},
                       {"player", q.Int(2)}, {"product", q.Text(3)}, {"kind", q.Text(4)},
                       {"paid", q.Int(5)}, {"credited_at", q.Int(6)}});
  }
  return out;
}

}  // namespace hlserver
