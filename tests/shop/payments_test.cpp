// The development server's shop: the catalogue, items bought with rubies, store payments credited
// exactly once whatever is sent, restores, monthly packs and the attribution collector.
#include <random>

#include "shop/IAPManager.h"
#include "shop/ShopTestSupport.h"

namespace hl::shoptest {
namespace {

using hltest::Account;
using hltest::Api;
using hltest::ServerProcess;

// The server's clock is set to this fixed second, so day counts come out the same in each run. It
// equals the purchase_time that Receipt writes.
constexpr int64_t kStart = 1900000000;
constexpr int64_t kDay = 24 * 60 * 60;

// A store purchase takes two calls here: PaymentId has the server issue an id, then Callback posts
// a receipt whose payload, built by PayloadOf, ties that id to the account. Each test gets its own
// server and account, which is why tests can expect absolute credit counts.
class PaymentsTest : public ::testing::Test {
 protected:
  // The clock is set first, so the account is created at kStart and not at the real time.
  void SetUp() override {
    api_.Control("_clock", {{"set", kStart}});
    account_ = hltest::NewAccount(api_);
  }
  // Asks the server anew on each call, so a balance is checked against what the server holds and
  // not against the answer of the purchase under test.
  json Player(const Account& a) { return api_.Get("api/mypage/init.json", a.social_id).data()["player"]; }
  // A refusal is recorded as a failure but does not stop the test; the caller then goes on with an
  // empty id.
  std::string PaymentId(const std::string& product, const Account& a) {
    hltest::Answer got = api_.Post("api/payment/buy.json", {{"currency_id", product}}, a.social_id);
    EXPECT_TRUE(got.ok()) << got.body;
    return got.ok() ? got.data().value("payment_id", "") : "";
  }
  // Returns the answer unchecked, so the same helper serves accepted and refused receipts. The
  // default status "2" is the paid one; the forgery test sends "1" to see it refused.
  hltest::Answer Callback(const std::string& paymentId, const std::string& receipt, const Account& a,
                          const std::string& status = "2") {
    return api_.Post("api/payment/callback.json", {{"status", status}, {"paymentId", paymentId}, {"receipt", receipt}},
                     a.social_id);
  }
  // Uses the game's own payload function, so a change to its format is tested against the server
  // as well.
  std::string PayloadOf(const std::string& paymentId, const Account& a) {
    return IAPManager::Payload(paymentId, a.social_id);
  }

