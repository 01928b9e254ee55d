// The shop against the real binaries: the game headless with its robot driver, the development
// server, and the desktop store's own file. Purchases are stopped half-way in every way the game
// can meet (the game killed after the store charged, the server killed around the credit, the
// answer lost) and always end credited exactly once.
#include <random>

#include "e2e/title_e2e_support.h"
#include "support/ServerProcess.h"

namespace hl::e2e {
namespace {

class ShopE2ETest : public TitleE2ETest {
 protected:
  void SetUp() override {
    TitleE2ETest::SetUp();
    serverData = (fs::path(dir) / "server").string();
    data = (fs::path(dir) / "data").string();
  }
  void StartServer(std::vector<std::string> extra = {}) {
    server.reset();
    std::vector<std::string> args = {"--faults"};
    args.insert(args.end(), extra.begin(), extra.end());
    server = std::make_unique<hltest::ServerProcess>(args, serverData);
  }
  GameRun Play(const std::string& robot) {
    return RunGame(FillRobot(robot, dir, {{"OUT", out.string()}}), data, {"--server", server->base()});
  }
  json Get(const std::string& path) {
    auto client = server->Client();
    auto res = client.Get(path);
    return res ? json::parse(res->body, nullptr, false) : json();
  }
  int Post(const std::string& path, const json& body) {
    auto client = server->Client();
    auto res = client.Post(path, body.dump(), "application/json");
    return res ? res->status : -1;
  }
  json Player() { return GameGet(server->base(), "api/mypage/init.json", socialId)["data"]["player"]; }
  size_t Credits() { return Get("/_payments")["credits"].size(); }
  json StoreTransactions() { return ReadJson(fs::path(data) / "store" / "transactions.json")["transactions"]; }
  void StoreControl(const json& control) {
    test::WriteFile(fs::path(data) / "store" / "control.json", control.dump());
  }
  void NewPlayer() {
    GameRun first = Play("shop_new_player.robot");
    ASSERT_EQ(first.exitCode, 0) << first.FirstFailure() << "\n" << first.errors;
    json save = ReadJson(out / "new_save.json");
    socialId = save.value("social_id", "");
    playerId = save.value("player_id", "");
    ASSERT_FALSE(socialId.empty());
  }
  // After a resumed start: nothing pending in the save file or the store, and the credits as counted.
  void ExpectSettled(size_t credits, int paid, const std::string& what) {
    EXPECT_EQ(Credits(), credits) << what;
    EXPECT_EQ(Player()["paid_currency"], paid) << what;
    EXPECT_TRUE(StoreTransactions().empty()) << what << ": " << StoreTransactions().dump();
    json save = ReadJson(out / "resume_save.json");
    EXPECT_EQ(save["paymentBuyData"].value("payment_id", "x"), "") << what;
  }

