// The lesson rooms against the real binaries: a new player's first visit (rooms both ways, pickups,
// the lock popup, a full gauge and a fever), a return after the server's clock moved (the garbage that
// built up meanwhile, the rest bought back with rubies) and the rewarded advertisements (one watched
// to its end, one closed early). The server's clock stands still during each run and is moved between
// them, so the garbage and fever times are exact.
#include "e2e/title_e2e_support.h"

namespace hl::e2e {
namespace {

constexpr int64_t kStart = 1900000000;

class LessonE2ETest : public TitleE2ETest {
 protected:
  GameRun Play(const std::string& robot) {
    return RunGame(FillRobot(robot, dir, {{"OUT", out.string()}}), data, {"--server", url});
  }
  void Clock(const json& body) { ASSERT_EQ(server.Control("POST", "_clock", body.dump()), 200); }
  json Lesson() { return GameGet(url, "api/lesson/init.json", socialId)["data"]; }
  json Player() { return GameGet(url, "api/mypage/init.json", socialId)["data"]["player"]; }
  static size_t Lying(const json& save) { return save["activeGabages"].size(); }

  test::SuiteServer server;
  std::string url, data, socialId;
};

TEST_F(LessonE2ETest, RoomsGarbageFeverRecastAndAds) {
  url = server.Start((fs::path(dir) / "server").string());
  ASSERT_FALSE(url.empty());
  data = (fs::path(dir) / "data").string();
  Clock({{"set", kStart}});

  GameRun first = Play("lesson_rooms.robot");
  ASSERT_EQ(first.exitCode, 0) << first.FirstFailure() << "\n" << first.errors;
  json firstSave = ReadJson(out / "lesson_first_save.json");
  socialId = firstSave.value("social_id", "");
  ASSERT_FALSE(socialId.empty());
  EXPECT_EQ(Lying(firstSave), 8u) << "a first visit fills the stage";
  EXPECT_NE(std::find(firstSave["downloadedTypes"].begin(), firstSave["downloadedTypes"].end(), "lesson"),
            firstSave["downloadedTypes"].end());
  EXPECT_FALSE(ReadJson(out / "lesson_rooms_save.json").value("is_first_lesson", true)) << "the help is read";

  // One pickup: the closeness label moved from 0 and the prize shows under the item.
  std::string status = TreeText(out / "lesson_pickup_tree.txt", "StatusLabel");
  EXPECT_EQ(status.rfind("Closeness: 1\\n", 0), 0u) << status;
  EXPECT_EQ(status.find("\\n0/20"), std::string::npos) << status;

  // The gauge was full after six pickups; the fever kept the stage full and ended with Sora's line.
  EXPECT_EQ(Lying(ReadJson(out / "lesson_fever_save.json")), 8u);
  EXPECT_FALSE(TreeLines(out / "lesson_fever_end_tree.txt", "TimeImage").empty());
  json afterFirst = Lesson();
  const json& sora = afterFirst["lesson_rooms"]["details"][0]["friendly"];
  EXPECT_EQ(sora["level"], 2) << "four pickups or more reach level 2";
  EXPECT_FALSE(sora["lock_detail"].value("description", "").empty()) << "level 3 waits for the story";
  json player = Player();
  int prizes = player.value("gold", 0) / 20 + player.value("fragment", 0) + (player.value("free_currency", 0) - 300);
  EXPECT_EQ(prizes, 9) << "one prize for each of the nine pickups, paid once: " << player.dump();

  // Half an hour later the fever is over (its rest lasts an hour) and three intervals have passed:
  // the three items picked after the fever are back.
  size_t left = Lying(ReadJson(out / "lesson_rooms_save.json"));
  EXPECT_EQ(left, 5u);
  Clock({{"advance", 31 + 3 * 600}});
  GameRun recast = Play("lesson_recast.robot");
  ASSERT_EQ(recast.exitCode, 0) << recast.FirstFailure() << "\n" << recast.errors;
  EXPECT_EQ(Lying(ReadJson(out / "lesson_return_save.json")), 8u);
  EXPECT_EQ(TreeLines(out / "lesson_return_tree.txt", "TimeImage").size(), 1u) << "the gauge rests";
  EXPECT_EQ(Player().value("free_currency", 0), player.value("free_currency", 0) - 50) << "the rest bought once";

  // The second fever is over and resting again: the advertisements.
  Clock({{"advance", 31}});
  test::WriteFile(fs::path(data) / "house_ad.json",
                  R"({"plays": ["reward", "close_early"], "load_ms": 0, "countdown": 3})");
  GameRun ads = Play("lesson_ads.robot");
  ASSERT_EQ(ads.exitCode, 0) << ads.FirstFailure() << "\n" << ads.errors;
  // Watched to its end: the gauge is full again (a fever could start at once).
  EXPECT_TRUE(TreeLines(out / "lesson_ad_reward_tree.txt", "TimeImage").empty());
  // Closed early: no reward (the gauge keeps resting, its clock showing), and time runs again: the
  // tapped item was walked to and picked up.
  EXPECT_EQ(TreeLines(out / "lesson_ad_after_tree.txt", "TimeImage").size(), 1u);
  EXPECT_EQ(Lying(ReadJson(out / "lesson_ad_after_save.json")) + 1, Lying(ReadJson(out / "lesson_ad_closed_save.json")));
}

}  // namespace
}  // namespace hl::e2e
