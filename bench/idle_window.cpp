// Idle CPU of the game in a real window (run it under Xvfb:
// `xvfb-run -s "-screen 0 1920x1080x24" build/bench/bench_idle_window`). The window draws with the
// renderer a player's start-up would choose (Xvfb's OpenGL runs on the processor: SDL's software
// renderer); SDL_RENDER_DRIVER=opengl measures the other one.
// The robot driver walks to each screen; then the process's CPU time is measured over
// HL_IDLE_SECONDS (default 20) of real time while the player does nothing. Goals: a screen at rest
// (home, a story page waiting for a tap, the flowchart) under 2% of a core; the title, whose only
// motion is its looping start button, under 15%; the lesson rooms, whose characters keep walking,
// under 5%; a minimised or hidden window under 0.5%. Each figure is the whole process's; the main
// thread's and the other threads' (the busiest of them by name) are counted apart.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "FrameLoad.h"
#include "app/DevServer.h"
#include "app/GameSetup.h"
#include "app/Robot.h"
#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/Scene.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// CPU ticks of each of this process's threads: id -> (name, user + system ticks).
std::map<std::string, std::pair<std::string, long>> ThreadTicks() {
  std::map<std::string, std::pair<std::string, long>> out;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator("/proc/self/task", ec)) {
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::string name = line.substr(line.find('(') + 1, close - line.find('(') - 1);
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; rest >> field; ++i) {
      if (i == 14) utime = std::atol(field.c_str());
      if (i == 15) {
        stime = std::atol(field.c_str());
        break;
      }
    }
    out[entry.path().filename().string()] = {name, utime + stime};
  }
  return out;
}

