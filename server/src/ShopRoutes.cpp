// The shop, store payments and the attribution endpoint of the development server.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "ApiError.h"
#include "Crypto.h"
#include "GameServer.h"
#include "ShopService.h"

#ifndef HL_STORE_PUBLIC_KEY
// Used only when the build does not define the key itself.
#define HL_STORE_PUBLIC_KEY ""
#endif

namespace hlserver {

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";

// Success carries act 0 and a data field; ErrorEnvelope has no data, and its act comes from the
// error.
Json Envelope(const Json& data) { return Json{{"msg", ""}, {"act", 0}, {"data", data}}; }
Json ErrorEnvelope(const std::string& msg, int act) { return Json{{"msg", msg}, {"act", act}}; }

// Where a payment request may be made to fail, for the tests of crediting exactly once:
// "before_commit" (the process dies with the credit written but not committed), "after_credit"
// (it dies with the credit committed, before answering), "drop" (the credit is committed and the
// answer never arrives).
struct PaymentFaults {
  // Separate from the server's mutex_. The payment callback takes this one while holding mutex_,
  // and the control route takes only this one, so the two are never locked in opposite orders.
  std::mutex mutex;
  std::string point;
  int count = 0;

  // Uses up one armed fault per match. With point "drop" and count 2, two callbacks lose their
  // answer and the third is answered normally; asking for another point leaves the count alone.
  bool Take(const std::string& at) {
    std::lock_guard lock(mutex);
    if (count <= 0 || point != at) return false;
    --count;
    return true;
  }
};

// One instance for the process, built on first use, shared by the payment callback and the route
// that arms faults.
PaymentFaults& Faults() {
  static PaymentFaults faults;
  return faults;
}

// _Exit runs no destructors or exit handlers, so an open transaction gets no chance to end in an
// orderly way, as in a real crash. The message is flushed first because _Exit need not do it. 137
// is 128 + 9, the status a shell reports for a killed process.
void Die(const char* point) {
  std::fprintf(stderr, "heartline-server: stopped on purpose (%s)\n", point);
  std::fflush(stderr);
  std::_Exit(137);
}

// Judges the form only: exactly 22 ASCII letters or digits. Spelled-out ranges keep the result
// independent of the locale.
bool AttributionKeyLooksRight(const std::string& key) {
  if (key.size() != 22) return false;
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

}  // namespace

void GameServer::AddShopRoutes() {
  // Must exist before a request arrives, since the handlers below reach it through this. Its
  // constructor creates the shop tables and throws on a malformed catalogue.
  shop_ = std::make_shared<ShopService>(db_, store_, options_.content_dir, HL_STORE_PUBLIC_KEY);
  // Probes for a single product id and only logs; the routes are registered either way.
  if (!shop_->Find("ruby_s") && options_.log) std::fprintf(stderr, "heartline-server: no shop catalogue\n");

  Api("api/shop/list.json", Access::kPlayer,
      [this](Call& call) { return shop_->List(call.player, call.now); });
  // First step of a store purchase: the id returned here is what the callback later needs,
  // together with the store's receipt. Restoring needs the receipt alone.
  Api("api/payment/buy.json", Access::kPlayer, [this](Call& call) {
    return shop_->IssuePayment(call.player, call.Text("currency_id"), call.now);
  });
  Api("api/payment/restore.json", Access::kPlayer, [this](Call& call) {
    return shop_->Restore(call.player, call.Text("receipt"), call.now);
  });

  // The receipt post has the shape of every API call, with the fault points above between its
  // steps.
  auto callback = [this](const httplib::Request& request, httplib::Response& response) {
    Json body;
    bool drop = false;
    // The lock and the transaction live inside the try block, so both have ended before the answer
    // is written or the connection is closed.
    try {
      std::lock_guard lock(mutex_);
      Transaction transaction(db_);
      Call call{request, clock_.Now(), BaseUrl(request), Player{}};
      call.player = RequirePlayer(request, call.now);
      // A refusal is thrown as ApiError, which skips both Save and Commit below.
      Json data = shop_->Callback(call.player, call.Text("status"), call.Text("paymentId"),
                                  call.Text("receipt"), call.now);
      // Callback changes the balance only in the Player object; without this Save the credit row
      // would be committed without the rubies.
      store_.Save(call.player);
      if (Faults().Take("before_commit")) Die("before_commit");
      transaction.Commit();
      if (Faults().Take("after_credit")) Die("after_credit");
      // Taken only after the commit, so a request that failed is always answered and does not use
      // up a "drop".
      drop = Faults().Take("drop");
      body = Envelope(data);
    } catch (const ApiError& error) {
      // The HTTP status is left alone here: a refusal is told through msg and act, while an
      // unexpected exception sets 500 and hides its details from the client.
      body = ErrorEnvelope(error.what(), error.act());
    } catch (const std::exception& error) {
      std::fprintf(stderr, "heartline-server: %s failed: %s\n", request.path.c_str(), error.what());
      response.status = 500;
      body = ErrorEnvelope("The server failed. Please try again.", kActError);
    }
    if (drop) {
      CloseUnanswered(request);
      return;
    }
    response.set_content(Dump(body), kJsonType);
  };
  // The same handler serves both methods.
  http_.Get("/api/payment/callback.json", callback);
  http_.Post("/api/payment/callback.json", callback);

  // The attribution service's collector: events of the game's purchases. Only a fingerprint of
  // the developer key is kept.
  db_.Exec(
      "CREATE TABLE IF NOT EXISTS attribution_events (id INTEGER PRIMARY KEY, received_at INTEGER"
      " NOT NULL, key_fingerprint TEXT NOT NULL, app_id TEXT NOT NULL, event TEXT NOT NULL,"
      " event_values TEXT NOT NULL)");
  http_.Post("/attribution/v1/events", [this](const httplib::Request& request,
                                                httplib::Response& response) {
    std::string key = request.get_header_value("Authentication");
    auto reply = [&response](int status, const char* error) {
      response.status = status;
      response.set_content(Dump(Json{{"error", error}}), kJsonType);
    };
    if (!AttributionKeyLooksRight(key)) return reply(401, "unknown developer key");
    std::string event = request.has_param("event") ? request.get_param_value("event") : "";
    // With exceptions turned off, missing or broken JSON becomes a discarded value, which fails
    // the is_array test below and gets a 400.
    Json values = Json::parse(request.has_param("values") ? request.get_param_value("values") : "",
                              nullptr, false);
    if (event.empty() || !values.is_array()) {
      return reply(400, "fields: event, values = [[key, text], ...]");
    }
    // All pairs are checked before the lock is taken and the row written, so one bad pair refuses
    // the whole event. An empty array passes.
    for (const Json& pair : values) {
      if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
        return reply(400, "values are [key, text] pairs");
      }
    }
    std::lock_guard lock(mutex_);
    Statement(db_.Handle(),
              "INSERT INTO attribution_events (received_at, key_fingerprint, app_id, event, event_values)"
              " VALUES (?1, ?2, ?3, ?4, ?5)")
        .Bind(1, clock_.Now())
        .Bind(2, Sha256Hex(key).substr(0, 12))
        .Bind(3, request.has_param("app_id") ? request.get_param_value("app_id") : std::string())
        .Bind(4, event)
        .Bind(5, Dump(values))
        .Run();
    response.set_content(Dump(Json{{"status", "ok"}}), kJsonType);
  });

