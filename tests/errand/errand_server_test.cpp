// The development server's errands through the API as the game calls it: the slots, tickets and
// rubies a start takes, the countdown on the server's clock, rewards paid once, slots bought.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ServerProcess.h"

namespace hltest {
namespace {

// Each test gets its own server process and a new account, then talks to it over the API and moves
// its clock through the _clock control. The helpers read home afresh on every call, so a check
// after a start, finish or purchase sees what the server has stored and not just what it answered.
// Tests that need a certain balance set it first through _player. Refusals are told apart by their
// message, and most are followed by a check that nothing was taken.
constexpr int64_t kStart = 1900000000;
// The demo content (server/content/errand.json).
constexpr int kMarket = 1;          // 900 s, free: 200 gold, half the time 5 fragments
constexpr int kMarketSeconds = 900;
constexpr int kFestival = 3;        // 3600 s, 30 rubies
constexpr int kWelcomeTickets = 3;
constexpr int kSlotPrice = 200;

class ErrandServerTest : public ::testing::Test {
 protected:
  // The clock is set before the account is made, so both the account and its first errand begin at
  // kStart.
  void SetUp() override {
    api_.Control("_clock", {{"set", kStart}});
    account_ = NewAccount(api_);
  }
  Answer Home() const { return api_.Get("api/mypage/init.json", account_.social_id); }
  json Player() const { return Home().data()["player"]; }
  // Searches by slot number, not by position. A number that is not found gives a null json, not a
  // failure at this point.
  json Slot(int slot_no) const {
    Answer home = Home();
    for (const json& slot : home.data()["errand_slots"]["details"])
      if (slot["slot_no"] == slot_no) return slot;
    return json();
  }
  // Takes text so that a test can send values that are not numbers, such as "1x"; the overload
  // below serves the ordinary calls.
  Answer Start(const std::string& slot, const std::string& place) const {
    return api_.Post("api/errand/start.json", {{"slot_no", slot}, {"errand_id", place}}, account_.social_id);
  }
  Answer Start(int slot, int place) const { return Start(std::to_string(slot), std::to_string(place)); }
  Answer Finish(int slot) const {
    return api_.Post("api/errand/finish.json", {{"slot_no", std::to_string(slot)}}, account_.social_id);
  }
  // Changes the stored player directly, adding the id of the current account to the given fields.
  void Set(const json& fields) const {
    json body = fields;
    body["player_id"] = account_.player_id;
    api_.Control("_player", body);
  }

