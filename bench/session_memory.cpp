// Resident memory over a long robot session through every built screen: title, home, flowchart,
// settings, lesson, errands, shop, exchanges, achievements, album, story pages with the backlog opened, leaving a story midway and resuming it, again and
// again. The game runs headless on its fixed frame clock, so 30 minutes of game time pass in well
// under that; every screen is pictured (as a window would draw it), so the pictures are uploaded as
// they would be. Goal: after 30 minutes, within 20% of the figure after the first story page and under
// 200 MB. The minutes are an argument (HL_SESSION_MINUTES overrides 30).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

extern char** environ;

namespace {

namespace fs = std::filesystem;

long RssKb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return -1;
}

// The screens of the home's other buttons, each pictured and left again: the lesson rooms (their
// download the first time, then two rooms), the errands, the shop (both tabs), the exchanges (both
// tabs), the achievements and the album (a gallery opened). Every step may be skipped: a screen that
// cannot open (no rubies, a popup in the way) does not end the session.
std::string Screens(const std::string& shot) {
  const std::string help = R"({"wait_popup": "TutorialHelp", "timeout": 3, "optional": true})" "\n"
                           R"({"tap": {"handler": "OnNextButtonCliked"}, "timeout": 1, "optional": true})" "\n"
                           R"({"tap": {"handler": "OnOkButtonCliked"}, "timeout": 1, "optional": true})" "\n"
                           R"({"wait_no_popup": true, "timeout": 5, "optional": true})" "\n";
  const std::string home = R"({"tap": {"handler": "OnBackButtonClicked"}, "optional": true, "timeout": 5})" "\n"
                           R"({"wait_scene": "MypageScene", "timeout": 30})" "\n"
                           R"({"wait_no_popup": true, "timeout": 10, "optional": true})" "\n";
  std::ostringstream r;
  r << R"({"tap": {"handler": "OnLessonButtonClicked"}, "optional": true, "timeout": 5})" "\n"
    << R"({"wait_alert": true, "timeout": 5, "optional": true})" "\n"
    << R"({"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true})" "\n"
    << R"({"wait_scene": "LessonScene", "timeout": 60, "optional": true})" "\n"
    << R"({"wait_popup": "TutorialHelpLesson", "timeout": 3, "optional": true})" "\n"
    << R"({"tap": {"handler": "OnNextButtonCliked"}, "timeout": 1, "optional": true})" "\n"
    << R"({"tap": {"handler": "OnOkButtonCliked"}, "timeout": 1, "optional": true})" "\n"
    << R"({"wait_no_popup": true, "timeout": 5, "optional": true})" "\n"
    << R"({"wait": 3})" "\n" << shot << "_lesson.png\"}\n"
    << R"({"tap": {"handler": "OnNextButtonClicked"}, "optional": true, "timeout": 3})" "\n"
    << R"({"wait": 3})" "\n" << shot << "_lesson_next.png\"}\n"
    << home
    << R"({"tap": {"handler": "OnErrandButtonClicked"}, "optional": true, "timeout": 5})" "\n" << help
    << R"({"wait": 2})" "\n" << shot << "_errands.png\"}\n"
    << R"({"tap": {"handler": "OnCloseButtonCliked"}, "optional": true, "timeout": 3})" "\n"
    << R"({"wait_no_popup": true, "timeout": 10, "optional": true})" "\n"
    << R"({"tap": {"handler": "OnShopButtonClicked"}, "optional": true, "timeout": 5})" "\n"
    << R"({"wait_popup": "Shop", "timeout": 20, "optional": true})" "\n"
    << R"({"wait": 2})" "\n" << shot << "_shop.png\"}\n"
    << R"({"tap": {"handler": "OnChangeTabButtonClicked:1"}, "optional": true, "timeout": 3})" "\n"
    << R"({"wait": 2})" "\n" << shot << "_shop_tab.png\"}\n"
    << R"({"tap": {"handler": "OnCloseButtonCliked"}, "optional": true, "timeout": 3})" "\n"
    << R"({"wait_no_popup": true, "timeout": 10, "optional": true})" "\n"
    << R"({"tap": {"handler": "OnExchangesButtonClicked"}, "optional": true, "timeout": 5})" "\n"
    << R"({"wait_scene": "ExchangesScene", "timeout": 30, "optional": true})" "\n" << help
    << R"({"wait": 2})" "\n" << shot << "_exchanges.png\"}\n"
    << R"({"tap": {"path": "TabStrip/1"}, "optional": true, "timeout": 3})" "\n"
    << R"({"wait": 2})" "\n" << shot << "_exchanges_tab.png\"}\n"
    << home
    << R"({"tap": {"handler": "OnAchieveButtonClicked"}, "optional": true, "timeout": 5})" "\n"
    << R"({"wait_scene": "AchieveScene", "timeout": 30, "optional": true})" "\n" << help
    << R"({"wait": 2})" "\n" << shot << "_achievements.png\"}\n"
    << home
    << R"({"tap": {"handler": "OnAlbumButtonClicked"}, "optional": true, "timeout": 5})" "\n"
    << R"({"wait_scene": "AlbumScene", "timeout": 30, "optional": true})" "\n" << help
    << R"({"wait": 2})" "\n" << shot << "_album.png\"}\n"
    << R"({"tap": {"handler": "OpenAlbum"}, "optional": true, "timeout": 3})" "\n"
    << R"({"tap": {"handler": "OnDetailButtonClicked"}, "optional": true, "timeout": 3})" "\n"
    << R"({"wait_popup": "AlbumGallery", "timeout": 5, "optional": true})" "\n"
    << R"({"wait": 2})" "\n" << shot << "_album_gallery.png\"}\n"
    << R"({"tap": {"handler": "OnCloseButtonCliked"}, "optional": true, "timeout": 3})" "\n"
    << R"({"wait_no_popup": true, "timeout": 5, "optional": true})" "\n"
    << home;
  return r.str();
}

