// Exchanges, the album and achievements on the development server, over its API, with the tables
// of data/collect (a two-story table whose scripts show backgrounds, stills and music).
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "support/ServerProcess.h"

namespace hltest {
namespace {

// SetUp puts the server's clock here, 2030-03-17 17:46:40 UTC. That is 64000 seconds into a
// three-day window and 323200 seconds into a seven-day one, so neither boundary is close to the
// start.
constexpr int64_t kStart = 1900000000;
constexpr int64_t kDay = 24 * 60 * 60;

// The server writes its dates in its own zone; the tests move it away from UTC so a date written
// in UTC would show.
struct TokyoZone {
  TokyoZone() { setenv("TZ", "Asia/Tokyo", 1); }
};

// Adds Tokyo's nine hours by hand and formats with gmtime_r, so the expected text does not depend
// on the TZ of the test process. Japan keeps no summer time, so the offset is fixed. For kStart
// the result is 2030/03/18 02:46:40.
std::string TokyoText(int64_t unix_time) {
  std::time_t t = static_cast<std::time_t>(unix_time + 9 * 60 * 60);
  std::tm fields{};
  gmtime_r(&t, &fields);
  char text[32];
  std::strftime(text, sizeof text, "%Y/%m/%d %H:%M:%S", &fields);
  return text;
}

// gtest builds a new fixture for each test, so each one has its own server and its own account.
// The helpers speak the player's API with that account's social_id; only Set goes round it and
// writes the player record through the control path.
class CollectTest : public ::testing::Test {
 protected:
  // --faults opens the control paths that SetUp and Set need, /_clock and /_player; a server
  // started without it answers them with 404.
  CollectTest() : server_({"--faults", "--content", HL_TEST_DATA_DIR "/collect"}) {}

  // The clock is set before the account is made, so the account begins its life at kStart and not
  // at the real time.
  void SetUp() override {
    api_.Control("_clock", {{"set", kStart}});
    account_ = NewAccount(api_);
  }
  // Overwrites just the named fields of this test's player and answers the record as the server
  // then holds it.
  json Set(const json& fields) {
    json body = fields;
    body["player_id"] = account_.player_id;
    return api_.Control("_player", body)["player"];
  }
  Answer Get(const std::string& path) { return api_.Get(path, account_.social_id); }
  Answer Post(const std::string& path, const std::multimap<std::string, std::string>& form) {
    return api_.Post(path, form, account_.social_id);
  }
  json Player() { return Get("api/mypage/init.json").data()["player"]; }
  Answer Exchange(const std::string& id, const std::string& quantity = "1") {
    return Post("api/exchange/buy.json", {{"exchange_bonus_id", id}, {"exchange_quantity", quantity}});
  }
  // Looks through all periods for the item. A missing id gives a null json, whose fields compare
  // unequal to any number or bool, so the caller's EXPECT_EQ fails instead of crashing.
  json Item(int id) {
    // Kept in a variable because the loop refers into it: before C++23 a temporary Answer in the
    // loop header would be gone before the first pass.
    Answer list = Get("api/exchange/init.json");
    for (const json& period : list.data()["exchange"])
      for (const json& item : period["bonuses"])
        if (item["exchange_bonus_id"] == id) return item;
    return nullptr;
  }
  // Reads the current story to its end.
  void Read() {
    // ASSERT_ needs a void function and leaves only Read, so after a failure here the calling test
    // still runs on. The story has to be started before it can be ended.
    ASSERT_TRUE(Get("api/story/start.json").ok());
    ASSERT_TRUE(Post("api/story/end.json", {{"flags", R"({"flags":[]})"}, {"choice", R"({"choice":[]})"}}).ok());
  }
  json Achievement(int id) {
    Answer list = Get("api/achievement/tabs.json");
    for (const json& tab : list.data()["tabs"])
      for (const json& item : tab["items"])
        if (item["condition_id"] == id) return item;
    return nullptr;
  }
  json AlbumItem(int tab, const std::string& name) {
    // A copy, so it outlives the temporary answer it is taken from.
    json tabs = Get("api/album/list.json").data()["albums"][0]["tabs"];
    for (const json& item : tabs[tab]["items"])
      if (item["name"] == name) return item;
    return nullptr;
  }

