// The game played with the keyboard only, against the real binaries: a new player agrees to the terms,
// starts, goes from home to the achievements and back with Tab, Return and Escape, and turns
// self-voicing on with V; the focus ring is on the pressed control in each screenshot.
#include "e2e/title_e2e_support.h"

namespace hl::e2e {
namespace {

TEST_F(TitleE2ETest, KeysAloneGoFromTheTitleToTheAchievementsAndBackHome) {
  test::SuiteServer server;
  std::string url = server.Start((fs::path(dir) / "server").string());
  ASSERT_FALSE(url.empty());
  std::string data = (fs::path(dir) / "data").string();

  GameRun run = RunGame(FillRobot("focus_keys.robot", dir, {{"OUT", out.string()}}), data, {"--server", url});
  ASSERT_EQ(run.exitCode, 0) << run.FirstFailure() << "\n" << run.errors;
  EXPECT_TRUE(run.AllStepsOk()) << run.FirstFailure();

  // The achievements screen was reached (its back button took the focus) and Escape took it home:
  // the run's last wait was for home. V turned self-voicing on, and the record keeps it.
  std::vector<std::string> back = TreeLines(out / "focus_achieve_tree.txt", "BackButton");
  ASSERT_FALSE(back.empty());
  EXPECT_NE(back.front().find("(focused)"), std::string::npos) << back.front();
  EXPECT_NE(test::ReadFile(out / "focus_achieve_tree.txt").find("# scene AchieveScene (active)"), std::string::npos);
  json save = ReadJson(out / "focus_save.json");
  ASSERT_TRUE(save.is_object());
  EXPECT_EQ(save.value("is_self_voicing", false), true);
  EXPECT_FALSE(save.value("player_id", "").empty()) << "the keys made the account";
}

}  // namespace
}  // namespace hl::e2e
