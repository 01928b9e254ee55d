/*
 * Plays the lesson room against a server whose clock the tests move by hand, so intervals of
 * minutes and hours pass at once. Init reads the state, Pickup reports one item taken from the
 * stage, and Advance lets time go by. The server works out garbage and fever from its clock when
 * it is asked, so a test changes the time and then calls Init to see the effect. Pickups feed the
 * prizes, the friendliness of the room's character and the fever gauge together. A full gauge can
 * start a fever, which is followed by a rest that time, rubies or an advertisement can end.
 */
#include <gtest/gtest.h>

#include "support/ServerProcess.h"

namespace hltest {
namespace {

constexpr int64_t kStart = 1900000000;
// The server's own lesson settings, repeated here as expected values; if its tables change, these
// must follow.
constexpr int kGarbageMax = 8;
constexpr int kGarbageSec = 600;
constexpr int kFeverMax = 6;

// The lesson rules on the server's clock: garbage, prizes, friendliness, fever, the recast purchase
// and the advertisement's restart.
class LessonTest : public ::testing::Test {
 protected:
  // GarbageCountedOnTheServerClock also calls this by hand for a clean account at kStart on the
  // same server.
  void SetUp() override {
    api_.Control("_clock", {{"set", kStart}});
    account_ = NewAccount(api_);
  }
  json Init() { return api_.Get("api/lesson/init.json", account_.social_id).data(); }
  // The id names the item picked up, and the server pays each id once, so a test that wants a
  // prize needs a new one. Prize 1 is gold and prize 2 a fragment.
  Answer Pickup(const std::string& id, int prize = 1, int character = 1) {
    return api_.Post("api/lesson/pickup.json",
                     {{"prize_id", std::to_string(prize)}, {"character_id", std::to_string(character)},
                      {"garbage_id", id}},
                     account_.social_id);
  }
  // Picks `n` items with fresh ids; answers the last answer's data.
  json PickMany(int n, int prize = 1) {
    // Stays null when n is 0. The number added to the id always has twelve digits, which keeps the
    // id in the shape of a UUID.
    json last;
    for (int i = 0; i < n; ++i) last = Pickup("00000000-0000-4000-8000-" + std::to_string(100000000000 + serial_++), prize).data();
    return last;
  }
  void Advance(int64_t seconds) { api_.Control("_clock", {{"advance", seconds}}); }

