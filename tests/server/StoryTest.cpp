/*
 * Plays through a small fixture story over HTTP and checks how the server moves a player on,
 * charges tickets and pays rewards. Most tests put the player into a state with Set, open the
 * current story with start, report its flags and choices with end, and then compare the answer or
 * a fresh home page. An end report takes effect only after a start, which is why Read does both in
 * order. The clock is set before each test, so times can be compared to the second. A final test
 * runs the server on its shipped story.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/ServerProcess.h"

namespace hltest {
namespace {

constexpr int64_t kStart = 1900000000;
constexpr int64_t kDay = 24 * 60 * 60;

// Binary mode keeps line ends as they are, so the text can be compared byte for byte with the
// script the server sends. A file that cannot be opened gives an empty string, which then shows up
// as a mismatch.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fixture story under data/story: chapter 1 (10 free, 11 ticketed with a mission and the
// route rules), a never-reached chapter 2, route A (30) and route B (40) endings, and a
// chapter 5 locked until route A is finished.
class StoryTest : public ::testing::Test {
 protected:
  // The folder's path is read while the server is being constructed, so empty_content_ must stay
  // declared above server_: members are built in declaration order, not in the order of this list.
  StoryTest()
      : server_({"--faults", "--content", empty_content_.path(), "--story",
                 HL_TEST_DATA_DIR "/story/story.json"}) {}

  // The clock is set before the account is made, because expected times such as the bonus deadline
  // at kStart + kDay count from that moment.
  void SetUp() override {
    api_.Control("_clock", {{"set", kStart}});
    account_ = NewAccount(api_);
  }

  // Adds the id of whichever account is current, so a test that replaces account_ changes the new
  // player from then on. Fields not named here are not sent.
  json Set(const json& fields) {
    json body = fields;
    body["player_id"] = account_.player_id;
    return api_.Control("_player", body)["player"];
  }
  Answer Get(const std::string& path) { return api_.Get(path, account_.social_id); }
  Answer Post(const std::string& path, const std::multimap<std::string, std::string>& form) {
    return api_.Post(path, form, account_.social_id);
  }
  // Asks the server anew on each call, so a value taken before an action has to be stored to be
  // compared with one taken after it.
  json Home() { return Get("api/mypage/init.json").data(); }
  // An unknown id gives a null value rather than a failure. Indexing that null yields null again,
  // so the caller's comparison with a number or a bool fails cleanly.
  json Chapter(int id) {
    Answer flowchart = Get("api/story/flowchart.json");
    for (const json& chapter : flowchart.data()["chapters"]) {
      if (chapter["chapter_id"] == id) return chapter;
    }
    return nullptr;
  }
  // Reads the current story to its end with the given report; the end answer.
  Answer Read(const std::multimap<std::string, std::string>& report = {
                  {"flags", R"({"flags":[]})"}, {"choice", R"({"choice":[]})"}}) {
    // EXPECT is used because ASSERT returns without a value and would not compile in a function
    // that returns an Answer.
    Answer start = Get("api/story/start.json");
    EXPECT_TRUE(start.ok()) << start.body;
    return Post("api/story/end.json", report);
  }

  TempDir empty_content_;
  ServerProcess server_;
  Api api_{server_};
  Account account_;
};

// Sets the baseline the other tests build on: story 10 is current, no album entry is open, chapter
// 1 is open and chapter 2 is not, and chapter 5 is locked behind two conditions.
TEST_F(StoryTest, NewPlayerStandsAtTheFirstStory) {
  json home = Home();
  EXPECT_EQ(home["current_story"]["paragraph_id"], 10);
  EXPECT_EQ(home["current_story"]["scenario_name"], "Ten");
  EXPECT_EQ(home["is_album_lock"], true);
  EXPECT_EQ(home["is_flowchart_lock"], false);
  EXPECT_EQ(home["album_status"], json({{"total", 6}, {"open", 0}}));
  EXPECT_EQ(home["early"]["id"], 1);
  EXPECT_EQ(home["early"]["expire_second"], kStart + kDay);

  json one = Chapter(1), two = Chapter(2), five = Chapter(5);
  EXPECT_EQ(one["open_status"], 1);
  EXPECT_EQ(one["is_reading"], true);
  EXPECT_EQ(two["open_status"], 0);
  EXPECT_EQ(five["is_lock"], true);
  // The count is asserted, not just expected, because the next lines index into the array.
  ASSERT_EQ(five["lock_detail"]["details"].size(), 2u);
  EXPECT_EQ(five["lock_detail"]["details"][0]["title"], "Finish route A");
  EXPECT_EQ(five["lock_detail"]["details"][0]["is_clear"], false);
}

TEST_F(StoryTest, StartCarriesTheScriptAndItsChoiceBlocks) {
  Answer start = Get("api/story/start.json");
  ASSERT_TRUE(start.ok()) << start.body;
  EXPECT_EQ(start.data()["script"], ReadText(HL_TEST_DATA_DIR "/story/scripts/s10.txt"));
  EXPECT_EQ(start.data()["flags"], json({{"flags", json::array()}}));
  EXPECT_EQ(start.data()["player"]["free_ticket"], 5);  // a free story costs nothing
  json expected = json::parse(R"([
    {"code": "q", "choices": [
      {"num": 1, "message": "One", "label": "l1", "is_hidden": false},
      {"num": 2, "message": "Two", "label": "l2", "is_hidden": true},
      {"num": 3, "message": "Three", "label": "l3", "is_hidden": true}]},
    {"code": "o", "choices": [
      {"num": 1, "message": "Left", "label": "%cm,1", "is_hidden": false},
      {"num": 2, "message": "Right", "label": "%cm,2", "is_hidden": false}]}])");
  // JSON objects compare without regard to key order, but arrays compare in order, so both the
  // blocks and the choices inside them must come in script order.
  EXPECT_EQ(start.data()["choice"], expected);
}

// Finishing story 10 moves to 11 and grants 2 skill and 5 gold. Story 11 has not been opened when
// the report is repeated, so the repeat finishes nothing: the skill stays at 2 instead of reaching
// 4. The flag sent as the number 3 comes back as the text "3".
TEST_F(StoryTest, EndMovesOnOnceAndGrantsFirstRewardsOnce) {
  Answer end = Read({{"flags", R"({"flags":[{"key":"met","value":"true"},{"key":"n","value":3}]})"},
                     {"choice", R"({"choice":[{"code":"q","num":1}]})"}});
  ASSERT_TRUE(end.ok()) << end.body;
  EXPECT_EQ(end.data()["current_story"]["paragraph_id"], 11);
  EXPECT_EQ(end.data()["current_story"]["use_ticket"], true);
  EXPECT_EQ(end.data()["current_story"]["mission_id"], 7);
  EXPECT_EQ(end.data()["current_story"]["skill"]["target_value"], 2);
  EXPECT_EQ(end.data()["current_story"]["download_type_name"], "story01");
  EXPECT_EQ(end.data()["is_ending"], false);
  EXPECT_EQ(end.data()["player"]["skill"], 2);
  EXPECT_EQ(end.data()["player"]["gold"], 5);

  // The same report again (a repeat after a lost answer) changes nothing.
  Answer repeat = Post("api/story/end.json", {{"flags", R"({"flags":[]})"}});
  ASSERT_TRUE(repeat.ok());
  EXPECT_EQ(repeat.data()["current_story"]["paragraph_id"], 11);
  EXPECT_EQ(repeat.data()["player"]["skill"], 2);

  // The reported flags come back with the next story, values as text.
  Answer next = Get("api/story/start.json");
  ASSERT_TRUE(next.ok());
  EXPECT_EQ(next.data()["flags"]["flags"],
            json::parse(R"([{"key":"met","value":"true"},{"key":"n","value":"3"}])"));
}

// The gauge starts full at 5, so the first spend leaves 4 and starts the recovery: the next ticket
// is due 1800 seconds after kStart. The second start finds the story already open and leaves the 4
// as it is.
TEST_F(StoryTest, TicketedStorySpendsOneTicketOnce) {
  Set({{"current_paragraph", 11}, {"skill", 2}});
  Answer start = Get("api/story/start.json");
  ASSERT_TRUE(start.ok()) << start.body;
  EXPECT_EQ(start.data()["player"]["free_ticket"], 4);
  EXPECT_EQ(start.data()["player"]["recover_next"], kStart + 1800);
  // Opening it again (a repeat, or resuming the reading) is not paid again.
  Answer again = Get("api/story/start.json");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.data()["player"]["free_ticket"], 4);
  EXPECT_EQ(Home()["current_story"]["is_reading"], true);
}

// Free tickets pay first and extra ones step in at zero: 0 free and 1 extra become 0 and 0, never
// a negative gauge.
TEST_F(StoryTest, ExtraTicketsArePaidWhenTheGaugeIsEmpty) {
  Set({{"current_paragraph", 11}, {"skill", 2}, {"free_ticket", 0}, {"add_ticket", 1}});
  Answer start = Get("api/story/start.json");
  ASSERT_TRUE(start.ok()) << start.body;
  EXPECT_EQ(start.data()["player"]["free_ticket"], 0);
  EXPECT_EQ(start.data()["player"]["add_ticket"], 0);
}

TEST_F(StoryTest, StartWithoutTicketsIsRefusedAndChangesNothing) {
  Set({{"current_paragraph", 11}, {"skill", 2}, {"free_ticket", 0}, {"add_ticket", 0}});
  Answer start = Get("api/story/start.json");
  EXPECT_EQ(start.act(), 1);
  EXPECT_NE(start.msg().find("ticket"), std::string::npos) << start.msg();
  // A refusal carries a message but no data, so the state has to be read from the home page
  // afterwards.
  EXPECT_FALSE(start.envelope.contains("data"));
  json home = Home();
  EXPECT_EQ(home["current_story"]["is_reading"], false);
  EXPECT_EQ(home["player"]["free_ticket"], 0);
  // Nor can the story be finished without having been opened.
  Answer end = Post("api/story/end.json", {{"flags", R"({"flags":[]})"}});
  ASSERT_TRUE(end.ok());
  // The report is answered as a success but moves nothing, since the refused start never opened
  // story 11.
  EXPECT_EQ(end.data()["current_story"]["paragraph_id"], 11);
}

// Story 11 asks for a skill of 2 and the player has 1. Tickets are plentiful, so the mission is
// the only reason to refuse, and the gauge still at 5 shows that nothing was taken.
TEST_F(StoryTest, SkillMissionIsCheckedBeforeAnyTicketIsSpent) {
  Set({{"current_paragraph", 11}, {"skill", 1}});
  Answer start = Get("api/story/start.json");
  EXPECT_EQ(start.act(), 1);
  EXPECT_FALSE(start.msg().empty());
  EXPECT_EQ(Home()["player"]["free_ticket"], 5);
}

// With 4 of 5 tickets, a period is already running from kStart. Spending at kStart + 1000 must not
// restart it: the next ticket stays due at kStart + 1800, not kStart + 2800. Two tickets are then
// missing, so the gauge is full after two periods, at kStart + 3600.
TEST_F(StoryTest, SpendingKeepsTheRunningRecoveryPeriod) {
  Set({{"current_paragraph", 11}, {"skill", 2}, {"free_ticket", 4}});  // recovering since kStart
  api_.Control("_clock", {{"advance", 1000}});
  Answer start = Get("api/story/start.json");
  ASSERT_TRUE(start.ok());
  EXPECT_EQ(start.data()["player"]["free_ticket"], 3);
  EXPECT_EQ(start.data()["player"]["recover_next"], kStart + 1800);
  EXPECT_EQ(start.data()["player"]["recover_time"], kStart + 2 * 1800);
}

TEST_F(StoryTest, NextStoryFollowsTheReportedLabelChoicesAndFlags) {
  struct Case {
    const char* what;
    std::multimap<std::string, std::string> report;
    int next;
  };
  // Story 30 is where the player goes when no rule matches, and 40 where one does. The score cases
  // sit on either side of the boundary: 3 is enough and 2 is not. An unknown label is no error and
  // falls through to 30.
  const std::vector<Case> cases = {
      {"goto label", {{"flags", R"({"flags":[]})"}, {"choice", R"({"choice":[]})"}, {"goto", "start/b"}}, 40},
      {"choice", {{"flags", R"({"flags":[]})"}, {"choice", R"({"choice":[{"code":"q","num":2}]})"}}, 40},
      {"flag", {{"flags", R"({"flags":[{"key":"score","value":"3"}]})"}, {"choice", R"({"choice":[]})"}}, 40},
      {"flag too low", {{"flags", R"({"flags":[{"key":"score","value":"2"}]})"}, {"choice", R"({"choice":[]})"}}, 30},
      {"other choice", {{"flags", R"({"flags":[]})"}, {"choice", R"({"choice":[{"code":"q","num":1}]})"}}, 30},
      {"unknown label", {{"flags", R"({"flags":[]})"}, {"choice", R"({"choice":[]})"}, {"goto", "start/zz"}}, 30},
  };
  for (const Case& c : cases) {
    // Picks are remembered from one story to the next, so each case needs a new player; otherwise
    // an earlier "q" pick of 2 would send later cases to 40 as well.
    account_ = NewAccount(api_);
    Set({{"current_paragraph", 11}, {"skill", 2}});
    Answer end = Read(c.report);
    ASSERT_TRUE(end.ok()) << c.what << ": " << end.body;
    EXPECT_EQ(end.data()["current_story"]["paragraph_id"], c.next) << c.what;
    EXPECT_EQ(Chapter(1)["open_status"], 2) << c.what;  // leaving the chapter clears it
    // Story 30 belongs to chapter 3 and story 40 to chapter 4, so the chapter entered must be open
    // but not yet cleared.
    EXPECT_EQ(Chapter(c.next == 30 ? 3 : 4)["open_status"], 1) << c.what;
  }
}

TEST_F(StoryTest, ChoicesMadeEarlierStillCount) {
  // The pick is remembered from story 10 and decides at the end of story 11.
  Read({{"flags", R"({"flags":[]})"}, {"choice", R"({"choice":[{"code":"q","num":2}]})"}});
  Set({{"skill", 2}});
  // The default report has an empty choice list, so only the stored pick can lead to 40; without
  // it the player would go to 30.
  Answer end = Read();
  EXPECT_EQ(end.data()["current_story"]["paragraph_id"], 40);
}

TEST_F(StoryTest, RouteEndingUnlocksTheLockedChapterAndPaysTheEarlyBonus) {
  Set({{"current_paragraph", 30}});
  // The balance is kept from before the ending, so the check is for a gain of exactly 50, whatever
  // a new player starts with.
  json before = Home()["player"];
  Answer end = Read();
  ASSERT_TRUE(end.ok()) << end.body;
  EXPECT_EQ(end.data()["is_ending"], true);
  // An ending leaves no current story, which is told as paragraph 0 with an empty name rather than
  // as a missing field.
  EXPECT_EQ(end.data()["current_story"]["paragraph_id"], 0);
  EXPECT_EQ(end.data()["current_story"]["scenario_name"], "");
  EXPECT_EQ(end.data()["player"]["free_currency"], before["free_currency"].get<int>() + 50);

  json list = Get("api/early/list.json").data();
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]["status"], 1);
  EXPECT_EQ(list[0]["is_receive"], true);
  EXPECT_EQ(list[0]["chapter_name"], "Route A");
  EXPECT_EQ(list[1]["status"], 0);
  EXPECT_EQ(end.data()["early"]["id"], 2);  // the next running bonus

  // Chapter 5 still waits for chapter 1.
  EXPECT_EQ(Chapter(5)["is_lock"], true);
  // The first of the two conditions is met by now, yet the lock holds: a chapter opens only when
  // all its conditions are clear.
  EXPECT_EQ(Chapter(5)["lock_detail"]["details"][0]["is_clear"], true);
  EXPECT_EQ(Post("api/story/chapter.json", {{"chapter_id", "5"}}).act(), 1);

  // Finishing story 11 clears chapter 1, the condition still outstanding. Route A was finished
  // before and still counts, though the player now stands at its start again.
  Set({{"current_paragraph", 11}, {"skill", 2}});
  Read();  // leaves chapter 1 for route A again
  EXPECT_EQ(Chapter(5)["is_lock"], false);
  EXPECT_EQ(Chapter(5)["open_status"], 1);
  Answer chapter = Post("api/story/chapter.json", {{"chapter_id", "5"}});
  ASSERT_TRUE(chapter.ok()) << chapter.body;
  EXPECT_EQ(chapter.data()["current_story"]["paragraph_id"], 50);
}

// The clock moves one second past the day. Finishing the route still succeeds, but the bonus keeps
// status 0 and no ticket is added, so the deadline blocks the payment and not the story.
TEST_F(StoryTest, EarlyBonusIsNotPaidAfterItsDeadline) {
  Set({{"current_paragraph", 40}});
  api_.Control("_clock", {{"advance", kDay + 1}});
  json before = Home();
  EXPECT_EQ(before["early"]["id"], 0);  // both deadlines have passed
  Answer end = Read();
  ASSERT_TRUE(end.ok());
  EXPECT_EQ(end.data()["player"]["add_ticket"], 0);
  EXPECT_EQ(Get("api/early/list.json").data()[1]["status"], 0);
}

// A closed, unknown, non-numeric or missing chapter id is refused in the same way, with act 1.
TEST_F(StoryTest, ChapterChoiceRules) {
  EXPECT_EQ(Post("api/story/chapter.json", {{"chapter_id", "2"}}).act(), 1);   // not open
  EXPECT_EQ(Post("api/story/chapter.json", {{"chapter_id", "99"}}).act(), 1);  // unknown
  EXPECT_EQ(Post("api/story/chapter.json", {{"chapter_id", "x"}}).act(), 1);
  EXPECT_EQ(Post("api/story/chapter.json", {}).act(), 1);

  // Reading chapter 1 again from route A starts at its first story.
  Set({{"current_paragraph", 30}});
  Answer one = Post("api/story/chapter.json", {{"chapter_id", "1"}});
  ASSERT_TRUE(one.ok()) << one.body;
  EXPECT_EQ(one.data()["current_story"]["paragraph_id"], 10);
  // The chapter being read keeps its story.
  Set({{"current_paragraph", 11}});
  // Story 11 is not the first of chapter 1, so an answer of 10 here would mean that choosing the
  // current chapter had thrown away the player's place.
  EXPECT_EQ(Post("api/story/chapter.json", {{"chapter_id", "1"}}).data()["current_story"]["paragraph_id"], 11);
}

// The story is opened first, so that the last check can tell that refused reports leave it open.
// The flags cases are text that is no JSON, an object where a list belongs, an entry without a
// key, and a value that is itself an object.
TEST_F(StoryTest, BrokenReportsAreRefusedWithoutMovingOn) {
  Get("api/story/start.json");
  for (const char* flags : {"not json", R"({"flags":{}})", R"({"flags":[{"value":"1"}]})",
                            R"({"flags":[{"key":"a","value":{"x":1}}]})"}) {
    Answer end = Post("api/story/end.json", {{"flags", flags}, {"choice", R"({"choice":[]})"}});
    EXPECT_EQ(end.act(), 1) << flags;
  }
  // Here the flags are sound and only the choices are malformed, so both fields must be checked
  // before anything is stored or moved.
  EXPECT_EQ(Post("api/story/end.json", {{"flags", R"({"flags":[]})"}, {"choice", "[1]"}}).act(), 1);
  EXPECT_EQ(Home()["current_story"]["paragraph_id"], 10);
  EXPECT_EQ(Home()["current_story"]["is_reading"], true);
}

// Story 10 is refused while it is merely current and allowed once it has been read. The replay
// leaves the player at story 11, so looking back does not lose the place.
TEST_F(StoryTest, ReplayIsOnlyForFinishedStoriesAndCostsNothing) {
  EXPECT_EQ(Post("api/story/get.json", {{"paragraph_id", "10"}}).act(), 1);
  Read();
  Answer replay = Post("api/story/get.json", {{"paragraph_id", "10"}});
  ASSERT_TRUE(replay.ok()) << replay.body;
  EXPECT_EQ(replay.data()["script"], ReadText(HL_TEST_DATA_DIR "/story/scripts/s10.txt"));
  EXPECT_EQ(Home()["current_story"]["paragraph_id"], 11);
  EXPECT_EQ(Home()["album_status"]["open"], 1);
  EXPECT_EQ(Home()["is_album_lock"], true);  // chapter 1 is not cleared yet
}

TEST_F(StoryTest, TicketPurchaseSpendsFreeRubiesFirst) {
  Answer shop = Get("api/shop/ticket.json");
  ASSERT_TRUE(shop.ok()) << shop.body;
  // Id and price are read from the shop, so the cases follow the price in use. It must be above
  // zero, or the balances could not show who paid.
  const json& product = shop.data()["shops"][0]["products"][0];
  std::string id = product["id"];
  int price = product["currency_price"];
  ASSERT_GT(price, 0);

  struct Case {
    int free, paid, amount;
    bool accepted;
    int free_after, paid_after;
  };
  // Each row gives the balances before, the amount, and the balances after. In the split case a
  // price of 5 means 2 free and 5 paid: the free 2 go first, 3 come from the paid ones and 2
  // remain, which is price / 2 even when the price is odd.
  const std::vector<Case> cases = {
      {price, 5 * price, 2, true, 0, 4 * price},          // free ones go first
      {3 * price, price, 2, true, price, price},          // free ones cover it all
      {price / 2, price, 1, true, 0, price / 2},          // a price split across both
      {0, price, 2, false, 0, price},                     // short: nothing taken
      {10 * price, 0, 6, false, 10 * price, 0},           // at most five at once
      {10 * price, 0, 0, false, 10 * price, 0},
      {10 * price, 0, 5, true, 5 * price, 0},
  };
  for (const Case& c : cases) {
    // One player serves all rows, so balances and extra tickets are reset each time and no row
    // depends on the one before.
    Set({{"free_currency", c.free}, {"paid_currency", c.paid}, {"add_ticket", 0}});
    Answer buy = Post("api/shop/buy.json", {{"product_id", id}, {"amount", std::to_string(c.amount)}});
    EXPECT_EQ(buy.ok(), c.accepted) << c.free << "/" << c.paid << " x" << c.amount << ": " << buy.body;
    // Read from the home page for refused purchases too, which shows that a refusal takes nothing
    // from either balance.
    json player = Home()["player"];
    EXPECT_EQ(player["free_currency"], c.free_after);
    EXPECT_EQ(player["paid_currency"], c.paid_after);
    EXPECT_EQ(player["add_ticket"], c.accepted ? c.amount : 0);
    if (c.accepted) {
      EXPECT_EQ(buy.data()["add_ticket"], c.amount);
    }
  }
  EXPECT_EQ(Post("api/shop/buy.json", {{"product_id", "nope"}, {"amount", "1"}}).act(), 1);
  // A number with trailing text is refused as a whole, not read as 1.
  EXPECT_EQ(Post("api/shop/buy.json", {{"product_id", id}, {"amount", "1x"}}).act(), 1);
}

// The story shipped in server/content loads, and its first story opens.
TEST(ShippedStory, LoadsAndOpens) {
  // No story or content folder is passed, unlike in the fixture, so the server uses its own. The
  // checks ask only for non-empty chapters and script, so edits to the shipped story do not break
  // them.
  ServerProcess server{std::vector<std::string>{}};
  Api api(server);
  Account account = NewAccount(api);
  Answer flowchart = api.Get("api/story/flowchart.json", account.social_id);
  ASSERT_TRUE(flowchart.ok()) << flowchart.body;
  EXPECT_FALSE(flowchart.data()["chapters"].empty());
  Answer start = api.Get("api/story/start.json", account.social_id);
  ASSERT_TRUE(start.ok()) << start.body;
  EXPECT_FALSE(start.data()["script"].get<std::string>().empty());
}

}  // namespace
}  // namespace hltest
