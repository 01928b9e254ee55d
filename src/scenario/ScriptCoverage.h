#pragma once
// Which lines of a script any reading reaches: the script is read, engine-free, under every
// combination of picks up to a limit (or under the pick lists a writer gives), tapping on at every
// page, and the kept lines the reader ran are gathered. For `heartline play --coverage`.
#include <string>
#include <string_view>
#include <vector>

#include "core/SaveData.h"
#include "scenario/ScenarioChoices.h"
#include "scenario/ScenarioRecords.h"

namespace hl {

struct CoverageSettings {
  // Empty: every combination of picks, first pick first. Otherwise only these runs (each a pick
  // list as `play --pick` takes it).
  std::vector<std::vector<int>> pickLists{};
  int maxRuns = 500;               // runs of one script when combinations are explored
  int maxBranchedChoices = 32;     // choice blocks per run whose other buttons are tried too
  double maxSeconds = 600;         // game time of one run
  std::vector<ScenarioFlagData> flags{};
  // When not empty: the flags every reading starts with, each set explored in turn (`flags` unused).
  std::vector<std::vector<ScenarioFlagData>> startFlagSets{};
  std::vector<ScenarioChoicesData> choicesDatas{};
};

struct ScriptCoverage {
  int runs = 0;
  bool runLimitReached = false;   // more combinations were left untried
  int outOfTime = 0;              // runs that passed maxSeconds before the end
  int linesThatCanRun = 0;
  std::vector<int> neverRun;      // 1-based source lines, ascending
  // The distinct flag lists the readings ended with, in the order first met.
  std::vector<std::vector<ScenarioFlagData>> endFlagSets;
  int LinesRun() const { return linesThatCanRun - static_cast<int>(neverRun.size()); }
};

ScriptCoverage CoverScript(std::string_view scriptText, const CoverageSettings& settings);

}  // namespace hl
