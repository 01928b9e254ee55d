// About 200 MB of content files from the development server: through WebManager::DownloadFiles in
// the headless frame loop, and through the curl command line, in the same run from the same server.
// Reports throughput (bytes_per_second) and, for the client, how far the resident memory rose while
// it streamed (rss_growth_MiB) next to the size of what it wrote.
//
//   ./build/bench_download [--benchmark_repetitions=3]
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/GameSetup.h"
#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "net/ApiPaths.h"
#include "net/DownloadRules.h"
#include "net/PlayerData.h"
#include "net/WebManager.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace hl;

constexpr int kFiles = 20;
constexpr size_t kFileBytes = 10 * 1024 * 1024;  // 20 x 10 MiB = 200 MiB

long RssKiB() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

std::string TempDir(const char* tag) {
  std::string pattern = (fs::temp_directory_path() / (std::string("hl-bench-") + tag + "-XXXXXX")).string();
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

int Spawn(const std::vector<std::string>& args, int stdoutFd = -1, pid_t* pidOut = nullptr) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (stdoutFd >= 0) posix_spawn_file_actions_adddup2(&actions, stdoutFd, STDOUT_FILENO);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return -1;
  if (pidOut) {
    *pidOut = pid;
    return 0;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The server, the content and a client with an account, made once for the whole run.
struct Setup {
  std::string contentDir, serverDir, dataDir, curlDir, url;
  pid_t server = -1;
  std::vector<ResourceData> files;
  double bytes = 0;
  bool ok = false;

  Setup() {
    contentDir = TempDir("content");
    serverDir = TempDir("server");
    dataDir = TempDir("data");
    curlDir = TempDir("curl");
    std::string block(1 << 20, '\0');
    uint32_t x = 7;
    for (int i = 0; i < kFiles; ++i) {
      fs::path p = fs::path(contentDir) / "resources" / "bench" / ("file" + std::to_string(i) + ".bin");
      fs::create_directories(p.parent_path());
      std::ofstream out(p, std::ios::binary);
      for (size_t done = 0; done < kFileBytes; done += block.size()) {
        for (auto& c : block) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
      }
    }
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return;
    Spawn({std::string(HL_BINARY_DIR) + "/heartline-server", "--port", "0", "--data", serverDir, "--content",
           contentDir, "--die-with-parent"},
          pipeFd[1], &server);
    close(pipeFd[1]);
    std::string line;
    while (line.find('\n') == std::string::npos) {
      pollfd p{pipeFd[0], POLLIN, 0};
      if (poll(&p, 1, 20000) <= 0) break;
      char buf[256];
      ssize_t n = read(pipeFd[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    close(pipeFd[0]);
    auto at = line.find("listening on ");
    if (at == std::string::npos) return;
    url = line.substr(at + 13, line.find('\n') - at - 13);

    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_RENDER_DRIVER", "software", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    EngineSettings settings;
    settings.headless = true;
    Engine::Get().Init(settings);
    Platform::SetPersistentDataPath(dataDir);
    SetUpGame();
    AppManager::SetServerURL(url);
    std::optional<PlayerCreateData> made;
    WebManager::Instance()->Call(ApiPaths::PlayerInit, [&](const PlayerCreateData& d) { made = d; });
    for (int i = 0; i < 600 && !made; ++i) Engine::Get().RunFrame();
    if (!made) return;
    AppManager::saveData.social_id = made->social_id;
    bool listed = false;
    WebManager::Instance()->GetDownloadList([&](const std::vector<ResourceData>& list) {
      for (const auto& r : list)
        if (r.type == "bench") files.push_back(r);
      listed = true;
    });
    for (int i = 0; i < 600 && !listed; ++i) Engine::Get().RunFrame();
    bytes = DownloadRules::TotalBytes(files);
    ok = listed && files.size() == kFiles;
  }
  ~Setup() {
    if (server > 0) {
      kill(server, SIGTERM);
      waitpid(server, nullptr, 0);
    }
    std::error_code ec;
    for (auto* d : {&contentDir, &serverDir, &dataDir, &curlDir}) fs::remove_all(*d, ec);
  }
};

Setup& Shared() {
  static Setup s;
  return s;
}

void BM_DownloadFiles(benchmark::State& state) {
  Setup& s = Shared();
  if (!s.ok) {
    state.SkipWithError("the server or its resource list is not there");
    return;
  }
  long growthKiB = 0, baseKiB = 0;
  long frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::error_code ec;
    fs::remove_all(AppManager::SAVE_FILE_PATH, ec);
    fs::create_directories(AppManager::SAVE_FILE_PATH, ec);
    AppManager::saveData.downloadDatas.clear();
    baseKiB = RssKiB();
    state.ResumeTiming();
    std::optional<float> result;
    WebManager::Instance()->DownloadFiles(s.files, s.bytes, [&](float v, bool finish) {
      if (finish) result = v;
    });
    while (!result) {
      Engine::Get().RunFrame();
      ++frames;
      growthKiB = std::max(growthKiB, RssKiB() - baseKiB);
    }
    if (*result != 1.f) state.SkipWithError("the download failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(s.bytes) * state.iterations());
  state.counters["rss_growth_MiB"] = static_cast<double>(growthKiB) / 1024.0;
  state.counters["content_MiB"] = s.bytes / (1024.0 * 1024.0);
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_DownloadFiles)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CurlCommandLine(benchmark::State& state) {
  Setup& s = Shared();
  if (!s.ok) {
    state.SkipWithError("the server or its resource list is not there");
    return;
  }
  std::vector<std::string> args = {"curl", "--silent", "--fail", "--noproxy", "*"};
  for (const auto& f : s.files) {
    args.push_back(AppManager::saveData.downloadBaseUrl + "/" + f.type + "/" + f.name);
    args.push_back("--output");
    args.push_back(s.curlDir + "/" + f.name);
  }
  for (auto _ : state) {
    if (Spawn(args) != 0) state.SkipWithError("curl failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(s.bytes) * state.iterations());
}
BENCHMARK(BM_CurlCommandLine)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