  // The order matters: api_ is built from server_, so the server has to be declared first and is
  // destroyed last.
  ServerProcess server_;
  Api api_{server_};
  Account account_;
};

TEST_F(ErrandServerTest, HomeCarriesOneSlotPerCharacterWithTheLastOneLocked) {
  json slots = Home().data()["errand_slots"];
  ASSERT_EQ(slots["details"].size(), 3u);
  EXPECT_EQ(slots["max"], 3);
  EXPECT_EQ(slots["have"], 2);
  std::vector<bool> locks;
  for (const json& slot : slots["details"]) {
    locks.push_back(slot["is_lock"]);
    EXPECT_FALSE(slot["status"]["is_running"]);
    EXPECT_FALSE(slot["filename"].get<std::string>().empty());
    EXPECT_FALSE(slot["animation_filename"].get<std::string>().empty());
  }
  EXPECT_EQ(locks, (std::vector<bool>{false, false, true}));
  EXPECT_EQ(Player()["errand_ticket"], kWelcomeTickets) << "credited once, however often home is read";

  json places = api_.Get("api/errand/list.json", account_.social_id).data()["errands"];
  ASSERT_EQ(places.size(), 4u);
  EXPECT_EQ(places[0]["necessary_sec"], kMarketSeconds);
  EXPECT_FALSE(places[0]["thumbnail_filename"].get<std::string>().empty());
  EXPECT_FALSE(places[0]["background_filename"].get<std::string>().empty());
}

// The countdown's edges on the server's clock: back exactly at the end, not a second before, and a
// clock moved back never brings an errand home early.
TEST_F(ErrandServerTest, AnErrandIsBackOnceTheClockReachesItsEnd) {
  struct Case {
    const char* what;
    int64_t moved;  // seconds after the start at which the finish is asked for
    bool back;
  };
  const std::vector<Case> cases = {
      {"at the start", 0, false},
      {"one second before the end", kMarketSeconds - 1, false},
      {"zero left", kMarketSeconds, true},
      {"long past due", 10 * 24 * 3600, true},
      {"the clock moved back before the start", -3600, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    account_ = NewAccount(api_);
    // The previous case has moved the clock, so it goes back to kStart before the errand begins;
    // the start and end checks below count on that.
    api_.Control("_clock", {{"set", kStart}});
    ASSERT_TRUE(Start(1, kMarket).ok());
    api_.Control("_clock", {{"set", kStart + c.moved}});
    json status = Slot(1)["status"];
    // An errand that is back still counts as running until it is collected; is_finish alone tells
    // the two apart. With 900 seconds to go, a move of 899 leaves it false and a move of 900 makes
    // it true.
    EXPECT_TRUE(status["is_running"]);
    EXPECT_EQ(status["is_finish"], c.back);
    EXPECT_EQ(status["start_sec"], kStart);
    EXPECT_EQ(status["end_sec"], kStart + kMarketSeconds) << "the end stays where it was, whatever the clock says";
    Answer finish = Finish(1);
    EXPECT_EQ(finish.ok(), c.back) << finish.body;
    if (!c.back) {
      EXPECT_EQ(finish.msg(), "This errand has not come back yet.");
      EXPECT_TRUE(Slot(1)["status"]["is_running"]) << "a refused finish leaves the errand out";
    }
  }
}

TEST_F(ErrandServerTest, RewardsArePaidOnceAndARepeatedFinishAnswersTheSameList) {
  ASSERT_TRUE(Start(1, kMarket).ok());
  // Read after the start, so the differences below contain the rewards alone.
  json before = Player();
  api_.Control("_clock", {{"advance", kMarketSeconds}});
  Answer first = Finish(1);
  ASSERT_TRUE(first.ok()) << first.body;
  json bonuses = first.data()["bonuses"];
  ASSERT_GE(bonuses.size(), 2u);
  EXPECT_EQ(bonuses[0]["name"], "Gold x200");
  EXPECT_EQ(bonuses.back()["name"], "Sora's friendliness +10");
  json paid = first.data()["player"];
  int fragments = paid["fragment"].get<int>() - before["fragment"].get<int>();
  EXPECT_EQ(paid["gold"].get<int>() - before["gold"].get<int>(), 200);
  // The fragments are a matter of chance, so both outcomes pass. The list must agree with the one
  // that occurred: gold and friendliness make two lines, and 5 fragments add a third between them.
  EXPECT_TRUE(fragments == 0 || fragments == 5);
  EXPECT_EQ(bonuses.size(), fragments == 5 ? 3u : 2u) << "every paid line is listed";
  json slot = first.data()["errand_slots"]["details"][0];
  EXPECT_FALSE(slot["status"]["is_running"]) << "the slot is free again";
  EXPECT_EQ(slot["friendly"]["value"], 10);

  // A game that lost the first answer can ask again and still show the rewards. The balances are
  // compared with those of the first finish, so a second payment would show.
  for (int again = 0; again < 2; ++again) {
    Answer repeat = Finish(1);
    ASSERT_TRUE(repeat.ok()) << repeat.body;
    EXPECT_EQ(repeat.data()["bonuses"], bonuses);
    EXPECT_EQ(repeat.data()["player"]["gold"], paid["gold"]) << "paid nothing again";
    EXPECT_EQ(repeat.data()["player"]["fragment"], paid["fragment"]);
    EXPECT_EQ(repeat.data()["errand_slots"]["details"][0]["friendly"]["value"], 10);
  }
  // Slot 2 has never sent anyone out, so it has no earlier rewards to repeat and the finish is an
  // error.
  Answer never = Finish(2);
  EXPECT_FALSE(never.ok());
  EXPECT_EQ(never.msg(), "There is no errand in this slot.");
}

TEST_F(ErrandServerTest, AStartSpendsOneErrandTicketAndThePriceAndIsRefusedWithoutATicket) {
  Set({{"free_currency", 30}, {"paid_currency", 0}});
  Answer started = Start(1, kFestival);
  ASSERT_TRUE(started.ok()) << started.body;
  EXPECT_EQ(started.data()["player"]["errand_ticket"], kWelcomeTickets - 1);
  EXPECT_EQ(started.data()["player"]["free_currency"], 0) << "exactly the price is enough";
  json status = started.data()["errand_slots"]["details"][0]["status"];
  EXPECT_TRUE(status["is_running"]);
  EXPECT_EQ(status["errand"]["id"], kFestival);

  // The same start again (its answer was lost) pays nothing and answers the errand under way.
  Answer again = Start(1, kFestival);
  ASSERT_TRUE(again.ok()) << again.body;
  EXPECT_EQ(again.data()["player"]["errand_ticket"], kWelcomeTickets - 1);
  Answer other = Start(1, kMarket);
  EXPECT_EQ(other.msg(), "This character is already out on an errand.");

  // One ruby short of the price, with a free slot and tickets left, so the rubies are the sole
  // reason for the refusal.
  Set({{"free_currency", 29}});
  Answer poor = Start(2, kFestival);
  EXPECT_EQ(poor.msg(), "You do not have enough rubies.");
  EXPECT_EQ(Player()["errand_ticket"], kWelcomeTickets - 1) << "a refused start takes no ticket";

  // The market costs nothing and slot 2 is free, which leaves the missing ticket as the only
  // obstacle.
  Set({{"errand_ticket", 0}, {"free_currency", 500}});
  Answer none = Start(2, kMarket);
  EXPECT_FALSE(none.ok());
  // Compares just the beginning of the message, which may go on after this sentence.
  EXPECT_EQ(none.msg().rfind("You have no errand tickets left.", 0), 0u) << none.msg();
  EXPECT_EQ(Player()["free_currency"], 500) << "and no rubies";
  EXPECT_FALSE(Slot(2)["status"]["is_running"]);
}

// Each case has one wrong value beside a valid one. The slots cover the locked third, the numbers
// just outside 1 to 3, and text that is no whole number: "1x" must not pass as slot 1, nor "1 OR
// 1=1" as place 1. The ticket count at the end shows that none of the eight attempts cost
// anything.
TEST_F(ErrandServerTest, StartsThatNameNoOpenSlotOrPlaceAreRefused) {
  struct Case {
    std::string slot, place, msg;
  };
  const std::vector<Case> cases = {
      {"3", "1", "This errand slot is locked."},
      {"0", "1", "There is no such errand slot."},
      {"4", "1", "There is no such errand slot."},
      {"1x", "1", "There is no such errand slot."},
      {"", "1", "There is no such errand slot."},
      {"1", "99", "This errand is not available."},
      {"1", "1 OR 1=1", "This errand is not available."},
      {"1", "-1", "This errand is not available."},
  };
  for (const Case& c : cases) {
    Answer answer = Start(c.slot, c.place);
    EXPECT_EQ(answer.msg(), c.msg) << "slot \"" << c.slot << "\", place \"" << c.place << "\"";
  }
  EXPECT_EQ(Player()["errand_ticket"], kWelcomeTickets);
}

TEST_F(ErrandServerTest, TheLockedSlotIsBoughtWithRubiesOnce) {
  // Fetched anew on each call, because the offer disappears once the slot is bought.
  auto shop = [&] { return api_.Get("api/shop/errand_slots.json", account_.social_id).data(); };
  auto buy = [&](const std::string& id) {
    return api_.Post("api/shop/buy.json", {{"product_id", id}}, account_.social_id);
  };
  json product = shop()["shops"][0]["products"][0];
  EXPECT_EQ(product["currency_price"], kSlotPrice);
  const std::string id = product["id"];

  Set({{"free_currency", kSlotPrice - 1}, {"paid_currency", 0}});
  EXPECT_EQ(buy(id).msg(), "You do not have enough rubies.");
  EXPECT_TRUE(Slot(3)["is_lock"]);

  // 50 free and 200 paid rubies make 250, so 50 remain after the price of 200. The sum is checked
  // and not how the charge was split between the two.
  Set({{"free_currency", 50}, {"paid_currency", kSlotPrice}});
  Answer bought = buy(id);
  ASSERT_TRUE(bought.ok()) << bought.body;
  EXPECT_EQ(bought.data()["free_currency"].get<int>() + bought.data()["paid_currency"].get<int>(), 50);
  EXPECT_FALSE(Slot(3)["is_lock"]);
  EXPECT_TRUE(Start(3, kMarket).ok());

  EXPECT_TRUE(shop()["shops"].empty()) << "nothing left to sell";
  // With every slot open, the same product id gets its own message, distinct from that of an id
  // the shop does not know.
  EXPECT_EQ(buy(id).msg(), "Every errand slot is open already.");
  EXPECT_EQ(buy("no_such_thing").msg(), "This item is not on sale.");
}

}  // namespace
}  // namespace hltest
