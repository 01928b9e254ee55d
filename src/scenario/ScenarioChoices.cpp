#include "scenario/ScenarioChoices.h"

#include <algorithm>

#include "scenario/Const.h"
#include "scenario/ScenarioFlags.h"
#include "scenario/ScriptReader.h"

namespace hl {

namespace {

const ScenarioChoicesData* FindBlock(const std::vector<ScenarioChoicesData>& blocks, const std::string& code) {
  for (const auto& b : blocks)
    if (b.code == code) return &b;
  return nullptr;
}

// The server hides a choice for this reading; a choice it does not list counts as shown.
bool HiddenByServer(const ScenarioChoicesData* previous, int32_t num) {
  if (!previous) return false;
  for (const auto& c : previous->choices)
    if (c.num == num) return c.is_hidden;
  return false;
}

void AddChoice(ChoiceBlockScan& scan, ScenarioChoiceData choice) {
  if (!choice.is_hidden) scan.visible.push_back(choice);
  scan.block.choices.push_back(std::move(choice));
}

}  // namespace

ChoiceBlockScan ScanSelectBlock(const std::vector<std::string>& scriptData, int line, const std::string& code,
                                const std::vector<ScenarioChoicesData>& choicesDatas,
                                const std::vector<ScenarioFlagData>& flags, int lastEnd) {
  using namespace Const::Novel;
  ChoiceBlockScan scan;
  scan.block.code = code;
  const ScenarioChoicesData* previous = FindBlock(choicesDatas, code);
  bool gate = true;
  int firstEnd = -1;  // the block's own "@selectend"
  const int stop = std::min(static_cast<int>(scriptData.size()) - 1, lastEnd);
  for (int i = std::max(line, 0); i <= stop; ++i) {
    const std::string& text = scriptData[i];
    if (!text.starts_with(ActionCommand)) continue;
    ScriptRow row = SplitFields(text);
    std::string_view word = std::string_view(row[0]).substr(1);
    if (word == SelectAddCommand) {
      if (row.size() >= 3) {
        ScenarioChoiceData choice;
        choice.num = static_cast<int32_t>(scan.block.choices.size()) + 1;
        choice.message = row[1];
        choice.label = row[2];
        if (HiddenByServer(previous, choice.num)) gate = false;
        choice.is_hidden = !gate;
        AddChoice(scan, std::move(choice));
      }
      gate = true;
    } else if (word == IfStartCommand) {
      gate = IfCommand(flags, row);
    } else if (word == IfElseIfCommand) {
      if (!gate) gate = IfCommand(flags, row);
    } else if (word == IfElseCommand) {
      gate = false;
    } else if (word == SelectEndCommand) {
      if (!scan.visible.empty()) {
        scan.endLine = i;
        scan.continueLine = i + 1;
        return scan;
      }
      // Nothing visible yet: the scan goes on into the following lines, so a later block's choices are
      // offered under this block's code and numbered on from its choices (the server counts the same
      // way). Should the script end with nothing visible, reading goes on after this block.
      if (firstEnd < 0) firstEnd = i;
    }
  }
  scan.continueLine = firstEnd >= 0 ? firstEnd + 1 : line + 1;
  return scan;
}

ChoiceBlockScan ScanSelectBlockOther(const std::vector<std::string>& scriptData, int line, const std::string& code,
                                     const std::vector<ScenarioChoicesData>& choicesDatas, int lastEnd) {
  ChoiceBlockScan scan;
  scan.block.code = code;
  const ScenarioChoicesData* previous = FindBlock(choicesDatas, code);
  const std::string opener = std::string(Const::Novel_Other::ActionCommand) +
                             std::string(Const::Novel_Other::SelectStartCommand);
  bool gate = true;  // never set back: a hidden choice hides every later one
  int firstEnd = -1;  // the block's own "%cm,0"
  const int stop = std::min(static_cast<int>(scriptData.size()) - 1, lastEnd);
  for (int i = std::max(line, 0); i <= stop; ++i) {
    const std::string& text = scriptData[i];
    if (text == Const::Novel_Other::SelectEndCommand) {
      if (!scan.visible.empty()) {
        scan.endLine = i;
        // The same place a finished branch goes on at: the line after "%cm,0" is passed over.
        scan.continueLine = i + 2;
        return scan;
      }
      // As in the main vocabulary, the scan goes on to a later block with visible choices.
      if (firstEnd < 0) firstEnd = i;
      continue;
    }
    if (!text.starts_with(opener)) continue;
    ScriptRow row = SplitFields(text);
    if (row[0] != opener) continue;
    for (size_t f = 2; f < row.size(); ++f) {
      ScenarioChoiceData choice;
      choice.num = static_cast<int32_t>(scan.block.choices.size()) + 1;
      choice.message = row[f];
      choice.label = std::string(Const::Novel_Other::SelectLabelCommand) + std::to_string(choice.num);
      if (HiddenByServer(previous, choice.num)) gate = false;
      choice.is_hidden = !gate;
      AddChoice(scan, std::move(choice));
    }
  }
  scan.continueLine = firstEnd >= 0 ? firstEnd + 2 : line + 1;
  return scan;
}

void RecordChoice(std::vector<ChoiceData>& choiceDatas, const std::string& code, int32_t num) {
  // Every earlier record of the code goes, so even a list saved with duplicates keeps one per code.
  std::erase_if(choiceDatas, [&](const ChoiceData& c) { return c.code == code; });
  choiceDatas.push_back(ChoiceData{code, num});
}

}  // namespace hl