// One round (a minute or two of game time): home, the flowchart and back, the settings, the other
// screens, the story (a few pages, the backlog, the menu's way home).
std::string Round(const fs::path& out, int n) {
  const std::string shot = "{\"screenshot\": \"" + (out / ("round" + std::to_string(n % 2))).string();
  std::ostringstream r;
  r << R"({"wait_scene": "MypageScene", "timeout": 60})" "\n"
    << R"({"wait_no_popup": true, "timeout": 10, "optional": true})" "\n"
    << R"({"wait": 5})" "\n" << shot << "_home.png\"}\n"
    << R"({"tap": {"handler": "OnFlowChartButtonClicked"}, "optional": true, "timeout": 5})" "\n"
    << R"({"wait_scene": "FlowchartScene", "timeout": 20, "optional": true})" "\n"
    << R"({"wait_popup": "TutorialHelp", "timeout": 3, "optional": true})" "\n"
    << R"({"tap": {"handler": "OnNextButtonCliked"}, "timeout": 1, "optional": true})" "\n"
    << R"({"tap": {"handler": "OnOkButtonCliked"}, "timeout": 1, "optional": true})" "\n"
    << R"({"wait_no_popup": true, "timeout": 5, "optional": true})" "\n"
    << R"({"wait": 5})" "\n" << shot << "_flowchart.png\"}\n"
    << R"({"tap": {"handler": "OnBackButtonClicked"}, "optional": true, "timeout": 5})" "\n"
    << R"({"wait_scene": "MypageScene", "timeout": 20})" "\n"
    << R"({"tap": {"handler": "OnSettingButtonClicked"}, "optional": true, "timeout": 5})" "\n"
    << R"({"wait": 2})" "\n" << shot << "_settings.png\"}\n"
    << R"({"tap": {"handler": "OnCloseButtonCliked"}, "optional": true, "timeout": 3})" "\n"
    << R"({"wait_no_popup": true, "timeout": 10, "optional": true})" "\n"
    << Screens(shot)
    << R"({"tap": {"handler": "OnScenarioButtonClicked"}, "optional": true, "timeout": 5})" "\n"
    << R"({"tap": {"handler": "OnOKButtonCliked"}, "optional": true, "timeout": 3})" "\n"
    << R"({"tap": {"handler": "OnOKButtonCliked"}, "optional": true, "timeout": 3})" "\n"
    << R"({"wait_scene": "ScenarioScene", "timeout": 30, "optional": true})" "\n"
    << R"({"wait": 4})" "\n" << shot << "_story.png\"}\n";
  for (int p = 0; p < 4; ++p)
    r << R"({"tap": {"handler": "OnNextPageButtonClicked"}, "optional": true, "timeout": 3})" "\n"
      << R"({"wait": 4})" "\n";
  r << R"({"tap": {"handler": "OnMenuButtonClicked"}, "optional": true, "timeout": 3})" "\n"
    << R"({"tap": {"handler": "OnSelectMenuLog"}, "optional": true, "timeout": 3})" "\n"
    << R"({"wait": 2})" "\n" << shot << "_backlog.png\"}\n"
    << R"({"tap": {"handler": "OnBacklogCloseClicked"}, "optional": true, "timeout": 3})" "\n"
    << R"({"tap": {"handler": "OnMenuButtonClicked"}, "optional": true, "timeout": 3})" "\n"
    << R"({"tap": {"handler": "OnSelectMenuHome"}, "optional": true, "timeout": 3})" "\n"
    // A story that ended offers its popups: home from there.
    << R"({"tap": {"text_key": "common_home"}, "optional": true, "timeout": 3})" "\n";
  return r.str();
}

