#include "scenario/ScriptCoverage.h"

#include <algorithm>
#include <deque>
#include <memory>

#include "core/SaveData.h"
#include "scenario/Const.h"
#include "scenario/ScenarioInterpreter.h"
#include "scenario/ScenarioScreen.h"
#include "scenario/ScriptLint.h"
#include "scenario/ScriptReader.h"

namespace hl {

namespace {

namespace N = Const::Novel;
namespace O = Const::Novel_Other;

constexpr float kFrame = 1.0f / 60;

// Shows nothing; keeps the buttons on screen so a run can press one.
class CoverageScreen : public ScenarioScreen {
 public:
  void ShowNovelMode(int) override {}
  bool HasTextPanel(int mode) const override { return mode >= 0; }
  void SetMessageLabel(int, const std::string&) override {}
  void ClearMessageLabels() override {}
  void SetNameText(int, const std::string&) override {}
  void SetNextPageIcon(bool, int) override {}
  void SetInputEnabled(bool enabled) override { inputEnabled = enabled; }
  void ShowChoices(const std::vector<ScenarioChoiceData>& visible) override { choices = visible; }
  void HideChoices() override { choices.clear(); }
  void OnFinishScenario() override { finished = true; }

  bool inputEnabled = true;
  bool finished = false;
  std::vector<ScenarioChoiceData> choices;
};

struct RunResult {
  std::vector<int> picks;   // the pick made at each block, 1-based
  std::vector<int> counts;  // the buttons each block showed
  bool finished = false;
  std::vector<ScenarioFlagData> flags;  // as the reading left them
};

// A "@select" block's own lines are read by the block's scan, not one by one: opening the block
// counts for its command lines up to its "@selectend" (other lines in it are never shown).
void MarkSelectBlock(const std::vector<std::string>& lines, int at, std::vector<char>& run) {
  const std::string end = std::string(N::ActionCommand) + std::string(N::SelectEndCommand);
  int last = -1;
  for (int k = at + 1; k < static_cast<int>(lines.size()) && last < 0; ++k)
    if (lines[k].starts_with(N::ActionCommand) && SplitFields(lines[k])[0] == end) last = k;
  for (int k = at + 1; k <= last; ++k)
    if (lines[k].starts_with(N::ActionCommand)) run[k] = 1;
}

RunResult RunOnce(const std::string& script, const std::vector<int>& prefix, const CoverageSettings& s,
                  const std::vector<ScenarioFlagData>& startFlags, std::vector<char>& run) {
  CoverageScreen screen;
  SaveData saveData;
  saveData.is_text_show_at_once = true;
  std::vector<ScenarioFlagData> flags = startFlags;
  PlayerData player;
  ScenarioInterpreter* self = nullptr;
  auto interp = std::make_unique<ScenarioInterpreter>(ScenarioContext{
      .screen = &screen,
      .saveData = &saveData,
      .dataSave = [] {},
      .flagDatas = &flags,
      .choicesDatas = &s.choicesDatas,
      .isDataSave = false,
      .cachedPlayer = [&player]() -> const PlayerData& { return player; },
      .trace = nullptr,
      .lineRun =
          [&](int line) {
            if (line < 0 || line >= static_cast<int>(run.size())) return;
            run[line] = 1;
            const std::string& text = self->scriptData[line];
            if (ClassifyLine(text) == LineKind::Command &&
                BeforeFirst(std::string_view(text).substr(N::ActionCommand.size()), ',') == N::SelectStartCommand)
              MarkSelectBlock(self->scriptData, line, run);
          },
  });
  self = interp.get();
  std::string text = script;
  interp->ReadScriptFile(text);
  if (run.size() < interp->scriptData.size()) run.resize(interp->scriptData.size(), 0);
  interp->ChangeNovelMode(-1);
  interp->ReadAction();

  RunResult result;
  const long maxFrames = static_cast<long>(s.maxSeconds * 60);
  for (long f = 0; f < maxFrames && !screen.finished; ++f) {
    if (!screen.choices.empty() && screen.inputEnabled) {
      const int count = static_cast<int>(screen.choices.size());
      const size_t at = result.picks.size();
      int pick = at < prefix.size() ? std::clamp(prefix[at], 1, count) : 1;
      result.picks.push_back(pick);
      result.counts.push_back(count);
      interp->OnSelectChoice(screen.choices[pick - 1]);
    } else if (interp->isWaitClick && screen.inputEnabled) {
      interp->OnNextPageButtonClicked();
    }
    if (screen.finished) break;
    interp->Update(kFrame);
  }
  result.finished = screen.finished;
  result.flags = std::move(flags);
  return result;
}

// Lines the reader passes by design: the last line of a "%select" block and the filler line after
// it (a branch end resumes at the second line after the block's end).
bool CanRun(const std::vector<KeptSourceLine>& lines, size_t i) {
  if (lines[i].text == O::SelectEndCommand) return false;
  return i == 0 || lines[i - 1].text != O::SelectEndCommand;
}

}  // namespace

ScriptCoverage CoverScript(std::string_view scriptText, const CoverageSettings& settings) {
  std::string script(scriptText);
  if (script.starts_with("\xEF\xBB\xBF")) script.erase(0, 3);
  std::vector<char> run;
  ScriptCoverage out;

  std::vector<std::vector<ScenarioFlagData>> starts = settings.startFlagSets;
  if (starts.empty()) starts.push_back(settings.flags);
  for (const auto& startFlags : starts) {
    auto runOne = [&](const std::vector<int>& picks) {
      RunResult r = RunOnce(script, picks, settings, startFlags, run);
      ++out.runs;
      if (!r.finished) ++out.outOfTime;
      if (std::find(out.endFlagSets.begin(), out.endFlagSets.end(), r.flags) == out.endFlagSets.end())
        out.endFlagSets.push_back(r.flags);
      return r;
    };
    if (!settings.pickLists.empty()) {
      for (const auto& picks : settings.pickLists) runOne(picks);
      continue;
    }
    // Depth first over the tree of picks: a reading takes its given prefix, then the first button at
    // every later block; each later block's other buttons become new prefixes.
    std::vector<std::vector<int>> todo{{}};
    int runsHere = 0;
    while (!todo.empty()) {
      if (runsHere >= settings.maxRuns) {
        out.runLimitReached = true;
        break;
      }
      std::vector<int> prefix = std::move(todo.back());
      todo.pop_back();
      RunResult r = runOne(prefix);
      ++runsHere;
      const size_t limit = std::min(r.picks.size(), static_cast<size_t>(settings.maxBranchedChoices));
      for (size_t k = limit; k-- > prefix.size();) {
        for (int alt = r.counts[k]; alt >= 2; --alt) {
          std::vector<int> next(r.picks.begin(), r.picks.begin() + static_cast<long>(k));
          next.push_back(alt);
          todo.push_back(std::move(next));
        }
      }
    }
  }

  const std::vector<KeptSourceLine> source = KeptScriptLines(script);
  for (size_t i = 0; i < source.size(); ++i) {
    if (!CanRun(source, i)) continue;
    ++out.linesThatCanRun;
    if (i >= run.size() || !run[i]) out.neverRun.push_back(source[i].number);
  }
  return out;
}

}  // namespace hl
