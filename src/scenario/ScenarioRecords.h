#pragma once
// The scenario's records exchanged with the server: the server's view of the choice blocks, and the
// wrappers in which flags and made choices are received and reported.
#include <cstdint>
#include <string>
#include <vector>

#include "core/JsonFields.h"
#include "core/SaveData.h"

namespace hl {

// One choice of a block.
struct ScenarioChoiceData {
  int32_t num = 0;        // 1-based position in its block, hidden choices counted
  std::string message;    // button text
  std::string label;      // jump target
  bool is_hidden = false;
};

// One choice block.
struct ScenarioChoicesData {
  std::string code;
  std::vector<ScenarioChoiceData> choices;
};

// {"flags":[{"key":...,"value":...},...]}
struct FlagsList {
  std::vector<ScenarioFlagData> flags;
};

// {"choice":[{"code":...,"num":...},...]}
struct ChoiceList {
  std::vector<ChoiceData> choice;
};

void FromJson(const Json& j, ScenarioChoiceData& r);
void FromJson(const Json& j, ScenarioChoicesData& r);
void FromJson(const Json& j, FlagsList& r);
void FromJson(const Json& j, ChoiceList& r);
OrderedJson ToJson(const ScenarioChoiceData& r);
OrderedJson ToJson(const ScenarioChoicesData& r);
OrderedJson ToJson(const FlagsList& r);
OrderedJson ToJson(const ChoiceList& r);

}  // namespace hl
