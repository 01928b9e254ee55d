// A long session of the real game through every screen (title, home, settings, a story with a
// choice and its end report, the flowchart, lesson rooms with pickups, errands, the shop with a
// purchase through the desktop store, exchanges, the album, achievements with a claim, and home),
// against the development server failing a share of its answers with each kind of fault, spread
// over the run. The robot answers every failure's alert as the game offers and tries a refused
// action again. The run ends on a working home screen, the save file loads, and what the game shows
// of the account's currencies is what the server holds, with each payment and reward counted once.
#include "core/AppManager.h"
#include "e2e/title_e2e_support.h"

namespace hl::e2e {
namespace {

// Each fault kind, on the requests a screen makes as it is used ("lost": the server acted and the
// answer never came, on operations that must not happen twice); "every" spreads a rule's failures
// over the run (each Nth matching request fails), so home, for one, fails now and then instead of
// at its first load.
const json kFaults = json::parse(R"([
  {"kind": "http500", "path": "api/mypage/init.json", "every": 2, "count": 3},
  {"kind": "drop", "path": "api/story/end.json"},
  {"kind": "not_json", "path": "api/story/flowchart.json"},
  {"kind": "drop", "path": "api/lesson/pickup.json", "every": 2, "count": 2},
  {"kind": "not_json", "path": "api/errand/list.json"},
  {"kind": "empty", "path": "api/errand/start.json"},
  {"kind": "empty", "path": "api/shop/list.json"},
  {"kind": "lost", "path": "api/payment/callback.json"},
  {"kind": "stall", "path": "api/exchange/init.json"},
  {"kind": "lost", "path": "api/exchange/buy.json"},
  {"kind": "envelope", "path": "api/album/list.json", "act": 2, "msg": "The album is being tidied up."},
  {"kind": "lost", "path": "api/shop/buy.json"},
  {"kind": "envelope", "path": "api/achievement/receive.json", "act": 1, "msg": "The reward could not be given."},
  {"kind": "drop", "every": 50, "count": 4}
])");

class SoakTest : public TitleE2ETest {
 protected:
  json Player(const std::string& socialId) { return GameGet(url, "api/mypage/init.json", socialId)["data"]["player"]; }
  json Control(const std::string& path) {
    std::string answer;
    server.Control("GET", path, "", &answer);
    return json::parse(answer, nullptr, false);
  }

  test::SuiteServer server;
  std::string url;
};

TEST_F(SoakTest, ASessionThroughEveryScreenAgainstAFailingServer) {
  url = server.Start((fs::path(dir) / "server").string(),
                     {"--story", (fs::path(HL_TEST_DATA_DIR) / "soak_story" / "story.json").string(),
                      "--stall-seconds", "1"});
  ASSERT_FALSE(url.empty());
  for (const json& rule : kFaults) server.AddFault(rule);
  std::string data = (fs::path(dir) / "data").string();

  GameRun run = RunGame(FillRobot("soak.robot", dir, {{"OUT", out.string()}}), data, {"--server", url});
  ASSERT_EQ(run.exitCode, 0) << run.FirstFailure() << "\n" << run.errors;
  ASSERT_TRUE(run.AllStepsOk()) << run.FirstFailure();

  // Every fault was met, and each met the robot as an alert it answered.
  EXPECT_EQ(Control("_faults")["rules"], json::array()) << "faults left unmet";
  std::vector<std::string> answered;
  for (const json& step : run.steps)
    for (const json& message : step.value("answered", json::array())) answered.push_back(message.get<std::string>());
  for (const char* told : {"The album is being tidied up.", "The reward could not be given."})
    EXPECT_NE(std::find(answered.begin(), answered.end(), told), answered.end()) << told;

  json save = ReadJson(out / "soak_save.json");
  std::string socialId = save.value("social_id", "");
  ASSERT_FALSE(socialId.empty());
  json player = Player(socialId);

  // The run ended on home, which still answered a tap (the settings opened and closed).
  EXPECT_NE(test::ReadFile(out / "soak_home_tree.txt").find("# scene MypageScene (active)"), std::string::npos);

  // What home shows is what the server holds; since the lesson, the rubies moved by the purchase
  // (+60), the album's early unlock (-200) and the claim (+50), each once.
  fs::path home = out / "soak_home_tree.txt";
  std::string afterLesson = TreeText(out / "soak_home_after_lesson.txt", "rubyCount");
  ASSERT_FALSE(afterLesson.empty());
  EXPECT_EQ(TreeText(home, "rubyCount"), std::to_string(std::stoi(afterLesson) + 60 - 200 + 50));
  EXPECT_EQ(TreeText(home, "rubyCount"),
            std::to_string(player.value("free_currency", -1) + player.value("paid_currency", -1)));
  EXPECT_EQ(TreeText(home, "ticketText"),
            std::to_string(player.value("free_ticket", -1) + player.value("add_ticket", -1)));

  // One purchase, credited once though its answer was lost, and confirmed with the store.
  json credits = Control("_payments")["credits"];
  ASSERT_EQ(credits.size(), 1u) << credits.dump();
  EXPECT_EQ(player.value("paid_currency", -1), credits[0].value("paid", 0));
  EXPECT_EQ(ReadJson(fs::path(data) / "store" / "transactions.json")["transactions"], json::array());
  // One exchange (the story's 10 fragments for a ticket), made once though its answer was lost and
  // the request sent again.
  EXPECT_EQ(player.value("add_ticket", -1), 1);
  // The claim paid once: a second is refused.
  json again = GamePost(url, "api/achievement/receive.json", socialId, "condition_id=101");
  EXPECT_NE(again.value("msg", ""), "") << again.dump();
  // The story's end was reported once: the next story is current.
  EXPECT_EQ(GameGet(url, "api/mypage/init.json", socialId)["data"]["current_story"].value("paragraph_id", 0), 2);

  // The save file loads with the game's own loader.
  AppManager::SAVEDATA_PATH = data + "/savedata.bytes";
  AppManager::lastDamagedSavePath.clear();
  SaveData loaded = AppManager::DataLoad();
  EXPECT_EQ(AppManager::lastDamagedSavePath, "");
  EXPECT_EQ(loaded.social_id, socialId);
}

}  // namespace
}  // namespace hl::e2e
