// An operation sent again under the same request id (its answer was lost and the player pressed
// retry) is answered with its first answer and done once; without an id, or under another, it is
// done again; a refused one keeps nothing, so its repeat runs.
#include <gtest/gtest.h>

#include "support/ServerProcess.h"

namespace hltest {
namespace {

class RequestAnswersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    account_ = NewAccount(api_);
    api_.Control("_player", {{"player_id", account_.player_id}, {"fragment", 100}});
  }
  // One exchange of 10 fragments for a story ticket, under `id` ("" sends no id).
  Answer Exchange(const std::string& id) {
    httplib::Headers headers = {{"PLATFORM", "1"}, {"VERSION", "1"}, {"SOCIALID", account_.social_id}};
    if (!id.empty()) headers.emplace("REQUESTID", id);
    httplib::Params form = {{"exchange_bonus_id", "101"}, {"exchange_quantity", "1"}};
    auto result = server_.Client().Post("/api/exchange/buy.json", headers, form);
    Answer answer;
    if (!result) return answer;
    answer.status = result->status;
    answer.body = result->body;
    answer.envelope = json::parse(result->body, nullptr, false);
    return answer;
  }
  json Player() { return api_.Get("api/mypage/init.json", account_.social_id).data()["player"]; }

  ServerProcess server_;
  Api api_{server_};
  Account account_;
};

TEST_F(RequestAnswersTest, ARepeatUnderTheSameIdIsAnsweredOnceDone) {
  struct Case {
    const char* what;
    std::string first, second;
    int tickets;  // story tickets after both
  };
  const Case cases[] = {
      {"the same id", "a1b2c3d4e5f60718", "a1b2c3d4e5f60718", 1},
      {"another id", "a1b2c3d4e5f60718", "0f1e2d3c4b5a6978", 2},
      {"no id", "", "", 2},
      {"not an id (too short, a stray character)", "abc", "abc", 2},
      {"not an id (a stray character)", "a1b2c3d4/5f60718", "a1b2c3d4/5f60718", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    account_ = NewAccount(api_);
    api_.Control("_player", {{"player_id", account_.player_id}, {"fragment", 100}});
    Answer first = Exchange(c.first);
    Answer second = Exchange(c.second);
    ASSERT_TRUE(first.ok()) << first.body;
    ASSERT_TRUE(second.ok()) << second.body;
    if (c.tickets == 1) {
      EXPECT_EQ(second.body, first.body) << "the first answer, as it was";
    }
    EXPECT_EQ(Player()["add_ticket"], c.tickets);
    EXPECT_EQ(Player()["fragment"], 100 - 10 * c.tickets);
  }
}

TEST_F(RequestAnswersTest, ARefusedOperationKeepsNothingAndItsRepeatRuns) {
  api_.Control("_player", {{"player_id", account_.player_id}, {"fragment", 5}});
  Answer refused = Exchange("a1b2c3d4e5f60718");
  EXPECT_FALSE(refused.msg().empty()) << refused.body;
  api_.Control("_player", {{"player_id", account_.player_id}, {"fragment", 10}});
  Answer again = Exchange("a1b2c3d4e5f60718");
  EXPECT_TRUE(again.ok()) << again.body;
  EXPECT_EQ(Player()["add_ticket"], 1);
  EXPECT_EQ(Player()["fragment"], 0);
}

// Another player's id is not this player's: each is answered for itself.
TEST_F(RequestAnswersTest, IdsBelongToTheirPlayer) {
  ASSERT_TRUE(Exchange("a1b2c3d4e5f60718").ok());
  Account first = account_;
  account_ = NewAccount(api_);
  api_.Control("_player", {{"player_id", account_.player_id}, {"fragment", 100}});
  Answer other = Exchange("a1b2c3d4e5f60718");
  ASSERT_TRUE(other.ok()) << other.body;
  EXPECT_EQ(Player()["add_ticket"], 1);
  EXPECT_EQ(other.data()["player_id"], account_.player_id);
}

}  // namespace
}  // namespace hltest
