// The first run of a new player against the real binaries: title, terms, account, home; a second
// run on the same data folder; a transfer code moving an account to a fresh device; network
// failures on the title repeated after the player's OK.
#include "e2e/title_e2e_support.h"

namespace hl::e2e {
namespace {

TEST_F(TitleE2ETest, FirstRunReachesHomeAndTheSecondRunAsksNothing) {
  std::string data = (fs::path(dir) / "data").string();
  GameRun first = RunGame(FillRobot("title_first_run.robot", dir, {{"OUT", out.string()}}), data);
  ASSERT_EQ(first.exitCode, 0) << first.FirstFailure() << "\n" << first.output << first.errors;
  ASSERT_TRUE(first.AllStepsOk()) << first.FirstFailure();

  json save = ReadJson(out / "title_save.json");
  ASSERT_TRUE(save.is_object());
  std::string socialId = save.value("social_id", "");
  std::string playerId = save.value("player_id", "");
  EXPECT_FALSE(socialId.empty());
  EXPECT_EQ(playerId.size(), 9u) << playerId;
  EXPECT_FALSE(save.value("is_first_time", true)) << "accepting the terms is remembered";
  ASSERT_TRUE(save.contains("urlDatas"));
  EXPECT_GE(save["urlDatas"].size(), 3u);

  // Home shows the new player's tickets (a full gauge) and rubies.
  fs::path tree = out / "home_tree.txt";
  EXPECT_EQ(TreeText(tree, "ticketText"), "5");
  EXPECT_EQ(TreeText(tree, "rubyCount"), "300");
  EXPECT_FALSE(ReadJson(out / "home_save.json").value("is_first_mypage", true)) << "the help is shown once";

  GameRun second = RunGame(FillRobot("title_second_run.robot", dir, {{"OUT", out.string()}}), data);
  ASSERT_EQ(second.exitCode, 0) << second.FirstFailure() << "\n" << second.output << second.errors;
  EXPECT_TRUE(second.AllStepsOk()) << second.FirstFailure();
  fs::path titleTree = out / "title_second_tree.txt";
  EXPECT_TRUE(TreeLines(titleTree, "Agreement").empty()) << "no terms on the second run";
  EXPECT_TRUE(TreeLines(titleTree, "StartConfirm").empty()) << "no start choice on the second run";
  EXPECT_EQ(TreeText(titleTree, "userIDLabel"), "Player ID: " + playerId);
  json again = ReadJson(out / "home_second_save.json");
  EXPECT_EQ(again.value("social_id", ""), socialId) << "the same account";
  EXPECT_EQ(TreeText(out / "home_second_tree.txt", "rubyCount"), "300");
}

TEST_F(TitleE2ETest, TransferCodeContinuesTheAccountOnAFreshDevice) {
  test::SuiteServer server;
  std::string url = server.Start((fs::path(dir) / "server").string(), {"--resources", HomeResources()});
  ASSERT_FALSE(url.empty());

  // The old device: a new account, taken home.
  std::string oldData = (fs::path(dir) / "old").string();
  GameRun old = RunGame(FillRobot("title_first_run.robot", dir, {{"OUT", out.string()}}), oldData, {"--server", url});
  ASSERT_EQ(old.exitCode, 0) << old.FirstFailure() << "\n" << old.output << old.errors;
  json oldSave = ReadJson(out / "home_save.json");
  std::string oldSocial = oldSave.value("social_id", "");
  std::string playerId = oldSave.value("player_id", "");
  ASSERT_FALSE(oldSocial.empty());
  // With the server's home group the character is on the screen.
  EXPECT_FALSE(TreeLines(out / "home_tree.txt", "characterImage").empty());

  // The old device issues a code.
  json token = GameGet(url, "api/player/token.json", oldSocial);
  ASSERT_TRUE(token.is_object()) << token.dump();
  ASSERT_EQ(token.value("msg", "x"), "") << token.dump();
  std::string code = token["data"].value("token", "");
  ASSERT_FALSE(code.empty());

  // The new device enters it.
  std::string newData = (fs::path(dir) / "new").string();
  GameRun fresh = RunGame(
      FillRobot("title_transfer_enter.robot", dir, {{"OUT", out.string()}, {"TOKEN", code}, {"PLAYER_ID", playerId}}),
      newData, {"--server", url});
  ASSERT_EQ(fresh.exitCode, 0) << fresh.FirstFailure() << "\n" << fresh.output << fresh.errors;
  EXPECT_TRUE(fresh.AllStepsOk()) << fresh.FirstFailure();

  json moved = ReadJson(out / "transfer_save.json");
  EXPECT_EQ(moved.value("player_id", ""), playerId) << "the same player";
  EXPECT_FALSE(moved.value("social_id", "").empty());
  EXPECT_NE(moved.value("social_id", ""), oldSocial) << "the new device has its own identity";
  EXPECT_EQ(TreeText(out / "transfer_home_tree.txt", "rubyCount"), "300") << "the account's rubies came along";

  // The code worked once, and the old identity is retired.
  json reuse = GameGet(url, "api/player/token.json", oldSocial);
  EXPECT_NE(reuse.value("msg", ""), "") << reuse.dump();
  EXPECT_EQ(reuse.value("act", 0), 4) << reuse.dump();
}

TEST_F(TitleE2ETest, NetworkFailuresOnTheTitleAreRepeatedAfterOK) {
  test::SuiteServer server;
  std::string url = server.Start((fs::path(dir) / "server").string());
  ASSERT_FALSE(url.empty());
  server.AddFault({{"kind", "drop"}, {"path", "api/resource/init.json"}, {"count", 1}});
  server.AddFault({{"kind", "http500"}, {"path", "api/player/init.json"}, {"count", 1}});

  std::string data = (fs::path(dir) / "data").string();
  GameRun run = RunGame(FillRobot("title_network_fault.robot", dir, {{"OUT", out.string()}}), data, {"--server", url});
  ASSERT_EQ(run.exitCode, 0) << run.FirstFailure() << "\n" << run.output << run.errors;
  EXPECT_TRUE(run.AllStepsOk()) << run.FirstFailure();

  // Both faults were used up by the first tries, and the repeats made the account.
  std::string rules;
  server.Control("GET", "_faults", "", &rules);
  json left = json::parse(rules, nullptr, false);
  ASSERT_TRUE(left.contains("rules")) << rules;
  for (const json& rule : left["rules"]) EXPECT_EQ(rule.value("count", 0), 0) << rules;
  json save = ReadJson(out / "fault_save.json");
  EXPECT_FALSE(save.value("social_id", "").empty());
  EXPECT_EQ(save.value("player_id", "").size(), 9u);
}

}  // namespace
}  // namespace hl::e2e
