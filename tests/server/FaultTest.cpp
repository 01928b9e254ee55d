/*
 * Makes the development server fail on purpose and checks what a client then sees. A test posts
 * rules to /_faults; a request that fits a rule gets its failure, and a rule that has failed its
 * count of requests is dropped. Rules are tried in the order they were posted, and one that does
 * not fit, or is not yet due, leaves the request to the next. Most tests therefore post a rule,
 * make the failing request with Home, and call Home again to see the server recovered. The last
 * test starts a server without the switch, where none of the controls exist.
 */
#include <gtest/gtest.h>

#include <future>

#include "support/ServerProcess.h"

namespace hltest {
namespace {

class FaultTest : public ::testing::Test {
 protected:
  // Without "count" a rule fails one request; without "path" it fits any API path.
  void Fault(const json& rule) { api_.Control("_faults", rule); }
  Answer Home() { return api_.Get("api/mypage/init.json", account_.social_id); }
  // Spent rules leave this list, so an empty one means that each rule posted has been used up.
  json Rules() { return json::parse(server_.Client().Get("/_faults")->body)["rules"]; }

  void SetUp() override { account_ = NewAccount(api_); }

  // The stall lasts 30 seconds so that the client in the stall test gives up long before the
  // server would let go.
  ServerProcess server_{{"--faults", "--stall-seconds", "30"}};
  Api api_{server_};
  Account account_;
};

TEST_F(FaultTest, Http500CarriesAValidEnvelopeButIsAFailureStatus) {
  Fault({{"kind", "http500"}, {"path", "api/mypage/init.json"}});
  Answer answer = Home();
  EXPECT_EQ(answer.status, 500);
  // The body still parses as an envelope, so only the status tells a client of the failure.
  EXPECT_TRUE(answer.envelope.is_object()) << answer.body;
  EXPECT_TRUE(Home().ok());  // one request only
}

TEST_F(FaultTest, DropClosesTheConnectionWithoutAnAnswer) {
  Fault({{"kind", "drop"}});
  // Uses the bare HTTP client, whose result is empty when no response came, and so has to send the
  // account's SOCIALID header itself.
  auto result = server_.Client().Get("/api/mypage/init.json",
                                     {{"SOCIALID", account_.social_id}});
  EXPECT_FALSE(result);
  EXPECT_TRUE(Home().ok());
}

TEST_F(FaultTest, StallHoldsOnlyItsOwnRequest) {
  Fault({{"kind", "stall"}, {"path", "api/mypage/init.json"}});
  // launch::async is needed: a deferred task would not run before get(), and the wait below for
  // the rule to be taken would never end.
  auto stalled = std::async(std::launch::async, [this] {
    return static_cast<bool>(server_.Client(500).Get("/api/mypage/init.json",
                                                     {{"SOCIALID", account_.social_id}}));
  });
  // Once the stalled request has taken its rule, the server goes on answering others.
  while (!Rules().empty()) {
  }
  EXPECT_TRUE(api_.Get("api/resource/init.json").ok());
  // The same path as the stalled request, which is still being held; it passes because the rule is
  // already spent.
  EXPECT_TRUE(Home().ok());
  EXPECT_FALSE(stalled.get());  // gave up without an answer
  EXPECT_TRUE(Home().ok());
}

TEST_F(FaultTest, NotJsonAndEmptyBodies) {
  // Both rules fit the same path, so the first request takes the one posted first and the second
  // takes the other.
  Fault({{"kind", "not_json"}, {"path", "api/mypage/init.json"}});
  Fault({{"kind", "empty"}, {"path", "api/mypage/init.json"}});
  Answer not_json = Home();
  EXPECT_EQ(not_json.status, 200);
  EXPECT_TRUE(not_json.envelope.is_null()) << not_json.body;
  EXPECT_FALSE(not_json.body.empty());
  Answer empty = Home();
  EXPECT_EQ(empty.status, 200);
  EXPECT_TRUE(empty.body.empty());
  EXPECT_TRUE(Home().ok());
}

TEST_F(FaultTest, EnvelopeCarriesEachAct) {
  // 42 is there to show that any number is passed on as given. Each pass posts a rule for one
  // request and Home uses it up, so no rule reaches the next pass.
  for (int act : {1, 2, 3, 4, 99, 42}) {
    std::string msg = "message " + std::to_string(act);
    Fault({{"kind", "envelope"}, {"path", "api/mypage/init.json"}, {"act", act}, {"msg", msg}});
    Answer answer = Home();
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.act(), act);
    EXPECT_EQ(answer.msg(), msg);
  }
  Fault({{"kind", "envelope"}});  // no message given: still a failure
  EXPECT_FALSE(Home().msg().empty());
}

TEST_F(FaultTest, RulesCountPathsAndOrder) {
  // The leading slash makes no difference to the match. The resource request skips this rule and
  // spends the pathless one, so both Home calls are left to this rule's count of 2.
  Fault({{"kind", "envelope"}, {"path", "/api/mypage/init.json"}, {"count", 2}, {"act", 2}});
  Fault({{"kind", "envelope"}, {"act", 3}});
  EXPECT_TRUE(api_.Get("api/resource/init.json").act() == 3);  // only the pathless rule fits
  EXPECT_EQ(Home().act(), 2);
  EXPECT_EQ(Home().act(), 2);
  EXPECT_TRUE(Home().ok());
  EXPECT_TRUE(api_.Get("api/resource/init.json").ok());

  Fault({{"kind", "envelope"}, {"count", 5}});
  // Clears the rule with its count unspent. The DELETE gets through although the rule names no
  // path, so control requests are not failed themselves.
  server_.Client().Delete("/_faults");
  EXPECT_TRUE(Home().ok());
}

// Each third request of the path fails, three times in all; other paths pass without counting.
TEST_F(FaultTest, EverySpreadsARulesFailuresOverItsRequests) {
  Fault({{"kind", "http500"}, {"path", "api/mypage/init.json"}, {"every", 3}, {"count", 3}});
  std::string seen;
  for (int i = 0; i < 12; ++i) {
    EXPECT_TRUE(api_.Get("api/resource/init.json").ok());
    seen += Home().status == 500 ? 'x' : '.';
  }
  // Requests 3, 6 and 9 fail. The twelfth would be due again, but the count of 3 is spent.
  EXPECT_EQ(seen, "..x..x..x...");
}

// A request the first rule lets pass is the next rule's to take.
TEST_F(FaultTest, ARuleWaitingItsTurnHandsTheRequestOn) {
  Fault({{"kind", "envelope"}, {"every", 2}, {"act", 2}});
  Fault({{"kind", "envelope"}, {"act", 3}});
  // The first request counts as number one for the "every 2" rule, which lets it go to the second
  // rule. The next is its number two and fails with act 2; then both are spent.
  EXPECT_EQ(Home().act(), 3);
  EXPECT_EQ(Home().act(), 2);
  EXPECT_TRUE(Home().ok());
}

// "lost": the server acts, the answer never arrives; the same purchase again sees it was made.
TEST_F(FaultTest, LostAnswersAfterTheServerActed) {
  ASSERT_EQ(api_.Control("_player", {{"player_id", account_.player_id}, {"free_currency", 1000}}).value("error", ""), "");
  Fault({{"kind", "lost"}, {"path", "api/shop/buy.json"}});
  Answer lost = api_.Post("api/shop/buy.json", {{"product_id", "ticket"}, {"amount", "1"}}, account_.social_id);
  // Status 0 stands for no response at all, yet the ticket is on the account.
  EXPECT_EQ(lost.status, 0) << lost.body;
  EXPECT_EQ(Home().data()["player"]["add_ticket"], 1);
  EXPECT_TRUE(Rules().empty());
}

TEST_F(FaultTest, ContentDownloadsCanFailToo) {
  Fault({{"kind", "drop"}, {"path", "webview/pages/faq.html"}});
  EXPECT_FALSE(server_.Client().Get("/webview/pages/faq.html"));
  auto again = server_.Client().Get("/webview/pages/faq.html");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->status, 200);
}

