#include "app/PlaySkipAhead.h"

#include <string_view>

#include "scenario/Const.h"
#include "scenario/ScenarioInterpreter.h"
#include "scenario/ScenarioViewController.h"
#include "scenario/ScriptReader.h"
#include "scenario/stage/ScenarioStage.h"

namespace hl {

namespace {

constexpr int kLookLines = 64;

bool IsText(std::string_view line) {
  return ClassifyLine(line) == LineKind::NameOrText && !line.starts_with(Const::Novel::NameCommand);
}

// Lines that show nothing but names and pages and answer nothing on later frames: names, labels,
// flags. Anything else (the stage, sound, effects, jumps, conditions, choices) reads at skip's pace.
bool IsQuiet(std::string_view line) {
  switch (ClassifyLine(line)) {
    case LineKind::NameOrText:
    case LineKind::Label: return true;
    case LineKind::Command: {
      std::string_view word = BeforeFirst(line.substr(Const::Novel::ActionCommand.size()), ',');
      return word == Const::Novel::SetCommand;
    }
    default: return false;
  }
}

// The page on screen came from quiet lines, and the lines up to the next page are quiet too.
bool QuietAround(const ScenarioInterpreter& r) {
  const auto& lines = r.scriptData;
  const int at = r.readLineCount;
  if (at <= 0 || at > static_cast<int>(lines.size()) || !IsText(lines[at - 1])) return false;
  int back = at - 2, looked = 0;
  for (; back >= 0 && !IsText(lines[back]); --back)
    if (!IsQuiet(lines[back]) || ++looked > kLookLines) return false;
  if (back < 0) return false;  // the first page: the stage is still being set up
  looked = 0;
  for (int i = at; i < static_cast<int>(lines.size()); ++i) {
    if (!IsQuiet(lines[i]) || ++looked > kLookLines) return false;
    if (IsText(lines[i])) return true;
  }
  return false;  // the end: finishing reads at skip's pace
}

// A page skip would leave on its own: skipping, fully shown, waiting, nothing else running.
bool SkipWouldReadOn(ScenarioViewController& screen, const ScenarioInterpreter& r) {
  // The stage's pictures and routines answer on later frames: their trace lines come between the
  // same pages as at skip's pace only when reading waits for them.
  if (screen.stage && (screen.stage->BusyRoutines() > 0 || screen.stage->PicturesInFlight())) return false;
  return r.autoSpeed == 2 && r.isWaitClick && r.showingText.empty() && !r.IsChoiceBlockOpen() && !r.isFinish &&
         !r.jumpScenario && r.effectWait < 0 && !r.restoreWait && !r.autoFreeze && r.delTextTime < 0 &&
         screen.IsInputEnabled() && QuietAround(r);
}

}  // namespace

int SkipAhead(ScenarioViewController& screen, int maxPages) {
  int pages = 0;
  for (ScenarioInterpreter* r = screen.Reader(); r && pages < maxPages && SkipWouldReadOn(screen, *r);
       r = screen.Reader()) {
    r->ReadOnAsSkip();
    ++pages;
  }
  return pages;
}

}  // namespace hl