  DesktopStore store_{::testing::TempDir() + "/shop-payments-store"};
  // Must stay declared before api_, which is built from it: members are constructed in the order
  // of their declaration.
  ServerProcess server_;
  Api api_{server_};
  Account account_;
};

TEST_F(PaymentsTest, CatalogueHasItsTabsLocksAndTheStoreCodes) {
  hltest::Answer list = api_.Get("api/shop/list.json", account_.social_id);
  ASSERT_TRUE(list.ok()) << list.body;
  const json& shops = list.data()["shops"];
  ASSERT_EQ(shops.size(), 3u);
  EXPECT_FALSE(shops[0]["is_currency"]);
  EXPECT_TRUE(shops[1]["is_currency"]) << "the ruby tab is the second one";
  // The product code separates the tabs: each product sold for store money needs one, and those of
  // the third tab must have none.
  for (const json& p : shops[1]["products"]) EXPECT_FALSE(p["product_code"].get<std::string>().empty()) << p.dump();
  for (const json& p : shops[2]["products"]) EXPECT_TRUE(p["product_code"].get<std::string>().empty()) << p.dump();
  // Products are looked up by position, so reordering the catalogue breaks these checks even when
  // its contents stay the same.
  const json& stars = shops[0]["products"][2];
  EXPECT_EQ(stars["id"], "set_stars");
  EXPECT_TRUE(stars["is_lock"]);
  EXPECT_FALSE(stars["unlock_description"].get<std::string>().empty());
  const json& starter = shops[1]["products"][4];
  EXPECT_EQ(starter["purchase_type"], 1) << "kept packs are non-consumable";
}

TEST_F(PaymentsTest, ItemsBoughtWithRubiesFreeRubiesFirstWithinLimitsAndLocks) {
  // With 100 free and 200 paid rubies, the set for 150 takes all 100 free ones and then 50 paid
  // ones, leaving 0 and 150. Neither balance alone would show that order.
  api_.Control("_player", {{"player_id", account_.player_id}, {"free_currency", 100}, {"paid_currency", 200},
                           {"gold", 0}, {"fragment", 0}});
  hltest::Answer tea = api_.Post("api/shop/buy.json", {{"product_id", "set_tea"}}, account_.social_id);
  ASSERT_TRUE(tea.ok()) << tea.body;
  EXPECT_EQ(tea.data()["free_currency"], 0);
  EXPECT_EQ(tea.data()["paid_currency"], 150);
  EXPECT_EQ(tea.data()["gold"], 500);
  EXPECT_EQ(tea.data()["fragment"], 3);

  struct Refused {
    const char* product;
    const char* why;
  };
  // The order matters: set_tea is refused because it was bought just above, and set_letters
  // because 150 rubies are left by then. ruby_s exists but is sold through the store, so this
  // endpoint treats it like an unknown product.
  for (const Refused& r : std::vector<Refused>{{"set_tea", "already own"},
                                               {"set_stars", "locked"},
                                               {"set_letters", "enough rubies"},
                                               {"ruby_s", "not on sale"},
                                               {"no_such_thing", "not on sale"}}) {
    hltest::Answer got = api_.Post("api/shop/buy.json", {{"product_id", r.product}}, account_.social_id);
    EXPECT_NE(got.msg().find(r.why), std::string::npos) << r.product << ": " << got.body;
  }
  json after = Player(account_);
  EXPECT_EQ(after["paid_currency"], 150) << "refused purchases take nothing";
  hltest::Answer list = api_.Get("api/shop/list.json", account_.social_id);
  EXPECT_EQ(list.data()["shops"][0]["products"][0]["have_cnt"], 1);
  EXPECT_EQ(list.data()["shops"][0]["products"][0]["sale_text"], "Sold out");

  // The ticket purchase of the ticket popup is the same endpoint and still works.
  hltest::Answer tickets = api_.Post("api/shop/buy.json", {{"product_id", "ticket"}, {"amount", "1"}}, account_.social_id);
  ASSERT_TRUE(tickets.ok()) << tickets.body;
  // One ticket costs 100 rubies, taken from the 150 paid ones since no free ones are left.
  EXPECT_EQ(tickets.data()["paid_currency"], 50);
}

TEST_F(PaymentsTest, AStorePurchaseIsCreditedOnceAsPaidRubies) {
  json before = Player(account_);
  // The id has to be issued before the receipt is made, because the receipt's signed payload
  // contains it.
  std::string id = PaymentId("ruby_s", account_);
  std::string receipt = Receipt(store_, "T-1", "heartline.ruby.60", PayloadOf(id, account_));
  hltest::Answer first = Callback(id, receipt, account_);
  ASSERT_TRUE(first.ok()) << first.body;
  EXPECT_EQ(first.data()["paid_currency"], before["paid_currency"].get<int>() + 60);
  EXPECT_EQ(first.data()["free_currency"], before["free_currency"]);
  // The answer was lost and the same receipt comes again: the same player, nothing more.
  hltest::Answer again = Callback(id, receipt, account_);
  // The repeat must be answered as a success and not as an error, so that a client which missed
  // the first answer can finish its purchase.
  ASSERT_TRUE(again.ok()) << again.body;
  EXPECT_EQ(again.data()["paid_currency"], first.data()["paid_currency"]);
  // The server's list of credits is checked besides the balance: one entry, under this payment id
  // and transaction.
  json credits = Credits(server_);
  ASSERT_EQ(credits.size(), 1u);
  EXPECT_EQ(credits[0]["payment_id"], id);
  EXPECT_EQ(credits[0]["transaction_id"], "T-1");
}

TEST_F(PaymentsTest, ForgedReceiptsCreditNothingAndSaySo) {
  Account other = hltest::NewAccount(api_);
  // One real purchase comes first, to give the cases below a payment id and a transaction that are
  // already used. The id in mine stays open through all refusals.
  std::string spent = PaymentId("ruby_s", account_);
  ASSERT_TRUE(Callback(spent, Receipt(store_, "T-spent", "heartline.ruby.60", PayloadOf(spent, account_)), account_).ok());
  std::string mine = PaymentId("ruby_s", account_);
  std::string theirs = PaymentId("ruby_s", other);
  std::string good = Receipt(store_, "T-good", "heartline.ruby.60", PayloadOf(mine, account_));
  json signedOther = json::parse(good);
  // The receipt's "json" field is itself a string, and the signature covers exactly that text.
  // Only the outer object is parsed, so the product code is the one thing that changes:
  // heartline.ruby.60 becomes heartline.ruby.1150.
  std::string tampered = signedOther["json"].get<std::string>();
  tampered.replace(tampered.find("ruby.60"), 7, "ruby.1150");
  signedOther["json"] = tampered;  // another product under the old signature

  // The default status is never used: says comes after it, so each row has to spell the status
  // out.
  struct Case {
    const char* what;
    std::string paymentId, receipt, status = "2";
    const char* says;
  };
  // The T-x receipts are properly signed and carry new transaction ids, so neither the signature
  // nor a reused transaction can be what refuses them. The reused receipt is a newly signed text
  // with an open payment id; only its transaction T-spent has been used.
  const std::vector<Case> cases = {
      {"bad signature", mine, signedOther.dump(), "2", "could not be verified"},
      {"no signature", mine, json{{"json", json::parse(good)["json"]}}.dump(), "2", "could not be verified"},
      {"not a receipt", mine, "{receipt}", "2", "could not be verified"},
      {"another player's payment id", theirs, Receipt(store_, "T-x1", "heartline.ruby.60", PayloadOf(theirs, other)), "2",
       "another account"},
      {"a reused payment id", spent, Receipt(store_, "T-x2", "heartline.ruby.60", PayloadOf(spent, account_)), "2",
       "already been credited"},
      {"a reused receipt", mine, Receipt(store_, "T-spent", "heartline.ruby.60", PayloadOf(mine, account_)), "2",
       "already been used"},
      {"another product", mine, Receipt(store_, "T-x3", "heartline.ruby.1150", PayloadOf(mine, account_)), "2",
       "another product"},
      {"another purchase's payload", mine, Receipt(store_, "T-x4", "heartline.ruby.60", PayloadOf(spent, account_)), "2",
       "does not belong"},
      {"an unknown payment id", "f00d", Receipt(store_, "T-x5", "heartline.ruby.60", "f00d"), "2", "Unknown purchase"},
      {"a status other than paid", mine, good, "1", "Unknown purchase status"},
  };
  // Read after the real purchase, so its 60 rubies are already in the balance that must not move.
  json before = Player(account_);
  for (const Case& c : cases) {
    hltest::Answer got = Callback(c.paymentId, c.receipt, account_, c.status);
    EXPECT_FALSE(got.ok()) << c.what;
    EXPECT_NE(got.msg().find(c.says), std::string::npos) << c.what << ": " << got.body;
    EXPECT_NE(got.msg().find("Nothing was credited"), std::string::npos) << c.what << ": " << got.body;
  }
  json after = Player(account_);
  EXPECT_EQ(after["paid_currency"], before["paid_currency"]);
  EXPECT_EQ(after["free_currency"], before["free_currency"]);
  // The list covers the whole server, so a credit that went to the other player by mistake would
  // show here too.
  EXPECT_EQ(Credits(server_).size(), 1u) << "only the first, real purchase";
  // The good receipt still works afterwards.
  EXPECT_TRUE(Callback(mine, good, account_).ok());
}

TEST_F(PaymentsTest, KeptPacksAreRestoredOncePerStoreTransaction) {
  // The payload belongs to no purchase on purpose: a restore has to work from the store's
  // transaction alone, without a payment id.
  std::string kept = Receipt(store_, "T-kept", "heartline.pack.starter", "whatever");
  json before = Player(account_);
  hltest::Answer first = api_.Post("api/payment/restore.json", {{"receipt", kept}}, account_.social_id);
  ASSERT_TRUE(first.ok()) << first.body;
  EXPECT_EQ(first.data()["paid_currency"], before["paid_currency"].get<int>() + 500);
  // The second restore of T-kept succeeds, but the balance stays at the 500 added by the first.
  hltest::Answer again = api_.Post("api/payment/restore.json", {{"receipt", kept}}, account_.social_id);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.data()["paid_currency"], first.data()["paid_currency"]);
  // The signature is good here, so it is the kind of product that gets refused.
  hltest::Answer consumable = api_.Post("api/payment/restore.json",
                                        {{"receipt", Receipt(store_, "T-c", "heartline.ruby.60", "x")}}, account_.social_id);
  EXPECT_NE(consumable.msg().find("Only kept packs"), std::string::npos) << consumable.body;
  // A restored pack counts as owned, so no new payment id is issued for it.
  EXPECT_NE(api_.Post("api/payment/buy.json", {{"currency_id", "starter"}}, account_.social_id).msg().find("already own"),
            std::string::npos);
}

TEST_F(PaymentsTest, MonthlyPackGivesFreeRubiesEachDayForItsDays) {
  // Both balances start at zero, so the figures below are exactly what the pack gave.
  api_.Control("_player", {{"player_id", account_.player_id}, {"free_currency", 0}, {"paid_currency", 0}});
  std::string id = PaymentId("monthly", account_);
  hltest::Answer bought = Callback(id, Receipt(store_, "T-m", "heartline.pack.monthly", PayloadOf(id, account_)), account_);
  ASSERT_TRUE(bought.ok()) << bought.body;
  EXPECT_EQ(bought.data()["paid_currency"], 300);
  EXPECT_EQ(bought.data()["free_currency"], 50) << "the first day's rubies at once";
  struct Step {
    int64_t advanceDays;
    int free;
    const char* saleText;
  };
  // Each advance adds to the earlier ones, so the steps fall on days 0, 1, 6, 36 and 46. Day 6 is
  // the seventh day, 7 x 50 = 350, including days on which nobody asked. Day 36 lies past the end,
  // so the total stops at 30 x 50 = 1500 and the days left disappear.
  for (const Step& s : std::vector<Step>{{0, 50, "30 days left"}, {1, 100, "29 days left"}, {5, 350, "24 days left"},
                                         {30, 1500, ""}, {10, 1500, ""}}) {
    api_.Control("_clock", {{"advance", s.advanceDays * kDay}});
    hltest::Answer list = api_.Get("api/shop/list.json", account_.social_id);
    ASSERT_TRUE(list.ok());
    EXPECT_EQ(Player(account_)["free_currency"], s.free) << "after " << s.advanceDays << " more days";
    EXPECT_EQ(list.data()["shops"][1]["products"][3]["sale_text"], s.saleText);
  }
}

// The server stops at a random one of its three failure points while a receipt is posted; the
// receipt is posted again, as the game does at its next connection: one credit, always.
TEST_F(PaymentsTest, ServerKilledOrAnswerLostAroundTheCreditStillCreditsOnce) {
  const char* kPoints[] = {"before_commit", "after_credit", "drop"};
  // The fixed seed draws the same points in each run, so a failing round can be repeated.
  std::mt19937 random(20261225);
  int expectedPaid = Player(account_)["paid_currency"];
  std::string data = server_.data_dir();
  // The fixture's server is stopped before another one opens the same data folder, which already
  // holds the account.
  server_.Stop();
  auto server = std::make_unique<ServerProcess>(std::vector<std::string>{"--faults"}, data);
  for (int round = 0; round < 6; ++round) {
    // Made anew each round, since the server it talks to may have been replaced in the round
    // before.
    Api api(*server);
    const char* point = kPoints[random() % 3];
    SCOPED_TRACE(std::string("round ") + std::to_string(round) + ", " + point);
    hltest::Answer issued = api.Post("api/payment/buy.json", {{"currency_id", "ruby_m"}}, account_.social_id);
    ASSERT_TRUE(issued.ok()) << issued.body;
    std::string id = issued.data()["payment_id"];
    std::string receipt = Receipt(store_, "T-k" + std::to_string(round), "heartline.ruby.330", PayloadOf(id, account_));
    // Armed only after the payment id is issued, so that the failure meets the callback and not
    // the buy request.
    api.Control("_payment_faults", {{"point", point}});
    hltest::Answer lost = api.Post("api/payment/callback.json", {{"status", "2"}, {"paymentId", id}, {"receipt", receipt}},
                                   account_.social_id);
    EXPECT_FALSE(lost.ok()) << "the client never hears the answer";
    // After "drop" the server is still running and takes the resend itself. In the other cases the
    // old process is stopped explicitly, because the assignment would start the new one before
    // destroying the old.
    if (std::string(point) != "drop") {
      server->Stop();
      server = std::make_unique<ServerProcess>(std::vector<std::string>{"--faults"}, data);
    }
    Api again(*server);
    hltest::Answer resent = again.Post("api/payment/callback.json",
                                       {{"status", "2"}, {"paymentId", id}, {"receipt", receipt}}, account_.social_id);
    ASSERT_TRUE(resent.ok()) << resent.body;
    // The total runs across the rounds, 330 for each, so a credit doubled or lost in an earlier
    // round would show as well.
    expectedPaid += 330;
    EXPECT_EQ(resent.data()["paid_currency"], expectedPaid);
    json credits = Credits(*server);
    int mine = 0;
    // Each comparison adds 0 or 1, which counts the credits made for this round's payment id.
    for (const json& c : credits) mine += c["payment_id"] == id;
    EXPECT_EQ(mine, 1);
    EXPECT_EQ(credits.size(), static_cast<size_t>(round + 1));
  }
}

TEST_F(PaymentsTest, AttributionCollectorKeepsEventsInOrderAndOnlyAFingerprintOfTheKey) {
  const std::string key = "Wm3KpX7bLq2NvR8dHt4ZcJ";
  auto client = server_.Client();
  httplib::Headers headers = {{"Authentication", key}};
  // The values are sent as a list of pairs and not as an object, so their order can be checked by
  // index below.
  httplib::Params form = {{"app_id", "1000000001"},
                          {"event", "af_purchase"},
                          {"values", R"([["af_currency","JPY"],["af_revenue","120"],["af_quantity","1"],["af_content_type","Consumable"]])"}};
  auto ok = client.Post("/attribution/v1/events", headers, form);
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->status, 200) << ok->body;
  auto refused = client.Post("/attribution/v1/events", httplib::Headers{{"Authentication", "short"}}, form);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
  json events = ControlGet(server_, "/_attribution")["events"];
  // One event also shows that the request refused with 401 left nothing behind, though its form
  // was the same.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["event"], "af_purchase");
  EXPECT_EQ(events[0]["values"][0][0], "af_currency");
  EXPECT_EQ(events[0]["values"][3][1], "Consumable");
  EXPECT_EQ(events[0]["key_fingerprint"].get<std::string>().size(), 12u);
  // Searches the whole dump and not just the fingerprint field, so the key would be found wherever
  // an event held it.
  EXPECT_EQ(events.dump().find(key), std::string::npos) << "the key itself is kept nowhere";
}

}  // namespace
}  // namespace hl::shoptest