  ServerProcess server_;
  Api api_{server_};
  Account account_;
  // Not reset by SetUp, so ids stay fresh when one test goes through several accounts.
  int serial_ = 0;
};

TEST_F(LessonTest, GarbageCountedOnTheServerClock) {
  struct Case {
    int picked;      // items picked from the full first stage at kStart
    int64_t later;   // seconds after the pickups
    int lying;
  };
  // Picked items come back one per whole interval. With 3 picked, 1230 seconds hold two intervals:
  // 5 + 2 = 7. After 6000 seconds it would be 5 + 10 = 15, held at 8. From an empty stage, three
  // intervals give 3.
  const std::vector<Case> cases = {
      {0, 0, 8},                            // a first visit starts full
      {3, 0, 5},
      {3, kGarbageSec - 1, 5},              // not one whole interval
      {3, kGarbageSec, 6},                  // the interval ran from the first pickup off the full stage
      {3, 2 * kGarbageSec + 30, 7},
      {3, 10 * kGarbageSec, 8},             // capped at the limit
      {8, 3 * kGarbageSec, 3},
  };
  for (const Case& c : cases) {
    // Sets the clock back to kStart and takes a new account, so that no case inherits the garbage
    // or the time of the one before.
    SetUp();
    EXPECT_EQ(Init()["garbage"], kGarbageMax);
    PickMany(c.picked);
    Advance(c.later);
    EXPECT_EQ(Init()["garbage"], c.lying) << c.picked << " picked, " << c.later << " s later";
  }
  json rooms = Init()["lesson_rooms"];
  EXPECT_EQ(rooms["garbage_max"], kGarbageMax);
  EXPECT_EQ(rooms["garbage_sec"], kGarbageSec);
  EXPECT_EQ(rooms["details"].size(), 3u);
}

TEST_F(LessonTest, APrizeIsPaidOncePerItem) {
  Init();
  json before = api_.Get("api/mypage/init.json", account_.social_id).data()["player"];
  Answer first = Pickup("0b7c1b9e-2f0a-4b59-9c4e-4a1f0d2c3e5f", 1);
  ASSERT_TRUE(first.ok()) << first.body;
  EXPECT_TRUE(first.data()["paid"]);
  // One gold item is worth 20 gold, 5 points of friendliness and one step of the fever gauge.
  EXPECT_EQ(first.data()["player"]["gold"], before["gold"].get<int>() + 20);
  EXPECT_EQ(first.data()["lesson_rooms"]["details"][0]["friendly"]["value"], 5);
  EXPECT_EQ(first.data()["fever"]["fever"], 1);
  // The same report again (a repeat after a lost answer) pays nothing and adds nothing.
  Answer again = Pickup("0b7c1b9e-2f0a-4b59-9c4e-4a1f0d2c3e5f", 1);
  // A repeat is answered as a success with "paid" false, so a client that lost the first answer
  // can send it again without harm.
  ASSERT_TRUE(again.ok());
  EXPECT_FALSE(again.data()["paid"]);
  EXPECT_EQ(again.data()["player"]["gold"], before["gold"].get<int>() + 20);
  EXPECT_EQ(again.data()["lesson_rooms"]["details"][0]["friendly"]["value"], 5);
  EXPECT_EQ(again.data()["fever"]["fever"], 1);
  EXPECT_EQ(again.data()["garbage"], kGarbageMax - 1);
  // More pickups than lie on the stage pay only for what lies there.
  json last = PickMany(kGarbageMax + 2, 2);
  // Seven items were left, so of the ten pickups seven pay one fragment each and three pay
  // nothing.
  EXPECT_EQ(last["player"]["fragment"], before["fragment"].get<int>() + kGarbageMax - 1);
  EXPECT_EQ(last["garbage"], 0);
}

TEST_F(LessonTest, RefusesUnknownKindsRoomsAndIds) {
  Init();
  // One bad value per row: an unknown prize, an unknown character, a prize that is no number, then
  // an id that is empty, holds characters not allowed, or is too long.
  for (const auto& [prize, character, id] : std::vector<std::tuple<std::string, std::string, std::string>>{
           {"9", "1", "ab-1"}, {"1", "7", "ab-1"}, {"x", "1", "ab-1"}, {"1", "1", ""},
           {"1", "1", "'; DROP TABLE lesson_pickups; --"}, {"1", "1", std::string(65, 'a')}}) {
    Answer a = api_.Post("api/lesson/pickup.json", {{"prize_id", prize}, {"character_id", character}, {"garbage_id", id}},
                         account_.social_id);
    EXPECT_FALSE(a.ok()) << prize << " " << character << " " << id;
  }
  EXPECT_EQ(Init()["garbage"], kGarbageMax) << "nothing was taken";
}

TEST_F(LessonTest, FriendlinessLevelsAndTheLock) {
  // Gold pickups are worth 5 points; level 1 holds 20, level 2 holds 30 and waits for the story.
  struct Case {
    int pickups;
    int level, value;
    bool locked;
  };
  // The pickups are running totals. Four give 20 points, which fill level 1 exactly and start
  // level 2 at 0. Ten give 50, that is 20 + 30, and fill level 2. Twelve would give 40 there, but
  // the lock holds the value at 30.
  const std::vector<Case> cases = {{1, 1, 5, false},   {3, 1, 15, false}, {4, 2, 0, true},
                                   {5, 2, 5, true},    {10, 2, 30, true}, {12, 2, 30, true}};
  int done = 0;
  for (const Case& c : cases) {
    Advance(20 * kGarbageSec);  // enough garbage for every pickup of the case
    Init();
    // Filled in every case, because each total is higher than the one before and so at least one
    // pickup is made.
    json last;
    for (; done < c.pickups; ++done) {
      // A pickup from an empty stage earns nothing, so the stage is refilled after every eighth;
      // 20 intervals are more than the 8 it needs.
      if (done % kGarbageMax == 0) {
        Advance(20 * kGarbageSec);
        Init();
      }
      last = PickMany(1);
    }
    const json& f = last["lesson_rooms"]["details"][0]["friendly"];
    EXPECT_EQ(f["level"], c.level) << c.pickups;
    EXPECT_EQ(f["value"], c.value) << c.pickups;
    EXPECT_EQ(f["max"], 10 + 10 * c.level);
    EXPECT_EQ(f["lock_detail"]["description"].get<std::string>().empty(), !c.locked) << c.pickups;
    EXPECT_EQ(last["lesson_rooms"]["details"][1]["friendly"]["value"], 0) << "only the room's character";
  }
}

TEST_F(LessonTest, FeverTimingRecastAndAdvertisement) {
  Init();
  EXPECT_FALSE(api_.Get("api/lesson/fever.json", account_.social_id).ok()) << "an empty gauge";
  EXPECT_TRUE(api_.Get("api/shop/lesson_recast.json", account_.social_id).data()["shops"].empty());
  json filled = PickMany(kFeverMax);
  EXPECT_EQ(filled["fever"]["fever"], kFeverMax);
  Answer start = api_.Get("api/lesson/fever.json", account_.social_id);
  ASSERT_TRUE(start.ok()) << start.body;
  const json& on = start.data()["fever"];
  EXPECT_EQ(on["status"], 1);
  // The fever runs for 30 seconds, and the hour of rest is counted from its end, not from its
  // start.
  EXPECT_EQ(on["fever_end_sec"], kStart + 30);
  EXPECT_EQ(on["fever_recast_sec"], kStart + 30 + 3600);
  EXPECT_EQ(Init()["garbage"], kGarbageMax) << "a fever keeps the stage full";
  PickMany(3);
  EXPECT_EQ(Init()["garbage"], kGarbageMax);

  // Exactly the end second, which already belongs to the rest: status goes from 1 to 2 and the
  // gauge is emptied.
  Advance(30);
  json rest = Init()["fever"];
  EXPECT_EQ(rest["status"], 2);
  EXPECT_EQ(rest["fever"], 0);
  EXPECT_EQ(PickMany(1)["fever"]["fever"], 0) << "the resting gauge does not fill";

  // The recast: one product at its ruby price, bought once.
  json shops = api_.Get("api/shop/lesson_recast.json", account_.social_id).data()["shops"];
  ASSERT_EQ(shops.size(), 1u);
  const json& product = shops[0]["products"][0];
  EXPECT_EQ(product["currency_price"], 50);
  int rubies = api_.Get("api/mypage/init.json", account_.social_id).data()["player"]["free_currency"];
  Answer bought = api_.Post("api/shop/buy.json", {{"product_id", product["id"]}}, account_.social_id);
  ASSERT_TRUE(bought.ok()) << bought.body;
  EXPECT_EQ(bought.data()["free_currency"], rubies - 50);
  json ready = Init()["fever"];
  // The purchase does not start a fever. It ends the rest with a full gauge, so the next fever can
  // be started at once.
  EXPECT_EQ(ready["status"], 0);
  EXPECT_EQ(ready["fever"], kFeverMax);
  Answer twice = api_.Post("api/shop/buy.json", {{"product_id", product["id"]}}, account_.social_id);
  EXPECT_FALSE(twice.ok()) << "not resting: nothing to buy";
  EXPECT_EQ(api_.Get("api/mypage/init.json", account_.social_id).data()["player"]["free_currency"], rubies - 50);

  // The advertisement restarts only a resting gauge.
  ASSERT_TRUE(api_.Get("api/lesson/fever.json", account_.social_id).ok());
  Answer during = api_.Get("api/lesson/adsense.json", account_.social_id);
  // During a fever the advertisement changes nothing; after the next 30 seconds the same request
  // gives the full gauge.
  EXPECT_EQ(during.data()["fever"]["status"], 1);
  Advance(30);
  json restart = api_.Get("api/lesson/adsense.json", account_.social_id).data()["fever"];
  EXPECT_EQ(restart["status"], 0);
  EXPECT_EQ(restart["fever"], kFeverMax);
  // An interval left alone ends by itself with an empty gauge.
  ASSERT_TRUE(api_.Get("api/lesson/fever.json", account_.social_id).ok());
  // Reaches the recast second exactly. Unlike the purchase and the advertisement, waiting leaves
  // the gauge empty, to be filled by pickups.
  Advance(30 + 3600);
  json over = Init()["fever"];
  EXPECT_EQ(over["status"], 0);
  EXPECT_EQ(over["fever"], 0);
}

TEST_F(LessonTest, TooFewRubiesBuyNothing) {
  Init();
  PickMany(kFeverMax);
  ASSERT_TRUE(api_.Get("api/lesson/fever.json", account_.social_id).ok());
  Advance(31);
  // One ruby short of the price of 50, with the paid balance emptied so that it cannot make up the
  // difference.
  api_.Control("_player", {{"player_id", account_.player_id}, {"free_currency", 49}, {"paid_currency", 0}});
  Answer a = api_.Post("api/shop/buy.json", {{"product_id", "lesson_recast"}}, account_.social_id);
  EXPECT_FALSE(a.ok());
  EXPECT_EQ(Init()["fever"]["status"], 2);
  EXPECT_EQ(api_.Get("api/mypage/init.json", account_.social_id).data()["player"]["free_currency"], 49);
}

}  // namespace
}  // namespace hltest
