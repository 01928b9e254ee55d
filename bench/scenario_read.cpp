// Reading a 100,000-line script: ReadScriptFile against a plain split of the same text at line ends,
// and running the lines through the interpreter with nothing drawn (jump, and page by page in skip).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "scenario/ScenarioInterpreter.h"
#include "scenario/ScriptReader.h"

namespace {

using namespace hl;

// A script shaped like real ones: pages, speakers, stage and sound lines, flags, labels, comments,
// some tab-indented lines and CR LF line ends.
std::string MakeScript(int lines) {
  static const char* shapes[] = {
      "#Mika",
      "Good morning, [名前置換]. Did you sleep well? The festival starts today.[p]",
      "@ch,mika:smile:blush,left,2,300,0:-40,1",
      "\t@set,affection,affection+1",
      "The town was still quiet.[r]Only the bells of the chapel broke the silence.[p]",
      "$park,fadein,500",
      ": a writer's note about this scene",
      "@bgm,play,theme_morning",
      "*scene_%d",
      "@se,play,door:2",
      "#Ren",
      "「おはよう、#名前。今日は一緒に行こうか」[p]",
  };
  std::string s;
  s.reserve(static_cast<size_t>(lines) * 48);
  for (int i = 0; i < lines; ++i) {
    const char* shape = shapes[i % (sizeof shapes / sizeof shapes[0])];
    if (std::string(shape) == "*scene_%d")
      s += "*scene_" + std::to_string(i);
    else
      s += shape;
    s += "\r\n";
  }
  return s;
}

const std::string& Script() {
  static const std::string script = MakeScript(100000);
  return script;
}

void BM_PlainLineSplit(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = Script();
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      lines.emplace_back(text, start, end - start);
      start = end + 1;
    }
    benchmark::DoNotOptimize(lines.data());
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_PlainLineSplit)->Unit(benchmark::kMillisecond);

void BM_ReadScriptFile(benchmark::State& state) {
  for (auto _ : state) {
    std::string text = Script();
    ScriptReadResult read = ReadScriptFile(text);
    benchmark::DoNotOptimize(read.scriptData.data());
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ReadScriptFile)->Unit(benchmark::kMillisecond);

// A screen that shows nothing and forwards nothing.
class NullScreen : public ScenarioScreen {
 public:
  void ShowNovelMode(int) override {}
  bool HasTextPanel(int) const override { return true; }
  void SetMessageLabel(int, const std::string&) override {}
  void ClearMessageLabels() override {}
  void SetNameText(int, const std::string&) override {}
  void SetNextPageIcon(bool, int) override {}
  void SetInputEnabled(bool) override {}
  void ShowChoices(const std::vector<ScenarioChoiceData>&) override {}
  void HideChoices() override {}
  void OnFinishScenario() override {}
};

// The read loop over every line at once, as the jump of a script without choices does.
void BM_InterpreterJumpToEnd(benchmark::State& state) {
  for (auto _ : state) {
    NullScreen screen;
    SaveData save;
    std::vector<ScenarioFlagData> flags;
    ScenarioInterpreter in(ScenarioContext{.screen = &screen, .saveData = &save, .flagDatas = &flags});
    std::string text = Script();
    in.ReadScriptFile(text);
    in.jumpScenario = true;
    in.ReadAction();
    benchmark::DoNotOptimize(in.isFinish);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_InterpreterJumpToEnd)->Unit(benchmark::kMillisecond);

// Page by page in skip mode: every page shown, saved to the record and tapped on, frame by frame.
void BM_InterpreterSkipPageByPage(benchmark::State& state) {
  long frames = 0;
  for (auto _ : state) {
    NullScreen screen;
    SaveData save;
    std::vector<ScenarioFlagData> flags;
    ScenarioInterpreter in(ScenarioContext{.screen = &screen, .saveData = &save, .flagDatas = &flags});
    std::string text = Script();
    in.ReadScriptFile(text);
    in.autoSpeed = 2;
    in.ReadAction();
    while (!in.isFinish) {
      if (in.isWaitClick) in.OnNextPageButtonClicked();
      in.Update(1.0f / 60);
      ++frames;
    }
    benchmark::DoNotOptimize(save.currentScenarioData.backlogDatas.size());
  }
  state.counters["frames"] = benchmark::Counter(static_cast<double>(frames) / state.iterations());
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_InterpreterSkipPageByPage)->Unit(benchmark::kMillisecond);

// Blocks and branches that never end: 20,000 "@select" lines without an "@selectend", or 50,000
// "*,cm," lines without a "%cm,0", read in one go. Each is answered from the block ends found once
// when the script was read, so this grows with the script's length, not its square.
void BM_UnendedBlocks(benchmark::State& state) {
  const bool branches = state.range(0) != 0;
  std::string text;
  const int n = branches ? 50000 : 20000;
  for (int i = 0; i < n; ++i) text += branches ? "*,cm,\n" : "@select,q" + std::to_string(i) + "\n";
  for (auto _ : state) {
    NullScreen screen;
    SaveData save;
    std::vector<ScenarioFlagData> flags;
    std::vector<ScenarioChoicesData> choices;
    ScenarioInterpreter in(
        ScenarioContext{.screen = &screen, .saveData = &save, .flagDatas = &flags, .choicesDatas = &choices});
    std::string copy = text;
    in.ReadScriptFile(copy);
    in.ReadAction();
    benchmark::DoNotOptimize(in.isFinish);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_UnendedBlocks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
