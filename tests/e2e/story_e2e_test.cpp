// The story loop against the real binaries: a player reads a small story of our own table from home
// to the end of a route. Each robot file is one start of the game on the same data folder; between
// them the test changes the player's tickets and rubies through the server's test controls.
#include "e2e/title_e2e_support.h"

namespace hl::e2e {
namespace {

class StoryE2ETest : public TitleE2ETest {
 protected:
  GameRun Play(const std::string& robot) {
    return RunGame(FillRobot(robot, dir, {{"OUT", out.string()}}), data, {"--server", url});
  }
  void SetPlayer(const json& fields) {
    json body = fields;
    body["player_id"] = playerId;
    ASSERT_EQ(server.Control("POST", "_player", body.dump()), 200) << body.dump();
  }
  static std::vector<std::string> Messages(const json& save) {
    std::vector<std::string> out;
    for (const json& e : save["currentScenarioData"]["backlogDatas"]) out.push_back(e.value("message", ""));
    return out;
  }

  test::SuiteServer server;
  std::string url, data, playerId;
};

TEST_F(StoryE2ETest, FromHomeThroughTheStoryToTheEndOfARoute) {
  url = server.Start((fs::path(dir) / "server").string(),
                     {"--story", (fs::path(HL_TEST_DATA_DIR) / "story_table" / "story.json").string()});
  ASSERT_FALSE(url.empty());
  data = (fs::path(dir) / "data").string();

  // Pages, a choice, the report, the free next story at once (it knows the flag the first one set,
  // which came back from the server), then "StoryFinish" for the ticketed one, and home.
  GameRun loop = Play("story_loop.robot");
  ASSERT_EQ(loop.exitCode, 0) << loop.FirstFailure() << "\n" << loop.errors;
  json second = ReadJson(out / "story_second_save.json");
  EXPECT_EQ(second["currentScenarioData"]["storyData"].value("paragraph_id", 0), 2);
  EXPECT_EQ(Messages(second), std::vector<std::string>{"Keep the umbrella. Give it back tomorrow."})
      << "the next story of the chapter starts with an empty backlog";
  EXPECT_EQ(second["currentScenarioData"].value("bgmName", ""), "bgm_evening.ogg") << "the music carries over";
  json home = ReadJson(out / "story_loop_save.json");
  playerId = home.value("player_id", "");
  ASSERT_FALSE(playerId.empty());

  // Left midway and opened again: the page after the last one read, on the same stage.
  GameRun resume = Play("story_resume.robot");
  ASSERT_EQ(resume.exitCode, 0) << resume.FirstFailure() << "\n" << resume.errors;
  json left = ReadJson(out / "story_left_save.json");
  json resumed = ReadJson(out / "story_resumed_save.json");
  const json& record = resumed["currentScenarioData"];
  EXPECT_EQ(record["storyData"].value("paragraph_id", 0), 3);
  EXPECT_EQ(Messages(resumed),
            (std::vector<std::string>{"Page one: someone plays the piano after school.",
                                      "Page two: the music stops when you open the door.",
                                      "Page three: it was you who was listening?"}));
  EXPECT_EQ(record["charaCommands"], left["currentScenarioData"]["charaCommands"]);
  EXPECT_EQ(record["charaCommands"], json::array({"@ch,item_heart,center,1"}));
  EXPECT_EQ(record["backgroundCommands"], json::array({"$bg_home"}));
  EXPECT_EQ(record.value("bgmName", ""), "bgm_home.ogg");
  fs::path tree = out / "story_resumed_tree.txt";
  EXPECT_FALSE(TreeLines(tree, "bg_home").empty()) << "the background is rebuilt";
  EXPECT_FALSE(TreeLines(tree, "1:item_heart").empty()) << "the character is rebuilt";
  json after = ReadJson(out / "story_resume_end_save.json");
  EXPECT_FALSE(after.value("is_first_selectRoute", true)) << "the route help is shown once";

  // No tickets and too few rubies.
  SetPlayer({{"free_ticket", 0}, {"add_ticket", 0}, {"free_currency", 50}, {"paid_currency", 0}});
  GameRun shortage = Play("story_shortage.robot");
  ASSERT_EQ(shortage.exitCode, 0) << shortage.FirstFailure() << "\n" << shortage.errors;

  // No tickets, enough rubies: tickets bought, the route chosen, its ending.
  SetPlayer({{"free_currency", 250}});
  GameRun route = Play("story_route.robot");
  ASSERT_EQ(route.exitCode, 0) << route.FirstFailure() << "\n" << route.errors;
  EXPECT_TRUE(route.AllStepsOk()) << route.FirstFailure();
  fs::path chart = out / "story_flowchart_tree.txt";
  EXPECT_NE(TreeText(chart, "ChapterDetailDescriptionText").find("Reach the ending of Route A\\nReach"), std::string::npos)
      << TreeText(chart, "ChapterDetailDescriptionText");
  json player = GameGet(url, "api/mypage/init.json", home.value("social_id", ""));
  ASSERT_TRUE(player.is_object()) << player.dump();
  EXPECT_EQ(player["data"]["player"].value("free_currency", -1), 100)
      << "two tickets of 100 from 250 free rubies, and 50 of the route's early clear bonus";
  EXPECT_EQ(player["data"]["player"].value("add_ticket", -1), 0) << "both spent";
}

}  // namespace
}  // namespace hl::e2e
