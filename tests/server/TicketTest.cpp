/*
 * Moves the server's clock and reads the player back to check how free tickets refill over time.
 * The fixture starts a server, pins its clock and creates one account; the tests then set ticket
 * counts through `_player`, shift time through `_clock` and compare what `api/mypage/init.json`
 * reports. Nothing here sleeps, so the exact second of each expected time can be checked.
 */
#include <gtest/gtest.h>

#include "support/ServerProcess.h"

namespace hltest {
namespace {

constexpr int64_t kStart = 1900000000;
constexpr int64_t kPeriod = 30 * 60;

class TicketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    api_.Control("_clock", {{"set", kStart}});
    account_ = NewAccount(api_);
  }
  json Player() { return api_.Get("api/mypage/init.json", account_.social_id).data()["player"]; }

  // Declared before `api_`, which is built from it: members are constructed in this order and
  // destroyed in reverse.
  ServerProcess server_;
  Api api_{server_};
  Account account_;
};

// One ticket every 30 minutes up to five; the gauge is emptied to `start` at kStart.
TEST_F(TicketTest, RecoveryArithmetic) {
  struct Case {
    int start;
    int64_t elapsed;
    int free;
    int64_t next;  // 0: nothing recovering
    int64_t full;
  };
  // For example, 2 tickets after 2 * 1800 + 5 = 3605 s gives 2 + 2 = 4. The odd 5 s count towards
  // the fifth, due 5400 s after kStart, which is also when the gauge is full.
  const std::vector<Case> cases = {
      {2, 0, 2, kStart + kPeriod, kStart + 3 * kPeriod},
      {2, kPeriod - 1, 2, kStart + kPeriod, kStart + 3 * kPeriod},
      {2, kPeriod, 3, kStart + 2 * kPeriod, kStart + 3 * kPeriod},
      {2, 2 * kPeriod + 5, 4, kStart + 3 * kPeriod, kStart + 3 * kPeriod},
      {2, 3 * kPeriod - 1, 4, kStart + 3 * kPeriod, kStart + 3 * kPeriod},
      {2, 3 * kPeriod, 5, 0, 0},
      {0, 100 * kPeriod, 5, 0, 0},
      {4, 10, 4, kStart + kPeriod, kStart + kPeriod},
  };
  for (const Case& c : cases) {
    api_.Control("_clock", {{"set", kStart}});
    // Passing through a full gauge first separates the cases: recovery is then expected to be
    // timed from the drop to `start` at kStart, not from an earlier case.
    api_.Control("_player", {{"player_id", account_.player_id}, {"free_ticket", 5}});
    api_.Control("_player", {{"player_id", account_.player_id}, {"free_ticket", c.start}});
    api_.Control("_clock", {{"advance", c.elapsed}});
    json player = Player();
    std::string at = std::to_string(c.start) + " after " + std::to_string(c.elapsed) + "s";
    EXPECT_EQ(player["free_ticket"], c.free) << at;
    EXPECT_EQ(player["recover_next"], c.next) << at;
    EXPECT_EQ(player["recover_time"], c.full) << at;
  }
}

TEST_F(TicketTest, RecoveryIsKeptAcrossReadsAndNeverRunsBackwards) {
  api_.Control("_player", {{"player_id", account_.player_id}, {"free_ticket", 1}});
  api_.Control("_clock", {{"advance", kPeriod + 10}});
  EXPECT_EQ(Player()["free_ticket"], 2);
  EXPECT_EQ(Player()["free_ticket"], 2);  // reading twice credits nothing twice
  // Together with the 10 s left over from the first advance this makes exactly one more period, so
  // the reads in between must not have discarded the remainder.
  api_.Control("_clock", {{"advance", kPeriod - 10}});
  EXPECT_EQ(Player()["free_ticket"], 3);
  api_.Control("_clock", {{"advance", -10 * kPeriod}});  // a clock set back takes nothing
  EXPECT_EQ(Player()["free_ticket"], 3);
}

TEST_F(TicketTest, ExtraTicketsNeitherRecoverNorFillTheGauge) {
  api_.Control("_player", {{"player_id", account_.player_id}, {"free_ticket", 3}, {"add_ticket", 4}});
  api_.Control("_clock", {{"advance", 10 * kPeriod}});
  json player = Player();
  EXPECT_EQ(player["free_ticket"], 5);
  EXPECT_EQ(player["add_ticket"], 4);
  EXPECT_EQ(player["recover_next"], 0);
}

}  // namespace
}  // namespace hltest
