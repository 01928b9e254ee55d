/*
 * Follows an account from one device to another by means of a code. A device that holds the
 * account asks `token.json` for a code, and a device without an identity posts it to
 * `takeover.json`, which answers with a new social id for the same player. The tests cover the
 * whole exchange, how a typed code is read, replacement by a newer code, expiry and refusal. They
 * tell results apart by the answer's `act` value, its message and whether it carries data.
 */
#include <gtest/gtest.h>

#include "support/ServerProcess.h"

namespace hltest {
namespace {

constexpr int64_t kWeek = 7 * 24 * 60 * 60;

constexpr int64_t kStart = 1900000000;

// The clock stands still at kStart unless a test moves it.
class TransferTest : public ::testing::Test {
 protected:
  void SetUp() override { api_.Control("_clock", {{"set", kStart}}); }
  // Sends a clock command with no fields, which reads the time without moving it.
  int64_t Now() { return api_.Control("_clock", json::object())["now"]; }

  ServerProcess server_;
  Api api_{server_};
};

TEST_F(TransferTest, CodeMovesTheAccountAndRetiresTheOldIdentity) {
  Account old_device = NewAccount(api_);
  int64_t now = Now();
  Answer token = api_.Get("api/player/token.json", old_device.social_id);
  ASSERT_TRUE(token.ok()) << token.body;
  std::string code = token.data()["token"];
  EXPECT_GE(code.size(), 8u);
  // `period` is a point in time, not a duration: the moment of issue plus 604800 s.
  EXPECT_EQ(token.data()["period"].get<int64_t>(), now + kWeek);

  // The new device has no identity yet.
  Answer takeover = api_.Post("api/player/takeover.json", {{"token", code}});
  ASSERT_TRUE(takeover.ok()) << takeover.body;
  std::string new_id = takeover.data()["social_id"];
  EXPECT_NE(new_id, old_device.social_id);
  EXPECT_EQ(takeover.data()["player"]["player_id"], old_device.player_id);

  Answer on_new = api_.Get("api/mypage/init.json", new_id);
  ASSERT_TRUE(on_new.ok());
  EXPECT_EQ(on_new.data()["player"]["player_id"], old_device.player_id);

  Answer on_old = api_.Get("api/mypage/init.json", old_device.social_id);
  EXPECT_EQ(on_old.act(), 4) << on_old.body;  // data_transferred
  EXPECT_FALSE(on_old.msg().empty());
  EXPECT_FALSE(on_old.envelope.contains("data"));

  // A code works once.
  Answer again = api_.Post("api/player/takeover.json", {{"token", code}});
  EXPECT_EQ(again.act(), 1);
  EXPECT_FALSE(again.msg().empty());
}

TEST_F(TransferTest, CodeIsReadForgivinglyAsTyped) {
  Account account = NewAccount(api_);
  std::string code = api_.Get("api/player/token.json", account.social_id).data()["token"];
  // A code ABCDEFGH would be typed as " abcd efgh " once the loop below has lowered it.
  // `substr(4)` throws if the code has fewer than four characters.
  std::string typed = " " + code.substr(0, 4) + " " + code.substr(4) + " ";
  // The cast to unsigned char is needed because `tolower` is undefined for negative values other
  // than EOF.
  for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_TRUE(api_.Post("api/player/takeover.json", {{"token", typed}}).ok());
}

TEST_F(TransferTest, ANewCodeReplacesTheEarlierOne) {
  Account account = NewAccount(api_);
  std::string first = api_.Get("api/player/token.json", account.social_id).data()["token"];
  std::string second = api_.Get("api/player/token.json", account.social_id).data()["token"];
  EXPECT_NE(first, second);
  // The clock has not moved, so the first code is refused because it was replaced, not because it
  // ran out.
  EXPECT_EQ(api_.Post("api/player/takeover.json", {{"token", first}}).act(), 1);
  EXPECT_TRUE(api_.Post("api/player/takeover.json", {{"token", second}}).ok());
}

TEST_F(TransferTest, CodeExpiresAtItsPeriod) {
  Account account = NewAccount(api_);
  Answer token = api_.Get("api/player/token.json", account.social_id);
  int64_t period = token.data()["period"];
  // With the clock still at kStart this advances 604801 s, one second past `period`.
  api_.Control("_clock", {{"advance", period - Now() + 1}});
  Answer late = api_.Post("api/player/takeover.json", {{"token", token.data()["token"]}});
  EXPECT_EQ(late.act(), 1);
  EXPECT_NE(late.msg().find("expired"), std::string::npos) << late.msg();
  // The old device keeps its account.
  EXPECT_TRUE(api_.Get("api/mypage/init.json", account.social_id).ok());
}

TEST_F(TransferTest, CodeIsStillGoodAtTheLastSecond) {
  Account account = NewAccount(api_);
  Answer token = api_.Get("api/player/token.json", account.social_id);
  int64_t period = token.data()["period"];
  // Lands exactly on `period`, so together with the test above this fixes the limit as inclusive:
  // valid at `period`, expired at `period` + 1.
  api_.Control("_clock", {{"advance", period - Now()}});
  EXPECT_TRUE(api_.Post("api/player/takeover.json", {{"token", token.data()["token"]}}).ok());
}

TEST_F(TransferTest, WrongOrMissingCodesAreRefused) {
  // The account has asked for no code, so nothing posted below can match one of its own.
  NewAccount(api_);
  // An empty code, a plausible one that was not issued, one with quotes in it and one of 5000
  // characters must all get the same ordinary refusal.
  for (const std::string& code : {std::string(""), std::string("AAAAAAAAAA"),
                                  std::string("' OR '1'='1"), std::string(5000, 'A')}) {
    Answer answer = api_.Post("api/player/takeover.json", {{"token", code}});
    EXPECT_EQ(answer.act(), 1) << code.substr(0, 20);
    EXPECT_FALSE(answer.msg().empty());
    EXPECT_FALSE(answer.envelope.contains("data"));
  }
  // Here the `token` field is absent altogether, unlike the empty string in the loop.
  EXPECT_EQ(api_.Post("api/player/takeover.json", {}).act(), 1);
}

}  // namespace
}  // namespace hltest
