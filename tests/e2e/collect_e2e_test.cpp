// Exchanges, achievements and the album against the real binaries: a player reads the first story of
// a small table, then exchanges an item until its stock runs out, claims the first story's
// achievement, and goes through the album (a zoomed and paged gallery, an early unlock, a track
// played and sought, a replay that changes nothing, a lock leading to the flowchart).
#include "e2e/title_e2e_support.h"

namespace hl::e2e {
namespace {

class CollectE2ETest : public TitleE2ETest {
 protected:
  GameRun Play(const std::string& robot) {
    return RunGame(FillRobot(robot, dir, {{"OUT", out.string()}}), data, {"--server", url});
  }
  json Player(const std::string& socialId) {
    json home = GameGet(url, "api/mypage/init.json", socialId);
    return home.is_object() ? home["data"]["player"] : json();
  }
  test::SuiteServer server;
  std::string url, data;
};

TEST_F(CollectE2ETest, ExchangesAchievementsAndTheAlbum) {
  url = server.Start((fs::path(dir) / "server").string(),
                     {"--story", (fs::path(HL_TEST_DATA_DIR) / "collect_story" / "story.json").string()});
  ASSERT_FALSE(url.empty());
  data = (fs::path(dir) / "data").string();

  GameRun read = Play("collect_read.robot");
  ASSERT_EQ(read.exitCode, 0) << read.FirstFailure() << "\n" << read.errors;
  json save = ReadJson(out / "collect_read_save.json");
  std::string socialId = save.value("social_id", "");
  json body = {{"player_id", save.value("player_id", "")}, {"fragment", 30}};
  ASSERT_EQ(server.Control("POST", "_player", body.dump()), 200);

  GameRun screens = Play("collect_screens.robot");
  ASSERT_EQ(screens.exitCode, 0) << screens.FirstFailure() << "\n" << screens.errors;
  EXPECT_TRUE(screens.AllStepsOk()) << screens.FirstFailure();

  // Three tickets for 30 fragments; the fourth press showed the limit, and the tile says so.
  json player = Player(socialId);
  EXPECT_EQ(player.value("fragment", -1), 0);
  EXPECT_EQ(player.value("add_ticket", -1), 3);
  fs::path exchange = out / "exchange_tree.txt";
  std::vector<std::string> left = TreeLines(exchange, "ExchangeableCountLbl");
  ASSERT_FALSE(left.empty());
  EXPECT_NE(left.front().find("text=\"0\""), std::string::npos) << left.front();
  EXPECT_FALSE(TreeLines(exchange, "DoneStamp").empty()) << "sold out for good shows the stamp";
  std::string countdown = TreeText(out / "exchange_weekly_tree.txt", "TimeLimitLbl");
  EXPECT_NE(countdown.find("d "), std::string::npos) << "a week's period counts down in days: " << countdown;

  // The claim paid 50 rubies once, and home shows them; a second claim pays nothing.
  EXPECT_FALSE(TreeLines(out / "achieve_tree.txt", "ClearIcon").empty()) << "the claimed row is stamped";
  EXPECT_EQ(TreeText(out / "home_after_claim.txt", "rubyCount"), "350");
  json again = GamePost(url, "api/achievement/receive.json", socialId, "condition_id=101");
  EXPECT_NE(again.value("msg", ""), "") << again.dump();
  // The early unlock took 200 of them.
  player = Player(socialId);
  EXPECT_EQ(player.value("free_currency", -1) + player.value("paid_currency", -1), 150);

  // The picture was zoomed by the wheel and the pinch, and the gallery turned to its second page.
  std::vector<std::string> zoomed = TreeLines(out / "album_gallery_zoomed.txt", "Picture");
  ASSERT_FALSE(zoomed.empty());
  EXPECT_NE(zoomed.front().find("scale="), std::string::npos) << zoomed.front();

  // The track plays from about the middle after the seek.
  fs::path music = out / "album_music_tree.txt";
  std::vector<std::string> slider = TreeLines(music, "SeekSlider");
  ASSERT_FALSE(slider.empty());
  size_t at = slider.front().find("value=");
  ASSERT_NE(at, std::string::npos) << slider.front();
  float value = std::stof(slider.front().substr(at + 6));
  EXPECT_GT(value, 0.45f) << slider.front();
  EXPECT_LT(value, 0.75f) << slider.front();
  EXPECT_NE(test::ReadFile(music).find("album_btn_stop.png"), std::string::npos) << "the playing tile offers stop";

  // The replay saved nothing and reported nothing.
  json before = ReadJson(out / "album_before_replay.json");
  json after = ReadJson(out / "album_after_replay.json");
  EXPECT_EQ(before, after);
  json home = GameGet(url, "api/mypage/init.json", socialId);
  EXPECT_EQ(home["data"]["current_story"].value("paragraph_id", 0), 2) << "the story read is still the next one";
}

}  // namespace
}  // namespace hl::e2e