  // Members are built in this order: TZ has to be set before server_ starts, and api_ needs a
  // server_ to talk to.
  TokyoZone zone_;
  ServerProcess server_;
  Api api_{server_};
  Account account_;
};

TEST_F(CollectTest, ExchangeListShowsStockRenewalsAndPeriodEndsInTheServersZone) {
  Answer list = Get("api/exchange/init.json");
  ASSERT_TRUE(list.ok()) << list.body;
  const json& data = list.data();
  EXPECT_EQ(data["setting"]["talk_list"], "Hello.");
  ASSERT_EQ(data["exchange"].size(), 2u);
  const json& regular = data["exchange"][0];
  // A period without an end sends an empty date and tells the client not to show it.
  EXPECT_EQ(regular["ended_at"], "");
  EXPECT_EQ(regular["is_display_ended_at"], false);
  EXPECT_EQ(regular["bonuses"][0]["exchangeable_quantity"], 2);
  EXPECT_EQ(regular["bonuses"][0]["reset_days"], 0);
  // Windows are counted in whole three-day steps from the Unix epoch, not from the first exchange.
  // kStart lies in window 7330, so the next one starts at 7331 * 259200 = 1900195200, shown as
  // 2030/03/20 09:00:00.
  EXPECT_EQ(regular["bonuses"][1]["next_reset_at"], TokyoText((kStart / (3 * kDay) + 1) * 3 * kDay));
  EXPECT_EQ(regular["bonuses"][2]["is_lock"], true);
  EXPECT_EQ(regular["bonuses"][2]["unlock_description"], "Clear One.");
  const json& weekly = data["exchange"][1];
  // The same sum with seven days: week 3141 ends at 3142 * 604800 = 1900281600, shown as
  // 2030/03/21 09:00:00.
  EXPECT_EQ(weekly["ended_at"], TokyoText((kStart / (7 * kDay) + 1) * 7 * kDay));
  EXPECT_EQ(weekly["is_display_ended_at"], true);
}

TEST_F(CollectTest, ExchangingUntilTheStockRunsOutThenNothingMore) {
  // Each exchange costs 10, so two leave 15 and then 5. The third could not be paid for either;
  // its message shows that the empty stock is what the server reports.
  Set({{"fragment", 25}});
  for (int i = 0; i < 2; ++i) {
    Answer bought = Exchange("11");
    ASSERT_TRUE(bought.ok()) << bought.body;
    EXPECT_EQ(bought.data()["fragment"], 25 - 10 * (i + 1)) << "the answer is the player record";
  }
  EXPECT_EQ(Item(11)["exchangeable_quantity"], 0);
  Answer refused = Exchange("11");
  EXPECT_FALSE(refused.ok());
  EXPECT_NE(refused.msg().find("any more"), std::string::npos) << refused.msg();
  json player = Player();
  EXPECT_EQ(player["fragment"], 5) << "a refused exchange takes nothing";
  EXPECT_EQ(player["add_ticket"], 2) << "each exchange paid its ticket once";
}

// Each message must name its own reason. Item 13 costs no more than one fragment, as
// LockedItemOpensWithItsChapter shows, so with 4 in hand only the lock can refuse it. Two of item
// 12 are refused for the quantity although even one is too dear, and "12abc" must not be read as
// 12.
TEST_F(CollectTest, RefusedExchangesChangeNothing) {
  Set({{"fragment", 4}});
  struct Case {
    std::string id, quantity, message;
  } cases[] = {
      {"12", "1", "enough fragments"},   // 5 needed
      {"13", "1", "locked"},             // until chapter 1 is cleared
      {"12", "2", "one at a time"},
      {"999", "1", "cannot be exchanged"},
      {"12abc", "1", "cannot be exchanged"},
      {"-12", "1", "cannot be exchanged"},
  };
  for (const Case& c : cases) {
    Answer answer = Exchange(c.id, c.quantity);
    EXPECT_FALSE(answer.ok()) << c.id;
    EXPECT_NE(answer.msg().find(c.message), std::string::npos) << c.id << ": " << answer.msg();
  }
  // Fragments show that no price was taken, gold and rubies that no prize was paid. 300 is what a
  // new account starts with.
  json player = Player();
  EXPECT_EQ(player["fragment"], 4);
  EXPECT_EQ(player["gold"], 0);
  EXPECT_EQ(player["free_currency"], 300);
}

TEST_F(CollectTest, AllowanceRenewsAfterItsDaysAndPeriodItemsWithTheirPeriod) {
  Set({{"fragment", 30}});
  ASSERT_TRUE(Exchange("12").ok());
  ASSERT_TRUE(Exchange("21").ok());
  EXPECT_EQ(Item(12)["exchangeable_quantity"], 0);
  EXPECT_FALSE(Exchange("12").ok());
  // Moves from window 7330 to 7331, so item 12 is back whatever the time within the window.
  api_.Control("_clock", {{"advance", 3 * kDay}});
  EXPECT_EQ(Item(12)["exchangeable_quantity"], 1) << "a new three-day window";
  ASSERT_TRUE(Exchange("12").ok());
  // Item 21 renews with its week, so the sum asks whether three days crossed a week's end. From
  // kStart they do not: 1900259200 is still before 1900281600, and the item stays at 0.
  EXPECT_EQ(Item(21)["exchangeable_quantity"], (kStart + 3 * kDay) / (7 * kDay) == kStart / (7 * kDay) ? 0 : 1);
  api_.Control("_clock", {{"advance", 7 * kDay}});
  EXPECT_EQ(Item(21)["exchangeable_quantity"], 1) << "the next week's period offers it again";
  // The two exchanges of item 12 paid 50 rubies each; the refused one between them paid nothing.
  EXPECT_EQ(Player()["free_currency"], 300 + 2 * 50);
}

TEST_F(CollectTest, LockedItemOpensWithItsChapter) {
  // One fragment is enough for the item, so the chapter is all that stands in the way.
  Set({{"fragment", 1}});
  Read();  // paragraph 1 ends chapter 1
  EXPECT_EQ(Item(13)["is_lock"], false);
  ASSERT_TRUE(Exchange("13").ok());
  EXPECT_EQ(Player()["gold"], 10);
}

TEST_F(CollectTest, AchievementsCountFinishedStoriesAndPayOnce) {
  EXPECT_EQ(Achievement(1)["value"], 0);
  Answer early = Post("api/achievement/receive.json", {{"condition_id", "1"}});
  EXPECT_FALSE(early.ok()) << "not reached yet";
  Read();
  EXPECT_EQ(Achievement(1)["value"], 1);
  EXPECT_EQ(Achievement(2)["value"], 1);
  // The badge counts achievements that are reached and not yet claimed. After one story condition
  // 1 is there and condition 2, though its value is also 1, is not; claiming the first brings the
  // badge back to 0.
  EXPECT_EQ(Get("api/mypage/init.json").data()["achieve_badge"], 1);

  Answer claim = Post("api/achievement/receive.json", {{"condition_id", "1"}});
  ASSERT_TRUE(claim.ok()) << claim.body;
  EXPECT_EQ(claim.data()["tabs"][0]["items"][0]["is_received"], true) << "the answer is the updated list";
  // 300 at the start plus 40 for the claim; reading the story itself pays no rubies.
  EXPECT_EQ(Player()["free_currency"], 340);
  Answer again = Post("api/achievement/receive.json", {{"condition_id", "1"}});
  EXPECT_FALSE(again.ok());
  EXPECT_NE(again.msg().find("already"), std::string::npos) << again.msg();
  EXPECT_EQ(Player()["free_currency"], 340) << "a second claim pays nothing";
  EXPECT_EQ(Get("api/mypage/init.json").data()["achieve_badge"], 0);

  // Reading a finished story again is not a new story finished.
  Set({{"current_paragraph", 1}});
  Read();
  EXPECT_EQ(Achievement(2)["value"], 1);
  for (const char* bad : {"", "x", "99", "1 "}) {
    EXPECT_FALSE(Post("api/achievement/receive.json", {{"condition_id", bad}}).ok()) << bad;
  }
}

TEST_F(CollectTest, EveryRubySpenderCountsOnceAndRefusalsNotAtAll) {
  // 320 rubies in two balances. The ticket costs 100 and the still 150, so whichever balance is
  // used up first, the second purchase has to draw on both.
  Set({{"free_currency", 120}, {"paid_currency", 200}});
  ASSERT_TRUE(Post("api/shop/buy.json", {{"product_id", "ticket"}, {"amount", "1"}}).ok());
  EXPECT_EQ(Achievement(3)["value"], 100);
  ASSERT_TRUE(Post("api/shop/buy.json", {{"product_id", "album:still_one.jpg"}}).ok());
  EXPECT_EQ(Achievement(3)["value"], 250) << "the album unlock counts through the same path";
  EXPECT_FALSE(Post("api/shop/buy.json", {{"product_id", "album:still_two.jpg"}}).ok()) << "70 left";
  // Nine tickets would cost 900. A refused purchase must leave the counter at 250, since it
  // follows rubies really spent.
  EXPECT_FALSE(Post("api/shop/buy.json", {{"product_id", "ticket"}, {"amount", "9"}}).ok());
  EXPECT_EQ(Achievement(3)["value"], 250);
  json player = Player();
  // Only the sum is checked, 320 - 250 = 70, so the test does not fix which balance pays first. It
  // is read before the claim, whose prize could change it.
  EXPECT_EQ(player["free_currency"].get<int>() + player["paid_currency"].get<int>(), 70);
  ASSERT_TRUE(Post("api/achievement/receive.json", {{"condition_id", "3"}}).ok());
}

TEST_F(CollectTest, AlbumIsBuiltFromWhatTheScriptsShowAndOpensByReading) {
  Answer list = Get("api/album/list.json");
  ASSERT_TRUE(list.ok()) << list.body;
  const json& album = list.data()["albums"][0];
  EXPECT_EQ(album["title"], "Mio");
  // An ASSERT, because the lines below index all four tabs.
  ASSERT_EQ(album["tabs"].size(), 4u);
  // Captures album by reference, which itself points into list, so list must stay alive as long as
  // names is used.
  auto names = [&](int tab) {
    std::vector<std::string> out;
    for (const json& item : album["tabs"][tab]["items"]) out.push_back(item["name"]);
    return out;
  };
  EXPECT_EQ(album["tabs"][0]["type"], 1);
  EXPECT_EQ(names(0), (std::vector<std::string>{"First", "Second"}));
  EXPECT_EQ(names(1), (std::vector<std::string>{"The First Still", "Two"})) << "comments and other cut-ins are not stills";
  EXPECT_EQ(names(2), (std::vector<std::string>{"First", "Second"})) << "one gallery of scenes per story";
  // The second story shows both backgrounds, so its gallery holds both files and takes its tile
  // from the first of them.
  EXPECT_EQ(album["tabs"][2]["items"][1]["filenames"], json::array({"bg_one.jpg", "bg_two.jpg"}));
  EXPECT_EQ(album["tabs"][2]["items"][1]["thumbnail"], "thumb_bg_one.jpg");
  EXPECT_EQ(album["tabs"][3]["type"], 2);
  EXPECT_EQ(names(3), (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(album["tabs"][3]["items"][0]["thumbnail"], "One") << "a track's tile shows its title";
  EXPECT_EQ(album["tabs"][3]["items"][0]["filenames"], json::array({"bgm_one.ogg"}));
  EXPECT_EQ(album["tabs"][1]["items"][0]["thumbnail"], "thumb_still_one.jpg");
  for (const json& tab : album["tabs"])
    for (const json& item : tab["items"]) EXPECT_TRUE(item["is_lock"].get<bool>()) << item.dump();
  // Two items in each of the four tabs make 8. Reading the first story opens one per tab, hence
  // the 4 further down.
  EXPECT_EQ(Get("api/mypage/init.json").data()["album_status"], json({{"total", 8}, {"open", 0}}));

  Read();
  EXPECT_FALSE(AlbumItem(0, "First")["is_lock"].get<bool>());
  EXPECT_FALSE(AlbumItem(1, "The First Still")["is_lock"].get<bool>());
  EXPECT_FALSE(AlbumItem(2, "First")["is_lock"].get<bool>());
  EXPECT_FALSE(AlbumItem(3, "One")["is_lock"].get<bool>());
  json still = AlbumItem(1, "Two");
  EXPECT_TRUE(still["is_lock"].get<bool>());
  // Refers into the local copy still, not into an answer that is already gone.
  const json& lock = still["unlock_descriptions"];
  EXPECT_EQ(lock["chapter_id"], 2);
  EXPECT_EQ(lock["chapter_name"], "Two");
  EXPECT_EQ(lock["details"][0]["title"], "Read \"Second\"");
  EXPECT_EQ(lock["details"][0]["product"]["id"], "album:still_two.jpg");
  EXPECT_EQ(lock["details"][0]["product"]["currency_price"], 150);
  // The lock is described in the same form, but an empty product id means there is nothing to buy.
  EXPECT_EQ(AlbumItem(2, "Second")["unlock_descriptions"]["details"][0]["product"]["id"], "")
      << "only stills are sold early";
  EXPECT_EQ(Get("api/mypage/init.json").data()["album_status"], json({{"total", 8}, {"open", 4}}));
  EXPECT_TRUE(Post("api/story/get.json", {{"paragraph_id", "1"}}).ok()) << "a read story replays";
  EXPECT_FALSE(Post("api/story/get.json", {{"paragraph_id", "2"}}).ok());

  ASSERT_TRUE(Post("api/shop/buy.json", {{"product_id", "album:still_two.jpg"}}).ok());
  EXPECT_FALSE(AlbumItem(1, "Two")["is_lock"].get<bool>());
  EXPECT_EQ(Player()["free_currency"], 150);
  // The 150 rubies left would pay for it once more, so only the picture being open can refuse
  // this.
  Answer twice = Post("api/shop/buy.json", {{"product_id", "album:still_two.jpg"}});
  EXPECT_FALSE(twice.ok()) << "an open picture is not sold again";
  // A background is a real album picture but not for sale, and a name that climbs out of its
  // folder is no picture at all. Neither may cost anything.
  EXPECT_FALSE(Post("api/shop/buy.json", {{"product_id", "album:bg_two.jpg"}}).ok());
  EXPECT_FALSE(Post("api/shop/buy.json", {{"product_id", "album:../x"}}).ok());
  EXPECT_EQ(Player()["free_currency"], 150);
}

}  // namespace
}  // namespace hltest
