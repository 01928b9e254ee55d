// The scenario screen headless: a blurred background, three characters with parts and a page being
// typed. Measured apart: the per-frame update (input, scenes, behaviours, routines, tweens, layout:
// everything but drawing), one full redraw of the screen on the software renderer, the blurred copies
// of a new full-screen background, and the CPU time of 60 s of auto play.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/GameSetup.h"
#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/Scene.h"
#include "engine/render/DrawList.h"
#include "engine/render/SdlPainter.h"
#include "home/MypageViewController.h"
#include "scenario/ScenarioViewController.h"
#include "scenario/modes/ScenarioBacklog.h"
#include "scenario/stage/CameraBlur.h"

namespace hl {
namespace {

namespace fs = std::filesystem;

const char* kPictures[] = {"park.jpg", "mika.png", "mika_smile.png", "mika_blush.png", "ren.png", "ren_calm.png",
                           "ren_glasses.png", "letter.png"};

// Pages long enough to be typing most of the time, a character change between them, and a loop.
std::string Script() {
  std::string page =
      "The evening light lay over the park, and the fence threw long shadows across the path while the two "
      "of them walked on without a word.";
  return "$park,blur,3\n@ch,mika:mika_smile,left,1\n@ch,ren:ren_calm:ren_glasses,right,2\n"
         "@ch,mika:mika_blush,center,3\n*top\n#Mika\n" + page + "\n@ch,mika:mika_blush,left,1\n#Ren\n" + page +
         "\n@ch,mika:mika_smile,left,1\n" + page + "\n@goto,top\n";
}

struct Scenario {
  std::string dir;
  ScenarioViewController* vc = nullptr;

