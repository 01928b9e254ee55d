// The real game killed while a story's end report is on its way, and after: a new player reads the
// first story of a small table to its last page and the process dies a drawn number of frames after
// the tap that ends it (before the report goes, while it is out, while the server holds it, after
// the server acted on it but its answer was lost, once the next story runs). The next start loses
// nothing: the end is reported once, its rewards are paid once, the next story opens where its own
// reading stopped (never inside the first one's), and the save file loads.
#include <random>

#include "core/AppManager.h"
#include "e2e/title_e2e_support.h"

namespace hl::e2e {
namespace {

class StoryKillE2ETest : public TitleE2ETest {
 protected:
  struct Round {
    int frames;
    const char* fault;  // a fault for the end report, or nullptr
  };

  void PlayRound(const Round& round, int number) {
    std::string what = "round " + std::to_string(number) + ": killed " + std::to_string(round.frames) +
                       " frames after the last tap" + (round.fault ? std::string(", report ") + round.fault : "");
    SCOPED_TRACE(what);
    fs::path folder = fs::path(dir) / ("round" + std::to_string(number));
    fs::path roundOut = folder / "out";
    fs::create_directories(roundOut);
    std::string data = (folder / "data").string();
    auto play = [&](const std::string& robot, std::map<std::string, std::string> values) {
      values["OUT"] = roundOut.string();
      return RunGame(FillRobot(robot, folder, values), data, {"--server", url});
    };
    if (round.fault) server.AddFault({{"kind", round.fault}, {"path", "api/story/end.json"}});

    GameRun killed = play("story_kill.robot", {{"FRAMES", std::to_string(round.frames)}});
    ASSERT_EQ(killed.exitCode, 128 + SIGKILL) << killed.FirstFailure() << "\n" << killed.errors;
    server.ClearFaults();
    std::string socialId = ReadJson(roundOut / "kill_home_save.json").value("social_id", "");
    ASSERT_FALSE(socialId.empty());

    GameRun resumed = play("story_kill_resume.robot", {});
    ASSERT_EQ(resumed.exitCode, 0) << resumed.FirstFailure() << "\n" << resumed.errors;

    // Both stories reported once each, and paid once: 3 + 2 skill, 5 fragments, 20 rubies on 300.
    json home = GameGet(url, "api/mypage/init.json", socialId)["data"];
    EXPECT_EQ(home["current_story"].value("paragraph_id", 0), 3);
    EXPECT_EQ(home["player"].value("skill", -1), 5);
    EXPECT_EQ(home["player"].value("fragment", -1), 5);
    EXPECT_EQ(home["player"].value("free_currency", -1), 320);

    // Opened again: the first story, or the second with nothing of the first one's reading in it.
    json opened = ReadJson(roundOut / "resume_open_save.json")["currentScenarioData"];
    int paragraph = opened["storyData"].value("paragraph_id", 0);
    EXPECT_TRUE(paragraph == 1 || paragraph == 2) << paragraph;
    if (paragraph == 2) {
      for (const json& e : opened["backlogDatas"]) {
        std::string message = e.value("message", "");
        EXPECT_TRUE(message.rfind("Morning.", 0) == 0 || message.rfind("The morning went on", 0) == 0) << message;
      }
      EXPECT_TRUE(opened["choiceDatas"].empty()) << opened["choiceDatas"].dump();
      EXPECT_LE(opened.value("readLineCnt", 99), 6) << "no further than the page after the last one read";
    }

    // The file on disk loads with the game's own loader, and no save's temporary is left behind.
    AppManager::SAVEDATA_PATH = data + "/savedata.bytes";
    AppManager::lastDamagedSavePath.clear();
    SaveData loaded = AppManager::DataLoad();
    EXPECT_EQ(AppManager::lastDamagedSavePath, "");
    EXPECT_EQ(loaded.social_id, socialId);
    for (const auto& entry : fs::directory_iterator(data))
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }

  test::SuiteServer server;
  std::string url;
};

TEST_F(StoryKillE2ETest, KilledAroundTheEndReportTheNextStartLosesNothing) {
  url = server.Start((fs::path(dir) / "server").string(),
                     {"--story", (fs::path(HL_TEST_DATA_DIR) / "kill_story" / "story.json").string(),
                      "--stall-seconds", "20"});
  ASSERT_FALSE(url.empty());
  // The tap itself takes two frames; the report leaves on the release and a local answer comes a
  // frame or two later; the next story's start follows. A held report and a lost answer always
  // meet the kill while they are out; the other rounds are drawn.
  const int kFrames[] = {1, 2, 3, 4, 5, 6, 8, 12, 30, 120};
  const unsigned seed = std::random_device{}();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::vector<Round> rounds = {{20, "stall"}, {20, "lost"}};
  for (int i = 0; i < 4; ++i) rounds.push_back({kFrames[random() % std::size(kFrames)], nullptr});
  for (size_t i = 0; i < rounds.size(); ++i) {
    PlayRound(rounds[i], static_cast<int>(i));
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace hl::e2e
