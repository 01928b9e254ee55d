// DataSave of a scenario record with 500 and with 5,000 backlog entries (100 flags, 40 content
// files), one new page per save, as reading does. Goals: the bytes made without the sync under
// 0.3 ms (500) and 2 ms (5,000); with the sync, within 1 ms of a bare write, fsync and rename of the
// same bytes (the disk's floor, measured here too; BM_DataSaveBesideBare takes the two in turn, which
// a busy disk needs). Plus the record's text alone and the old way (the JSON tree) for comparison.
// HL_BENCH_DIR=/dev/shm measures on a RAM disk, where only the save's own work differs from the floor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/AppManager.h"
#include "core/SaveDataWriter.h"
#include "core/SaveFile.h"

namespace {

using namespace hl;

BacklogData Page(int i) {
  return {i, "あおい", "今日はいい天気だね。放課後、一緒に帰らない？ " + std::to_string(i), i % 9 == 0,
          "voice_" + std::to_string(i) + ".ogg"};
}

SaveData ScenarioRecord(int entries) {
  SaveData d;
  d.social_id = "0f8c2b1e-6a7d-4c55-9e21-3b7a9d0c4e11";
  d.player_id = "123456789";
  for (int i = 0; i < 40; ++i) d.downloadDatas.push_back({"file_" + std::to_string(i) + ".png", "home", 20480, 3, true});
  auto& s = d.currentScenarioData;
  s.storyData.scenario_name = "chapter01_01";
  s.readLineCnt = 812;
  for (int i = 0; i < entries; ++i) s.backlogDatas.push_back(Page(i));
  for (int i = 0; i < 100; ++i) s.flagDatas.push_back({"flag_" + std::to_string(i), std::to_string(i % 3)});
  for (int i = 0; i < 10; ++i) s.choiceDatas.push_back({"choice_" + std::to_string(i), i % 2});
  return d;
}

struct Folder {
  std::string path;
  Folder() {
    // Measured where the game keeps its data unless HL_BENCH_DIR names another disk.
    const char* where = getenv("HL_BENCH_DIR");
    std::string base = where ? where : HL_BINARY_DIR;
    std::string pattern = base + "/bench-save-XXXXXX";
    path = mkdtemp(pattern.data());
    AppManager::SAVEDATA_PATH = path + "/savedata.bytes";
  }
  ~Folder() { std::filesystem::remove_all(path); }
};

// A page read: the line moves on and a new page is the newest entry (it takes the last entry's place,
// so the record keeps its size over the iterations).
void NextPage(SaveData& d, int& n) {
  auto& s = d.currentScenarioData;
  s.readLineCnt++;
  s.backlogDatas.back() = Page(n++);
}

void BM_SaveBytesNoSync(benchmark::State& state) {
  AppManager::saveData = ScenarioRecord(static_cast<int>(state.range(0)));
  int n = 100000;
  std::string bytes;
  AppManager::MakeSaveBytes(bytes);
  for (auto _ : state) {
    NextPage(AppManager::saveData, n);
    if (!AppManager::MakeSaveBytes(bytes)) state.SkipWithError("MakeSaveBytes failed");
    benchmark::DoNotOptimize(bytes.data());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SaveBytesNoSync)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The record's text alone, by concatenation (the first step of every save).
void BM_RecordText(benchmark::State& state) {
  SaveData d = ScenarioRecord(static_cast<int>(state.range(0)));
  int n = 100000;
  SaveDataWriter writer;
  writer.Write(d);
  for (auto _ : state) {
    NextPage(d, n);
    benchmark::DoNotOptimize(writer.Write(d).data());
  }
}
BENCHMARK(BM_RecordText)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The same record through the JSON tree, as every save did before.
void BM_SaveBytesTreeNoSync(benchmark::State& state) {
  SaveData d = ScenarioRecord(static_cast<int>(state.range(0)));
  int n = 100000;
  for (auto _ : state) {
    NextPage(d, n);
    std::string iv, b64;
    AppManager::EncryptAesBase64(d.ToJsonText(), iv, b64);
    benchmark::DoNotOptimize(SaveFile::Encode(iv, b64));
  }
}
BENCHMARK(BM_SaveBytesTreeNoSync)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

void BM_DataSave(benchmark::State& state) {
  Folder folder;
  AppManager::saveData = ScenarioRecord(static_cast<int>(state.range(0)));
  int n = 100000;
  AppManager::DataSave();
  for (auto _ : state) {
    NextPage(AppManager::saveData, n);
    if (!AppManager::DataSave()) state.SkipWithError("DataSave failed");
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(AppManager::SAVEDATA_PATH));
}
// One save per repetition, so the median is the median of single saves.
BENCHMARK(BM_DataSave)->Arg(500)->Arg(5000)->Iterations(1)->Repetitions(100)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The disk's floor: the same number of bytes written, synced and renamed over the last file, nothing
// else.
void BM_BareWriteSyncRename(benchmark::State& state) {
  Folder folder;
  AppManager::saveData = ScenarioRecord(static_cast<int>(state.range(0)));
  std::string bytes;
  AppManager::MakeSaveBytes(bytes);
  const std::string temp = AppManager::SAVEDATA_PATH + ".tmp";
  // A save replaces the file of the save before it (the old file's blocks are freed by the rename):
  // so does the floor.
  {
    int fd = ::open(AppManager::SAVEDATA_PATH.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
      state.SkipWithError("write failed");
    ::close(fd);
  }
  for (auto _ : state) {
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
      state.SkipWithError("write failed");
    ::close(fd);
    ::rename(temp.c_str(), AppManager::SAVEDATA_PATH.c_str());
  }
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_BareWriteSyncRename)->Arg(500)->Arg(5000)->Iterations(1)->Repetitions(100)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The two side by side: each pair is a DataSave and a bare write, sync and rename of the same number
// of bytes over the last file, in turn, so a disk that gets slower or faster under other work
// weighs on both alike. Counters: the medians of each and of their difference over the pairs.
void BM_DataSaveBesideBare(benchmark::State& state) {
  Folder folder;
  AppManager::saveData = ScenarioRecord(static_cast<int>(state.range(0)));
  int n = 100000;
  AppManager::DataSave();
  std::string bytes;
  AppManager::MakeSaveBytes(bytes);
  const std::string bare = folder.path + "/bare.bytes", temp = bare + ".tmp";
  auto writeBare = [&](const std::string& to) {
    int fd = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    return ok;
  };
  writeBare(bare);
  std::vector<double> saves, bares, differences;
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
  for (auto _ : state) {
    NextPage(AppManager::saveData, n);
    auto t0 = Clock::now();
    if (!AppManager::DataSave()) state.SkipWithError("DataSave failed");
    auto t1 = Clock::now();
    if (!writeBare(temp) || ::rename(temp.c_str(), bare.c_str()) != 0) state.SkipWithError("write failed");
    auto t2 = Clock::now();
    saves.push_back(ms(t0, t1));
    bares.push_back(ms(t1, t2));
    differences.push_back(saves.back() - bares.back());
  }
  auto median = [](std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  state.counters["save_ms"] = median(saves);
  state.counters["bare_ms"] = median(bares);
  state.counters["over_bare_ms"] = median(differences);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DataSaveBesideBare)->Arg(500)->Arg(5000)->Iterations(200)->Unit(benchmark::kMillisecond);

void BM_DataLoad(benchmark::State& state) {
  Folder folder;
  AppManager::saveData = ScenarioRecord(static_cast<int>(state.range(0)));
  AppManager::DataSave();
  for (auto _ : state) benchmark::DoNotOptimize(AppManager::DataLoad());
}
BENCHMARK(BM_DataLoad)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