  Scenario() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::string pattern = (fs::temp_directory_path() / "hl-bench-stage-XXXXXX").string();
    dir = mkdtemp(pattern.data());
    fs::create_directories(dir + "/MainContent");
    Platform::SetPersistentDataPath(dir);
    Platform::SetContentRoots({HL_SOURCE_DIR "/assets", HL_BINARY_DIR "/content", dir});
    Engine::Get().Init(EngineSettings{.headless = true});
    SetUpGame();
    for (const char* f : kPictures) {
      fs::copy_file(fs::path(HL_BINARY_DIR) / "tests/scenario_stage_data" / f, fs::path(dir) / "MainContent" / f,
                    fs::copy_options::overwrite_existing);
      ResourceData r;
      r.name = f;
      r.type = "main";
      r.version = 1;
      AppManager::saveData.downloadDatas.push_back(r);
    }
    AppManager::saveData.is_text_show_at_once = false;
    MypageViewController::mypageData.current_story = StoryData{};
    ScenarioViewController::isDataSave = true;
    ScenarioViewController::sendEndReport = [](const ScenarioEndReport&) {};
    ScenarioViewController::scriptText = Script();
    SceneManager::LoadScene("ScenarioScene");
    for (int i = 0; i < 120; ++i) Engine::Get().RunFrame();
    vc = ScenarioViewController::Current();
  }
  ~Scenario() {
    ScenarioViewController::sendEndReport = nullptr;
    Engine::Get().Shutdown();
    fs::remove_all(dir);
  }
  // A frame as the player sees it: a tap whenever a page has been typed out.
  void Frame() {
    if (vc && vc->Reader() && vc->Reader()->isWaitClick) vc->OnNextPageButtonClicked();
    Engine::Get().RunFrame();
  }
};

// Each benchmark starts from a fresh screen, so none measures what an earlier one left behind.
std::unique_ptr<Scenario>& SharedSlot() {
  static std::unique_ptr<Scenario> s;
  return s;
}

Scenario& Shared(const std::string& owner) {
  std::unique_ptr<Scenario>& s = SharedSlot();
  static std::string current;
  if (!s || current != owner) {
    s.reset();
    s = std::make_unique<Scenario>();
    current = owner;
  }
  return *s;
}

void BM_ScenarioFrameUpdate(benchmark::State& state) {
  Scenario& s = Shared("update");
  if (!s.vc) {
    state.SkipWithError("the scenario screen did not start");
    return;
  }
  for (auto _ : state) s.Frame();
  state.counters["typing"] = s.vc->Reader()->IsTyping();
}
BENCHMARK(BM_ScenarioFrameUpdate)->Unit(benchmark::kMicrosecond);

void BM_ScenarioDrawList(benchmark::State& state) {
  Shared("draw");
  DrawList list;
  for (auto _ : state) {
    Engine::Get().BuildDrawList(list);
    benchmark::DoNotOptimize(list.commands.data());
  }
  state.counters["commands"] = static_cast<double>(list.commands.size());
}
BENCHMARK(BM_ScenarioDrawList)->Unit(benchmark::kMicrosecond);

// The draw list built and painted at 1920 x 1080 by the software renderer, with the camera blur at
// the strength given in tenths: 0 off, 30 one blurred copy of each picture, 25 two copies cross-faded.
void BM_ScenarioFullRedraw(benchmark::State& state) {
  Shared("draw");
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  {
    SdlPainter painter(renderer);
    SDL_Rect viewport{0, 0, 1920, 1080};
    ScreenTransform t = ScreenTransform::Letterbox(1920, 1080, 1920, 1080, nullptr);
    DrawList list;
    if (CameraBlur* camera = CameraBlur::Main()) camera->BlurTo(static_cast<float>(state.range(0)) / 10, 0);
    Engine::Get().BuildDrawList(list);
    painter.Draw(list, t, viewport);
    for (auto _ : state) {
      Engine::Get().BuildDrawList(list);
      painter.Draw(list, t, viewport);
      SDL_RenderFlush(renderer);
    }
    if (CameraBlur* camera = CameraBlur::Main()) camera->BlurTo(3, 0);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}
BENCHMARK(BM_ScenarioFullRedraw)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(30)->Arg(25);

// What the first blur of a new full-screen background costs: its five blurred copies.
void BM_BlurCopiesOfANewBackground(benchmark::State& state) {
  Shared("draw");
  std::vector<uint8_t> px(1920 * 1080 * 4);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<uint8_t>((i * 2654435761u) >> 24);
  for (auto _ : state) {
    auto sprite = Sprite::Create(Texture::FromPixels(1920, 1080, px));
    for (int level = 1; level <= CameraBlur::kMaxLevel; ++level)
      benchmark::DoNotOptimize(CameraBlur::BlurredSprite(sprite, level));
  }
}
BENCHMARK(BM_BlurCopiesOfANewBackground)->Unit(benchmark::kMillisecond);

// The same screen's per-frame update with a backlog of 0 or 5,000 entries (goal: within 10% of each
// other), a page waiting for a tap so the frame is the screen at rest.
void BM_ScenarioFrameWithBacklog(benchmark::State& state) {
  Scenario& s = Shared("backlog" + std::to_string(state.range(0)));
  if (!s.vc || !s.vc->backLog) {
    state.SkipWithError("the scenario screen did not start");
    return;
  }
  for (int i = s.vc->backLog->EntryCount(); i < state.range(0); ++i) {
    BacklogData e{0, i % 2 ? "Mika" : "", "Page " + std::to_string(i) + ": the evening light lay over the park.", false, ""};
    s.vc->backLog->CreateLog(e);
    AppManager::saveData.currentScenarioData.backlogDatas.push_back(e);
  }
  for (int i = 0; i < 10; ++i) Engine::Get().RunFrame();
  for (auto _ : state) Engine::Get().RunFrame();
  state.counters["entries"] = static_cast<double>(s.vc->backLog->EntryCount());
}
BENCHMARK(BM_ScenarioFrameWithBacklog)->Arg(0)->Arg(5000)->Unit(benchmark::kMicrosecond);

// Opening a backlog of 5,000 entries: Show and the frame that lays it out and draws it (goal: one
// frame, 16.7 ms).
void BM_OpenBacklog(benchmark::State& state) {
  Scenario& s = Shared("open");
  if (!s.vc || !s.vc->backLog) {
    state.SkipWithError("the scenario screen did not start");
    return;
  }
  auto fill = [&](int count) {
    for (int i = s.vc->backLog->EntryCount(); i < count; ++i)
      s.vc->backLog->CreateLog({0, i % 2 ? "Mika" : "", "Page " + std::to_string(i) + ": the evening light lay over the park.", false, ""});
  };
  DrawList list;
  // The first opening of a 5,000-entry backlog makes and measures its rows; later ones find them made.
  // A short backlog opened before loads the fonts, and the page is drawn once before the opening, as
  // the window showed it (one-time costs of the screen and of each background, whatever the
  // backlog's length).
  static double firstMs = -1;
  if (firstMs < 0) {
    fill(3);
    s.vc->backLog->Show();
    for (int i = 0; i < 90; ++i) Engine::Get().RunFrame();
    s.vc->backLog->Hide();
    Engine::Get().RunFrame();
    // The page as the window showed it before the player opened the backlog: the stage's blurred
    // copies are made by its first draw (headless frames draw nothing), not by the opening.
    Engine::Get().BuildDrawList(list);
    fill(5000);
    auto t0 = std::chrono::steady_clock::now();
    s.vc->backLog->Show();
    Engine::Get().RunFrame();
    Engine::Get().BuildDrawList(list);
    firstMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    s.vc->backLog->Hide();
    Engine::Get().RunFrame();
  }
  state.counters["first_open_ms"] = firstMs;
  for (auto _ : state) {
    s.vc->backLog->Show();
    Engine::Get().RunFrame();
    Engine::Get().BuildDrawList(list);
    state.PauseTiming();
    s.vc->backLog->Hide();
    Engine::Get().RunFrame();
    state.ResumeTiming();
  }
  state.counters["entries"] = static_cast<double>(s.vc->backLog->EntryCount());
}
BENCHMARK(BM_OpenBacklog)->Unit(benchmark::kMillisecond);

// 60 s of game time in auto play: pages typed out, 3 s on each, characters changing between them.
void BM_AutoPlay60Seconds(benchmark::State& state) {
  Scenario& s = Shared("auto");
  if (!s.vc) {
    state.SkipWithError("the scenario screen did not start");
    return;
  }
  if (s.vc->Reader()->autoSpeed != 1) s.vc->OnSelectMenuAuto();
  int pagesBefore = static_cast<int>(AppManager::saveData.currentScenarioData.backlogDatas.size());
  for (auto _ : state)
    for (int f = 0; f < 60 * 60; ++f) Engine::Get().RunFrame();
  state.counters["pages_per_run"] =
      (static_cast<double>(AppManager::saveData.currentScenarioData.backlogDatas.size()) - pagesBefore) /
      static_cast<double>(state.iterations());
}
BENCHMARK(BM_AutoPlay60Seconds)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime();

}  // namespace
}  // namespace hl

// The screen goes before the engine's own statics do at exit.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  hl::SharedSlot().reset();
  return 0;
}