  // The routes below exist only when the faults option is on.
  if (!options_.faults) return;
  auto json_reply = [](httplib::Response& response, const Json& body, int status = 200) {
    response.status = status;
    response.set_content(Dump(body), kJsonType);
  };
  http_.Get("/_payments", [this, json_reply](const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    Statement q(db_.Handle(), "SELECT COUNT(*) FROM payments");
    // COUNT(*) yields one row even for an empty table, so the result of Step needs no check.
    q.Step();
    json_reply(response, Json{{"issued", q.Int(0)}, {"credits", shop_->Credits()}});
  });
  http_.Post("/_payment_faults", [json_reply](const httplib::Request& request, httplib::Response& response) {
    Json body = Json::parse(request.body, nullptr, false);
    // A body that is not an object gives an empty point and so a 400. Past that check the body is
    // known to be an object, which the read of "count" relies on.
    std::string point = body.is_object() ? body.value("point", std::string()) : std::string();
    if (point != "before_commit" && point != "after_credit" && point != "drop" && point != "none") {
      return json_reply(response, Json{{"error", "point: before_commit, after_credit, drop or none"}}, 400);
    }
    std::lock_guard lock(Faults().mutex);
    Faults().point = point;
    // "none" disarms by setting the count to 0; otherwise a missing count means one fault.
    Faults().count = point == "none" ? 0 : body.value("count", 1);
    json_reply(response, Json{{"point", point}, {"count", Faults().count}});
  });
  http_.Get("/_attribution", [this, json_reply](const httplib::Request&, httplib::Response& response) {
    std::lock_guard lock(mutex_);
    Json events = Json::array();
    Statement q(db_.Handle(),
                "SELECT received_at, key_fingerprint, app_id, event, event_values FROM attribution_events"
                " ORDER BY id");
    while (q.Step()) {
      // The values were stored as JSON text, so they are parsed again to appear as an array and
      // not as a quoted string.
      events.push_back(Json{{"received_at", q.Int(0)}, {"key_fingerprint", q.Text(1)},
                            {"app_id", q.Text(2)}, {"event", q.Text(3)},
                            {"values", Json::parse(q.Text(4), nullptr, false)}});
    }
    json_reply(response, Json{{"events", events}});
  });
}

// Buys with rubies, unlike the payment routes; BuyItem refuses store products.
Json GameServer::BuyContent(Call& call) {
  return shop_->BuyItem(call.player, call.Text("product_id"), call.now);
}

}  // namespace hlserver
