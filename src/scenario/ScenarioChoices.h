#pragma once
// Choice blocks of both vocabularies: which choices a block offers, which of them are hidden (by a
// condition before them or by the server for this reading), and the record of a made choice.
#include <climits>
#include <string>
#include <vector>

#include "core/SaveData.h"
#include "scenario/ScenarioRecords.h"

namespace hl {

// The most choices a block shows without scrolling: the largest "Prefab/View/NovelChoice_" layout.
// More visible choices than this are shown in a scrolling list.
inline constexpr int kChoicesWithoutScrolling = 6;

struct ChoiceBlockScan {
  ScenarioChoicesData block;                // every choice of the block, hidden ones included
  std::vector<ScenarioChoiceData> visible;  // the buttons, in order
  // The "@selectend" or "%cm,0" where the buttons are built: the block's own, or a later one when
  // nothing of the block was visible and the scan went on; -1 when the scan found no visible choice.
  int endLine = -1;
  // Where reading goes on when the block cannot be answered: no visible choice, no end line, or a
  // chosen label that does not exist. It is the place a finished branch would lead to.
  int continueLine = -1;
  bool HasButtons() const { return endLine >= 0 && !visible.empty(); }
};

// "@select,CODE" at `line`: "@selectadd" lines up to the first "@selectend" after a visible one, each
// gated by the "@if" / "@elseif" / "@else" lines before it.
// `lastEnd` is the script's last "@selectend" when the caller knows it (the scan stops there, since
// nothing after it can end a block), so a block without its end line costs nothing to read.
ChoiceBlockScan ScanSelectBlock(const std::vector<std::string>& scriptData, int line, const std::string& code,
                                const std::vector<ScenarioChoicesData>& choicesDatas,
                                const std::vector<ScenarioFlagData>& flags, int lastEnd = INT_MAX);

// "%select,CODE,CHOICE..." at `line`, up to the first "%cm,0" after a visible choice. Once one choice is hidden every later
// one is too, so the visible choices are always the leading ones.
// `lastEnd`: the script's last "%cm,0", as for ScanSelectBlock.
ChoiceBlockScan ScanSelectBlockOther(const std::vector<std::string>& scriptData, int line, const std::string& code,
                                     const std::vector<ScenarioChoicesData>& choicesDatas, int lastEnd = INT_MAX);

// Keeps one record per block code, the latest pick, at the end of the list.
void RecordChoice(std::vector<ChoiceData>& choiceDatas, const std::string& code, int32_t num);

}  // namespace hl