  std::unique_ptr<hltest::ServerProcess> server;
  std::string serverData, data, socialId, playerId;
};

TEST_F(ShopE2ETest, RubyPlusToTheShopABuyACancelAndAnItemForRubies) {
  StartServer();
  GameRun run = Play("shop_first_run.robot");
  ASSERT_EQ(run.exitCode, 0) << run.FirstFailure() << "\n" << run.errors;
  EXPECT_TRUE(run.AllStepsOk()) << run.FirstFailure();
  json save = ReadJson(out / "end_save.json");
  socialId = save.value("social_id", "");
  json player = Player();
  // 300 free + a 60 pouch (the cancelled box not) - a 50 gold pouch - a 300 letter set, free first.
  EXPECT_EQ(player["paid_currency"], 10);
  EXPECT_EQ(player["free_currency"], 0);
  EXPECT_EQ(player["gold"], 2000);
  EXPECT_EQ(Credits(), 1u);
  EXPECT_TRUE(StoreTransactions().empty()) << "the purchase was confirmed with the store";
  EXPECT_EQ(ReadJson(out / "cancelled_save.json")["paymentBuyData"].value("payment_id", "x"), "");
  EXPECT_EQ(TreeText(out / "home_after_tree.txt", "rubyCount"), "10");
  EXPECT_EQ(TreeText(out / "flowchart_tree.txt", "RubyLabel"), "10") << "the status panel on the flowchart";
  json events = Get("/_attribution")["events"];
  ASSERT_EQ(events.size(), 1u) << events.dump();
  EXPECT_EQ(events[0]["values"], json::parse(R"([["af_currency","JPY"],["af_revenue","120"],["af_quantity","1"],)"
                                             R"(["af_content_type","Consumable"]])"));
  for (const std::string& secret : {std::string("Wm3KpX7bLq2NvR8dHt4ZcJ"), socialId})
    EXPECT_EQ(run.errors.find(secret), std::string::npos) << "nothing secret in the log";
}

TEST_F(ShopE2ETest, TooFewRubiesLeadToTheRubyTabAndBackToTheTicketCheck) {
  StartServer({"--story", std::string(HL_SOURCE_DIR) + "/tests/e2e/data/story_table/story.json"});
  NewPlayer();
  ASSERT_EQ(Post("/_player", {{"player_id", playerId}, {"free_ticket", 0}, {"add_ticket", 0}, {"free_currency", 50},
                              {"paid_currency", 0}, {"current_paragraph", 52}}),
            200);
  GameRun run = Play("shop_shortage.robot");
  ASSERT_EQ(run.exitCode, 0) << run.FirstFailure() << "\n" << run.errors;
  EXPECT_EQ(Player()["paid_currency"], 60);
  EXPECT_EQ(Credits(), 1u);
}

// The store charged, and the game is killed a random number of frames later: before the receipt
// post, while it is out, after the answer, after the confirmation. The next start credits what is
// left, once.
TEST_F(ShopE2ETest, GameKilledAfterTheStoreChargedIsCreditedOnceAtTheNextStart) {
  StartServer();
  NewPlayer();
  std::mt19937 random(1225);
  const int kFrames[] = {0, 1, 2, 3, 5, 8, 13, 30, 90};
  int paid = 0;
  for (int round = 0; round < 4; ++round) {
    int frames = kFrames[random() % std::size(kFrames)];
    std::string what = "round " + std::to_string(round) + ", killed " + std::to_string(frames) + " frames after the charge";
    StoreControl({{"exit_after_frames", frames}});
    GameRun killed = Play("shop_start.robot");
    EXPECT_TRUE(killed.exitCode == 137 || killed.exitCode == 0) << what << ": " << killed.exitCode << "\n" << killed.errors;
    GameRun resumed = Play("shop_resume.robot");
    ASSERT_EQ(resumed.exitCode, 0) << what << ": " << resumed.FirstFailure() << "\n" << resumed.errors;
    paid += 330;
    ExpectSettled(static_cast<size_t>(round + 1), paid, what);
  }
}

// The server stops with the credit written and not committed, or committed and not answered; it
// comes back, and the game's next start credits the purchase once.
TEST_F(ShopE2ETest, ServerKilledAroundTheCreditIsCreditedOnceAfterItsRestart) {
  StartServer();
  NewPlayer();
  std::mt19937 random(2512);
  // Both points once, then one drawn at random.
  const char* kPoints[] = {"before_commit", "after_credit"};
  int paid = 0;
  for (int round = 0; round < 3; ++round) {
    const char* point = round < 2 ? kPoints[round] : kPoints[random() % 2];
    std::string what = std::string("round ") + std::to_string(round) + ", " + point;
    ASSERT_EQ(Post("/_payment_faults", {{"point", point}}), 200);
    GameRun interrupted = Play("shop_start.robot");
    EXPECT_EQ(interrupted.exitCode, 0) << what << ": " << interrupted.FirstFailure() << "\n" << interrupted.errors;
    StartServer();  // the same data, a new port
    GameRun resumed = Play("shop_resume.robot");
    ASSERT_EQ(resumed.exitCode, 0) << what << ": " << resumed.FirstFailure() << "\n" << resumed.errors;
    paid += 330;
    ExpectSettled(static_cast<size_t>(round + 1), paid, what);
  }
}

TEST_F(ShopE2ETest, ALostAnswerIsRetriedAndCreditedOnce) {
  StartServer();
  NewPlayer();
  ASSERT_EQ(Post("/_payment_faults", {{"point", "drop"}}), 200);
  GameRun run = Play("shop_lost_answer.robot");
  ASSERT_EQ(run.exitCode, 0) << run.FirstFailure() << "\n" << run.errors;
  EXPECT_EQ(Credits(), 1u);
  EXPECT_EQ(Player()["paid_currency"], 330);
  EXPECT_TRUE(StoreTransactions().empty());
  EXPECT_EQ(ReadJson(out / "lost_answer_save.json")["paymentBuyData"].value("payment_id", "x"), "");
}

}  // namespace
}  // namespace hl::e2e
