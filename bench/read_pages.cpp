// The record of read pages: one page read and written, as each save does, with 1,000 and with 200,000
// pages already on disk. Goal: the cost of a page does not grow with the record (the file is
// appended to, never rewritten), under 50 us on a local disk. Plus the start-up load of the record.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "core/ReadPages.h"

namespace {

using namespace hl;

struct Folder {
  std::string path;
  Folder() {
    const char* where = getenv("HL_BENCH_DIR");
    std::string base = where ? where : HL_BINARY_DIR;
    std::string pattern = base + "/bench-readpages-XXXXXX";
    path = mkdtemp(pattern.data());
  }
  ~Folder() { std::filesystem::remove_all(path); }
  std::string File() const { return path + "/" + ReadPages::kFileName; }
};

uint64_t Key(int64_t i) { return ReadPages::PageKey(static_cast<int32_t>(i / 400), "あおい", "今日はいい天気だね。" + std::to_string(i)); }

void Fill(ReadPages& pages, const std::string& file, int64_t count) {
  pages.Load(file, "123456789");
  for (int64_t i = 0; i < count; ++i) pages.MarkRead(Key(i));
  pages.Flush("123456789");
}

void BM_PageReadAndWritten(benchmark::State& state) {
  Folder folder;
  ReadPages pages;
  Fill(pages, folder.File(), state.range(0));
  int64_t next = state.range(0);
  for (auto _ : state) {
    pages.MarkRead(Key(next++));
    benchmark::DoNotOptimize(pages.Flush("123456789"));
  }
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(folder.File())) / (1 << 20);
}
BENCHMARK(BM_PageReadAndWritten)->Arg(1000)->Arg(200000)->Unit(benchmark::kMicrosecond);

void BM_LoadAtStart(benchmark::State& state) {
  Folder folder;
  {
    ReadPages pages;
    Fill(pages, folder.File(), state.range(0));
  }
  for (auto _ : state) {
    ReadPages pages;
    pages.Load(folder.File(), "123456789");
    benchmark::DoNotOptimize(pages.Count());
  }
}
BENCHMARK(BM_LoadAtStart)->Arg(200000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
