// Errands against the real binaries: a new player sends a character out, leaves the game, the
// server's clock passes the errand's end, and the player comes back to the badge, the finished
// errand and its rewards; then buys a slot; then, with no errand ticket left, is refused.
#include <fstream>

#include "e2e/title_e2e_support.h"

namespace hl::e2e {
namespace {

class ErrandE2ETest : public TitleE2ETest {
 protected:
  GameRun Play(const std::string& robot) {
    return RunGame(FillRobot(robot, dir, {{"OUT", out.string()}}), data, {"--server", url});
  }
  void SetPlayer(const json& fields) {
    json body = fields;
    body["player_id"] = playerId;
    ASSERT_EQ(server.Control("POST", "_player", body.dump()), 200) << body.dump();
  }
  // The demo story with the errand button open from the start (the real one opens it after the
  // prologue), beside a copy of its scripts.
  std::string OpenStoryTable() {
    fs::path source = fs::path(HL_SOURCE_DIR) / "server" / "content";
    json table = ReadJson(source / "story.json");
    table["home"]["locks"]["errand"] = json::array();
    fs::copy(source / "scripts", fs::path(dir) / "scripts", fs::copy_options::recursive);
    fs::path file = fs::path(dir) / "story.json";
    std::ofstream(file) << table.dump(1);
    return file.string();
  }

  test::SuiteServer server;
  std::string url, data, playerId;
};

TEST_F(ErrandE2ETest, SentOutLeftBackAfterTheClockMovedCollectedSlotBoughtAndNoTicketRefused) {
  url = server.Start((fs::path(dir) / "server").string(), {"--story", OpenStoryTable()});
  ASSERT_FALSE(url.empty());
  data = (fs::path(dir) / "data").string();

  GameRun start = Play("errand_start.robot");
  ASSERT_EQ(start.exitCode, 0) << start.FirstFailure() << "\n" << start.errors;
  fs::path slots = out / "errand_slots_tree.txt";
  EXPECT_EQ(TreeLines(slots, "ErrandSlot").size(), 3u);
  EXPECT_EQ(TreeLines(slots, "LockIcon").size(), 1u) << "the third slot is locked";
  std::string countdown = TreeText(out / "errand_running_tree.txt", "AnimeTimeLabel");
  EXPECT_TRUE(countdown == "14:59" || countdown == "14:58") << countdown;
  EXPECT_FALSE(TreeLines(out / "errand_running_tree.txt", "Walker").empty()) << "the character walks";
  json save = ReadJson(out / "errand_start_save.json");
  playerId = save.value("player_id", "");
  std::string socialId = save.value("social_id", "");
  ASSERT_FALSE(playerId.empty());
  json home = GameGet(url, "api/mypage/init.json", socialId)["data"];
  EXPECT_EQ(home["player"].value("errand_ticket", -1), 2) << "three to begin with, one spent";
  EXPECT_TRUE(home["errand_slots"]["details"][0]["status"].value("is_running", false));

  // Away for longer than the errand takes, on the server's clock.
  ASSERT_EQ(server.Control("POST", "_clock", json{{"advance", 901}}.dump()), 200);
  json gold = home["player"]["gold"];
  GameRun finish = Play("errand_finish.robot");
  ASSERT_EQ(finish.exitCode, 0) << finish.FirstFailure() << "\n" << finish.errors;
  EXPECT_FALSE(TreeLines(out / "errand_home_tree.txt", "errandBadge").empty()) << "the badge shows the errand is back";
  EXPECT_TRUE(TreeLines(out / "errand_home_after_tree.txt", "errandBadge").empty()) << "and goes once collected";
  std::string rewards = TreeText(out / "errand_reward_tree.txt", "RewardsLabel");
  EXPECT_EQ(rewards.find("Gold x200"), 0u) << rewards;
  EXPECT_NE(rewards.find("Sora's friendliness +10"), std::string::npos) << rewards;
  EXPECT_EQ(TreeLines(out / "errand_bought_tree.txt", "LockIcon").size(), 0u) << "every slot open";
  json after = GameGet(url, "api/mypage/init.json", socialId)["data"];
  EXPECT_EQ(after["player"].value("gold", 0), gold.get<int>() + 200);
  EXPECT_EQ(after["player"].value("free_currency", 0) + after["player"].value("paid_currency", 0), 300 - 200)
      << "the slot's 200 rubies, nothing else";
  EXPECT_EQ(after["errand_slots"].value("have", 0), 3);
  EXPECT_EQ(after["errand_slots"]["details"][0]["friendly"].value("value", 0), 10);

  SetPlayer({{"errand_ticket", 0}});
  GameRun refused = Play("errand_no_ticket.robot");
  ASSERT_EQ(refused.exitCode, 0) << refused.FirstFailure() << "\n" << refused.errors;
  json last = GameGet(url, "api/mypage/init.json", socialId)["data"];
  EXPECT_FALSE(last["errand_slots"]["details"][1]["status"].value("is_running", true)) << "nothing started";
}

}  // namespace
}  // namespace hl::e2e
