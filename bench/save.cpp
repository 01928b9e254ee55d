// DataSave of a scenario-sized record (500 backlog entries, 100 flags), flushed to disk, against the
// 16.7 ms of one frame; plus its parts, to see where the time goes.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/AppManager.h"
#include "core/SaveFile.h"

namespace {

using namespace hl;

SaveData ScenarioRecord() {
  SaveData d;
  d.social_id = "0f8c2b1e-6a7d-4c55-9e21-3b7a9d0c4e11";
  d.player_id = "123456789";
  for (int i = 0; i < 40; ++i) d.downloadDatas.push_back({"file_" + std::to_string(i) + ".png", "home", 20480, 3, true});
  auto& s = d.currentScenarioData;
  s.storyData.scenario_name = "chapter01_01";
  s.readLineCnt = 812;
  for (int i = 0; i < 500; ++i)
    s.backlogDatas.push_back({i, "あおい", "今日はいい天気だね。放課後、一緒に帰らない？ " + std::to_string(i), i % 9 == 0,
                              "voice_" + std::to_string(i) + ".ogg"});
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

void BM_DataSave(benchmark::State& state) {
  Folder folder;
  AppManager::saveData = ScenarioRecord();
  for (auto _ : state) {
    AppManager::saveData.currentScenarioData.readLineCnt++;
    if (!AppManager::DataSave()) state.SkipWithError("DataSave failed");
  }
  state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(AppManager::SAVEDATA_PATH));
}
// One save per repetition, so the median is the median of single saves.
BENCHMARK(BM_DataSave)->Iterations(1)->Repetitions(200)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

void BM_SaveJsonOnly(benchmark::State& state) {
  SaveData d = ScenarioRecord();
  for (auto _ : state) benchmark::DoNotOptimize(d.ToJsonText());
}
BENCHMARK(BM_SaveJsonOnly)->Unit(benchmark::kMicrosecond);

void BM_SaveJsonAndCipher(benchmark::State& state) {
  SaveData d = ScenarioRecord();
  for (auto _ : state) {
    std::string iv, b64;
    AppManager::EncryptAesBase64(d.ToJsonText(), iv, b64);
    benchmark::DoNotOptimize(SaveFile::Encode(iv, b64));
  }
}
BENCHMARK(BM_SaveJsonAndCipher)->Unit(benchmark::kMicrosecond);

void BM_DataLoad(benchmark::State& state) {
  Folder folder;
  AppManager::saveData = ScenarioRecord();
  AppManager::DataSave();
  for (auto _ : state) benchmark::DoNotOptimize(AppManager::DataLoad());
}
BENCHMARK(BM_DataLoad)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
