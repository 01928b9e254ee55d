// The lesson screen against the development server: the player's character and every room's
// character walking, the stage holding garbage_max items. Measured apart: the per-frame update
// headless (input, behaviours, routines, tweens, layout: everything but drawing), and the CPU the
// screen takes in a real window over ten seconds (run under Xvfb: xvfb-run bench/bench_lesson).
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "FrameLoad.h"
#include "app/GameSetup.h"
#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Platform.h"
#include "engine/render/DrawList.h"
#include "engine/Scene.h"
#include "lesson/LessonChara.h"
#include "lesson/LessonGabage.h"
#include "lesson/LessonViewController.h"
#include "net/PlayerData.h"
#include "net/WebManager.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

// The development server on a free port; it goes when this process does.
std::string StartServer(const std::string& dir) {
  static std::string url;
  if (!url.empty()) return url;
  std::string command = std::string("exec ") + HL_BINARY_DIR "/heartline-server --port 0 --die-with-parent --data " +
                        dir + "/server";
  FILE* out = popen(command.c_str(), "r");
  char line[256] = {0};
  if (!out || !std::fgets(line, sizeof line, out)) return "";
  std::string text = line;
  size_t at = text.find("http://");
  if (at == std::string::npos) return "";
  url = text.substr(at, text.find('\n') - at);
  return url;
}


struct Lesson {
  std::string dir;
  LessonViewController* vc = nullptr;
  int walkers = 0;

  explicit Lesson(bool window) {
    if (!window) setenv("SDL_VIDEODRIVER", "dummy", 0);
    // In a window too: left to itself SDL picks OpenGL, which under Xvfb is a software GL
    // rasterising on a thread per core, and that is what would be measured.
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string pattern = (fs::temp_directory_path() / "hl-bench-lesson-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    fs::create_directories(dir + "/MainContent");
    Platform::SetPersistentDataPath(dir);
    Platform::SetContentRoots({HL_SOURCE_DIR "/assets", HL_BINARY_DIR "/content", dir});
    EngineSettings settings;
    settings.headless = !window;
    Engine::Get().Init(settings);
    SetUpGame();
    for (const auto& entry : fs::directory_iterator(HL_BINARY_DIR "/story-content/resources/lesson")) {
      fs::copy_file(entry.path(), fs::path(dir) / "MainContent" / entry.path().filename(),
                    fs::copy_options::overwrite_existing);
      ResourceData r;
      r.name = entry.path().filename().string();
      r.type = "lesson";
      r.version = 1;
      AppManager::saveData.downloadDatas.push_back(r);
    }
    AppManager::saveData.downloadedTypes = {"home", "lesson"};
    AppManager::saveData.is_first_lesson = false;
    std::string url = StartServer(dir);
    if (url.empty()) return;
    AppManager::SetServerURL(url);
    bool ready = false;
    WebManager::Instance()->Call(ApiPaths::PlayerInit, [&](const PlayerCreateData& d) {
      AppManager::saveData.social_id = d.social_id;
      AppManager::saveData.player_id = d.player.player_id;
      ready = true;
    });
    Engine::Get().RunUntil([&] { return ready; }, 30);
    SceneManager::LoadScene("LessonScene");
    Engine::Get().RunUntil(
        [&] {
          Scene* scene = SceneManager::GetSceneByName("LessonScene");
          Node* root = scene ? scene->Find("LessonScene") : nullptr;
          vc = root ? root->GetComponent<LessonViewController>() : nullptr;
          return vc && vc->lessonData && vc->player && !vc->changing && vc->GabageCount() > 0;
        },
        30);
    if (!vc || !vc->lessonData) return;
    Engine::Get().RunUntil([&] { return vc->GabageCount() >= vc->lessonData->lesson_rooms.garbage_max; }, 10);
    // Every room's character on the stage, walking too.
    Node* stage = vc->node()->FindDeep("Stage");
    const auto& rooms = vc->lessonData->lesson_rooms.details;
    for (size_t i = 1; i < rooms.size() && stage; ++i) {
      auto made = Layout::Instantiate("Prefab/View/LessonChara");
      Node* n = stage->AddChild(std::move(made));
      n->anchoredPosition = {-300.0f + 200.0f * static_cast<float>(i), 0};
      if (auto* c = n->GetComponent<LessonChara>()) c->Init(rooms[i].animation, {-780, 60}, {640, -80}, false);
    }
    walkers = 2 + static_cast<int>(rooms.size()) - 1;
    for (int i = 0; i < 120; ++i) Engine::Get().RunFrame();
  }
  ~Lesson() {
    Engine::Get().Shutdown();
    fs::remove_all(dir);
  }
};

std::unique_ptr<Lesson>& Current() {
  static std::unique_ptr<Lesson> s;
  return s;
}

// Each benchmark starts from a fresh screen (and engine), headless or in a window.
Lesson& Shared(bool window) {
  std::unique_ptr<Lesson>& s = Current();
  static bool current = false;
  if (!s || current != window) {
    s.reset();
    s = std::make_unique<Lesson>(window);
    current = window;
  }
  return *s;
}

void BM_LessonFrameUpdate(benchmark::State& state) {
  Lesson& lesson = Shared(false);
  if (!lesson.vc) {
    state.SkipWithError("the lesson screen did not start");
    return;
  }
  for (auto _ : state) Engine::Get().RunFrame();
  state.counters["walkers"] = lesson.walkers;
  state.counters["garbage"] = lesson.vc->GabageCount();
}
BENCHMARK(BM_LessonFrameUpdate)->Unit(benchmark::kMicrosecond);

// The draw list of one frame: what the game hands the renderer.
void BM_LessonDrawList(benchmark::State& state) {
  Lesson& lesson = Shared(false);
  if (!lesson.vc) {
    state.SkipWithError("the lesson screen did not start");
    return;
  }
  DrawList list;
  for (auto _ : state) {
    Engine::Get().RunFrame();
    Engine::Get().BuildDrawList(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_LessonDrawList)->Unit(benchmark::kMicrosecond);

// Ten seconds of the screen in a window at its own pace (about 60 frames a second); the CPU time of
// this process over the wall time.
void BM_LessonIdleCpuInWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY")) {
    state.SkipWithError("no display: run under xvfb-run");
    return;
  }
  Lesson& lesson = Shared(true);
  if (!lesson.vc) {
    state.SkipWithError("the lesson screen did not start");
    return;
  }
  bench::FrameLoad load;
  for (auto _ : state) load = bench::RunFramesFor(10);
  state.counters["cpu_percent"] = 100 * load.processShare;  // every thread of the process
  state.counters["main_thread_percent"] = 100 * load.mainShare;
  state.counters["fps"] = static_cast<double>(load.frames) / 10;
  state.counters["walkers"] = lesson.walkers;
}
BENCHMARK(BM_LessonIdleCpuInWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
}  // namespace hl

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The screen and its engine go before the process's statics do.
  hl::Current().reset();
  return 0;
}
