// `heartline play --skip` of a generated story of 2,000 and of 20,000 pages, the real binary start to
// end (its start-up included). Goals: 2,000 pages within 0.7 s, and 20,000 within ten times that
// (the cost of a page must not grow with the pages before it). The 20,000-page run reports the ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Pages with speakers and the player's name, flags, now and then a background and a character (their
// pictures are missing, as in a writer's draft), and music.
std::string MakeStory(int pages) {
  std::string s;
  s.reserve(static_cast<size_t>(pages) * 90);
  for (int i = 0; i < pages; ++i) {
    if (i % 40 == 0) s += "$park\n";
    if (i % 25 == 0) s += "@ch,mika:smile,left,1\n";
    if (i % 100 == 0) s += "@bgm,play,theme_morning\n";
    if (i % 10 == 0) s += "@set,affection,affection+1\n";
    switch (i % 4) {
      case 0: s += "#Mika\n"; break;
      case 1: s += "#[名前置換]\n"; break;
      case 2: s += "#\n"; break;
      default: s += "#Ren\n"; break;
    }
    s += "Page " + std::to_string(i) + ": good morning, [名前置換]. 今日は一緒に行こうか。\n";
  }
  s += "@end\n";
  return s;
}

double RunPlay(const std::string& script, const std::string& dataDir) {
  const std::string exe = std::string(HL_BINARY_DIR) + "/heartline";
  std::string a0 = exe, a1 = "play", a2 = script, a3 = "--skip", a4 = "--data-dir", a5 = dataDir, a6 = "--max-seconds",
              a7 = "100000";
  char* argv[] = {a0.data(), a1.data(), a2.data(), a3.data(), a4.data(), a5.data(), a6.data(), a7.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, environ) != 0) return -1;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  waitpid(pid, &status, 0);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1;
}

std::map<int64_t, double>& Times() {
  static std::map<int64_t, double> t;
  return t;
}

void BM_PlaySkip(benchmark::State& state) {
  const int pages = static_cast<int>(state.range(0));
  fs::path dir = fs::temp_directory_path() / ("hl-bench-play-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string script = (dir / ("story" + std::to_string(pages) + ".txt")).string();
  std::ofstream(script, std::ios::binary) << MakeStory(pages);
  double best = 1e9;
  for (auto _ : state) {
    double s = RunPlay(script, (dir / "data").string());
    if (s < 0) {
      state.SkipWithError("heartline play failed");
      break;
    }
    state.SetIterationTime(s);
    best = std::min(best, s);
  }
  Times()[pages] = best;
  state.counters["pages"] = pages;
  state.counters["best_s"] = best;
  if (pages == 20000 && Times().count(2000)) state.counters["ratio_to_2000"] = best / Times()[2000];
  fs::remove_all(dir);
}
BENCHMARK(BM_PlaySkip)->Arg(2000)->Arg(20000)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