TEST_F(FaultTest, FaultyRequestsChangeNothing) {
  // The opposite of "lost": the request is failed before the purchase is made.
  Fault({{"kind", "http500"}, {"path", "api/shop/buy.json"}});
  Answer buy = api_.Post("api/shop/buy.json", {{"product_id", "ticket"}, {"amount", "1"}},
                         account_.social_id);
  EXPECT_EQ(buy.status, 500);
  EXPECT_EQ(Home().data()["player"]["add_ticket"], 0);
}

// A missing or unknown kind, a zero count or interval, a path or interval of the wrong type, and a
// body that is not JSON. Each is answered with 400 and leaves no rule behind.
TEST_F(FaultTest, BadRulesAreRefused) {
  for (const char* body : {"{}", R"({"kind":"meteor"})", R"({"kind":"drop","count":0})",
                           R"({"kind":"drop","path":5})", R"({"kind":"drop","every":0})",
                           R"({"kind":"drop","every":"2"})", "not json"}) {
    auto result = server_.Client().Post("/_faults", body, "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400) << body;
  }
  EXPECT_TRUE(Rules().empty());
}

TEST(FaultControlOff, ControlsDoNotExistWithoutTheSwitch) {
  // The empty argument list is written out because the default is not empty: LessonTest declares
  // its server without arguments and still uses /_clock.
  ServerProcess server{std::vector<std::string>{}};
  for (const char* path : {"/_faults", "/_clock", "/_player", "/_pages"}) {
    auto result = server.Client().Post(path, R"({"kind":"drop"})", "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 404) << path;
  }
  EXPECT_TRUE(Api(server).Get("api/resource/init.json").ok());
}

}  // namespace
}  // namespace hltest