std::string Start(const fs::path& out) {
  return std::string(R"({"wait_popup": "Agreement", "timeout": 30})" "\n"
                     R"({"tap": {"text_key": "agreementPopup_buttonAgree"}})" "\n"
                     R"({"wait_popup": "StartConfirm"})" "\n"
                     R"({"tap": {"text_key": "startConfirmPopup_buttonNew"}})" "\n"
                     R"({"wait_text": "Player ID: "})" "\n") +
         "{\"screenshot\": \"" + (out / "title.png").string() + "\"}\n" +
         R"({"tap": {"handler": "OnStartButtonClicked"}})" "\n"
         R"({"wait_alert": true, "timeout": 20, "optional": true})" "\n"
         R"({"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true})" "\n"
         R"({"wait_scene": "MypageScene", "timeout": 90})" "\n"
         R"({"wait_popup": "TutorialHelp", "timeout": 10, "optional": true})" "\n"
         R"({"tap": {"handler": "OnNextButtonCliked"}, "timeout": 2, "optional": true})" "\n"
         R"({"tap": {"handler": "OnOkButtonCliked"}, "timeout": 2, "optional": true})" "\n"
         R"({"wait_no_popup": true, "optional": true})" "\n"
         R"({"tap": {"handler": "OnScenarioButtonClicked"}})" "\n"
         R"({"wait_alert": true, "timeout": 5, "optional": true})" "\n"
         R"({"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true})" "\n"
         R"({"tap": {"handler": "OnOKButtonCliked"}, "timeout": 2, "optional": true})" "\n"
         R"({"wait_scene": "ScenarioScene", "timeout": 120})" "\n"
         R"({"wait": 3})" "\n"
         "{\"screenshot\": \"" + (out / "first_page.png").string() + "\"}\n" +
         R"({"wait": 2})" "\n"
         R"({"tap": {"handler": "OnMenuButtonClicked"}, "optional": true, "timeout": 3})" "\n"
         R"({"tap": {"handler": "OnSelectMenuHome"}, "optional": true, "timeout": 3})" "\n";
}

// Runs the robot and samples the resident memory: when `marker` appears, and at the end of the run
// (during its last long wait, the state the session left behind).
struct Run {
  long atMarkerKb = -1, endKb = -1, peakKb = 0;
  double seconds = 0;
  bool ok = false;
};

Run RunRobot(const fs::path& dir, const std::string& robot, const fs::path& marker, const fs::path& endMarker) {
  Run run;
  const std::string exe = std::string(HL_BINARY_DIR) + "/heartline";
  std::string file = (dir / "session.robot").string();
  std::ofstream(file) << robot;
  std::string a[] = {exe, "--robot", file, "--data-dir", (dir / "data").string()};
  char* argv[] = {a[0].data(), a[1].data(), a[2].data(), a[3].data(), a[4].data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const std::string log = (dir / "robot.log").string();
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ) != 0) return run;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  for (;;) {
    long kb = RssKb(pid);
    if (kb > 0) {
      run.peakKb = std::max(run.peakKb, kb);
      if (run.atMarkerKb < 0 && fs::exists(marker)) run.atMarkerKb = kb;
      if (fs::exists(endMarker)) run.endKb = kb;
    }
    if (waitpid(pid, &status, WNOHANG) == pid) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return run;
}

void BM_SessionMemory(benchmark::State& state) {
  int minutes = static_cast<int>(state.range(0));
  if (const char* m = std::getenv("HL_SESSION_MINUTES")) minutes = std::max(1, std::atoi(m));
  fs::path dir = fs::temp_directory_path() / ("hl-bench-session-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "out");
  std::string robot = Start(dir / "out");
  for (int i = 0; i < minutes; ++i) robot += Round(dir / "out", i);
  // The end: home, pictured, then a long rest during which the memory is read.
  robot += R"({"wait_scene": "MypageScene", "timeout": 60, "optional": true})" "\n"
           "{\"screenshot\": \"" + (dir / "out" / "end.png").string() + "\"}\n" + R"({"wait": 600})" "\n";
  Run run;
  for (auto _ : state) {
    run = RunRobot(dir, robot, dir / "out" / "first_page.png", dir / "out" / "end.png");
    state.SetIterationTime(run.seconds);
  }
  if (!run.ok) {
    // What the robot said, for the reason.
    std::ifstream in(dir / "robot.log");
    std::string line, last;
    while (std::getline(in, line))
      if (line.find("\"ok\":false") != std::string::npos && line.find("skipped") == std::string::npos) last = line;
    std::fprintf(stderr, "robot: %s\n", last.c_str());
    state.SkipWithError("the robot session failed");
  }
  state.counters["minutes"] = minutes;
  state.counters["first_page_MB"] = run.atMarkerKb / 1024.0;
  state.counters["end_MB"] = run.endKb / 1024.0;
  state.counters["peak_MB"] = run.peakKb / 1024.0;
  state.counters["end_over_first"] = run.atMarkerKb > 0 ? static_cast<double>(run.endKb) / run.atMarkerKb : 0;
  // HL_SESSION_KEEP keeps the folder (its session.robot runs again under a memory profiler).
  if (!std::getenv("HL_SESSION_KEEP")) fs::remove_all(dir);
}
BENCHMARK(BM_SessionMemory)->Arg(30)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