struct Game {
  fs::path dir;
  DevServer server;
  bool ok = false;
  Game() {
    if (!std::getenv("DISPLAY")) return;
    setenv("SDL_VIDEODRIVER", "x11", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string path = std::string(HL_BINARY_DIR) + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
    setenv("PATH", path.c_str(), 1);
    dir = fs::temp_directory_path() / ("hl-bench-idle-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    Platform::SetPersistentDataPath(dir.string());
    std::string url = server.Start((dir / "server").string());
    if (url.empty()) return;
    AppManager::SetServerURL(url);
    EngineSettings s;
    s.headless = false;
    s.recordAudio = true;
    s.windowWidth = 1280;
    s.windowHeight = 720;
    Engine::Get().Init(s);
    if (!Engine::Get().Video() || Engine::Get().Video()->IsHeadless()) return;  // no window could open
    SetUpGame();
    SceneManager::LoadScene("TopScene");
    ok = true;
  }
  ~Game() {
    Engine::Get().Shutdown();
    server.Stop();
    fs::remove_all(dir);
  }
  bool Robot(const std::string& steps) {
    std::string file = (dir / "steps.robot").string();
    std::ofstream(file) << steps;
    std::ostringstream out;
    bool ok = RunRobot(file, out) == 0;
    if (!ok) std::fprintf(stderr, "%s", out.str().c_str());
    return ok;
  }
  // The CPU share of one core over `seconds` of real time with nobody touching anything.
  static double Idle(double seconds) { return bench::RunFramesFor(seconds).processShare; }
};

Game& Shared() {
  static Game game;
  return game;
}

double IdleSeconds() {
  const char* s = std::getenv("HL_IDLE_SECONDS");
  return s ? std::max(1.0, std::atof(s)) : 20.0;
}

void Measure(benchmark::State& state, const std::string& steps, bool hide = false) {
  Game& g = Shared();
  if (!g.ok) {
    state.SkipWithError("needs a display (run under Xvfb) and the development server");
    return;
  }
  if (!steps.empty() && !g.Robot(steps)) {
    state.SkipWithError("the robot did not reach the screen");
    return;
  }
  if (hide) {
    InputEvent e;
    e.type = InputEvent::Type::WindowMinimized;
    Engine::Get().InjectEvent(e);
  }
  Game::Idle(1);  // settle: the screen's first frames and its pictures
  double share = 0;
  const long frames0 = Engine::Get().FrameCount();
  auto ticks0 = ThreadTicks();
  for (auto _ : state) {
    share = Game::Idle(IdleSeconds());
    state.SetIterationTime(IdleSeconds());
  }
  auto ticks1 = ThreadTicks();
  const std::string mainId = std::to_string(::getpid());
  const double perTick = 100.0 / static_cast<double>(sysconf(_SC_CLK_TCK)) / IdleSeconds();
  double mainShare = 0, otherShare = 0, busiest = 0;
  std::string busiestName;
  for (const auto& [id, named] : ticks1) {
    auto before = ticks0.find(id);
    double percent = static_cast<double>(named.second - (before != ticks0.end() ? before->second.second : 0)) * perTick;
    if (id == mainId) {
      mainShare = percent;
      continue;
    }
    otherShare += percent;
    if (percent > busiest) {
      busiest = percent;
      busiestName = named.first;
    }
  }
  state.counters["cpu_percent"] = share * 100;
  state.counters["main_thread_percent"] = mainShare;
  state.counters["other_threads_percent"] = otherShare;
  if (!busiestName.empty()) state.SetLabel("busiest other thread: " + busiestName);
  state.counters["frames_per_s"] = (Engine::Get().FrameCount() - frames0) / IdleSeconds();
  if (hide) {
    InputEvent e;
    e.type = InputEvent::Type::WindowRestored;
    Engine::Get().InjectEvent(e);
    Game::Idle(0.5);
  }
}

void BM_IdleTitle(benchmark::State& state) {
  Measure(state, R"({"wait_popup": "Agreement", "timeout": 30})" "\n"
                 R"({"tap": {"text_key": "agreementPopup_buttonAgree"}})" "\n"
                 R"({"wait_popup": "StartConfirm"})" "\n"
                 R"({"tap": {"text_key": "startConfirmPopup_buttonNew"}})" "\n"
                 R"({"wait_text": "Player ID: ", "timeout": 30})" "\n");
}
void BM_IdleTitleMinimised(benchmark::State& state) { Measure(state, "", true); }
void BM_IdleHome(benchmark::State& state) {
  Measure(state, R"({"tap": {"handler": "OnStartButtonClicked"}})" "\n"
                 R"({"wait_alert": true, "timeout": 20, "optional": true})" "\n"
                 R"({"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true})" "\n"
                 R"({"wait_scene": "MypageScene", "timeout": 120})" "\n"
                 R"({"wait_popup": "TutorialHelp", "timeout": 10, "optional": true})" "\n"
                 R"({"tap": {"handler": "OnNextButtonCliked"}, "timeout": 2, "optional": true})" "\n"
                 R"({"tap": {"handler": "OnOkButtonCliked"}, "timeout": 2, "optional": true})" "\n"
                 R"({"wait_no_popup": true, "optional": true})" "\n"
                 R"({"wait": 2})" "\n");
}
void BM_IdleFlowchart(benchmark::State& state) {
  Measure(state, R"({"tap": {"handler": "OnFlowChartButtonClicked"}})" "\n"
                 R"({"wait_scene": "FlowchartScene", "timeout": 30})" "\n"
                 R"({"wait_popup": "TutorialHelp", "timeout": 5, "optional": true})" "\n"
                 R"({"tap": {"handler": "OnNextButtonCliked"}, "timeout": 2, "optional": true})" "\n"
                 R"({"tap": {"handler": "OnOkButtonCliked"}, "timeout": 2, "optional": true})" "\n"
                 R"({"wait_no_popup": true, "optional": true})" "\n"
                 R"({"wait": 2})" "\n");
}
void BM_IdleLesson(benchmark::State& state) {
  Measure(state, R"({"tap": {"handler": "OnBackButtonClicked"}})" "\n"
                 R"({"wait_scene": "MypageScene", "timeout": 30})" "\n"
                 R"({"wait": 1})" "\n"
                 R"({"tap": {"handler": "OnLessonButtonClicked"}})" "\n"
                 R"({"wait_alert": true, "timeout": 10, "optional": true})" "\n"
                 R"({"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true})" "\n"
                 R"({"wait_scene": "LessonScene", "timeout": 120})" "\n"
                 R"({"wait_popup": "TutorialHelpLesson", "timeout": 10, "optional": true})" "\n"
                 R"({"tap": {"handler": "OnNextButtonCliked"}, "timeout": 2, "optional": true})" "\n"
                 R"({"tap": {"handler": "OnOkButtonCliked"}, "timeout": 2, "optional": true})" "\n"
                 R"({"wait_no_popup": true, "optional": true})" "\n"
                 R"({"wait": 4})" "\n");
}
void BM_IdleStoryPage(benchmark::State& state) {
  Measure(state, R"({"tap": {"handler": "OnBackButtonClicked"}})" "\n"
                 R"({"wait_scene": "MypageScene", "timeout": 30})" "\n"
                 R"({"wait": 1})" "\n"
                 R"({"tap": {"handler": "OnScenarioButtonClicked"}})" "\n"
                 R"({"wait_alert": true, "timeout": 5, "optional": true})" "\n"
                 R"({"tap": {"text_key": "common_yes"}, "timeout": 2, "optional": true})" "\n"
                 R"({"tap": {"handler": "OnOKButtonCliked"}, "timeout": 2, "optional": true})" "\n"
                 R"({"wait_scene": "ScenarioScene", "timeout": 120})" "\n"
                 R"({"wait": 4})" "\n");
}
void BM_IdleStoryPageMinimised(benchmark::State& state) { Measure(state, "", true); }

BENCHMARK(BM_IdleTitle)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleTitleMinimised)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleHome)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleFlowchart)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleLesson)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleStoryPage)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_IdleStoryPageMinimised)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace
}  // namespace hl

BENCHMARK_MAIN();
