#pragma once
// Flags: named text values that "set" changes and "if" tests. The rules are kept exactly as stored
// scripts rely on them, including the unusual ones (which piece of a value names a flag to copy,
// integer arithmetic only, a set flag moving to the end of the list).
#include <string_view>
#include <vector>

#include "core/SaveData.h"
#include "scenario/ScriptReader.h"

namespace hl {

enum class FlagType { Boolean, Integer, Text };

// "true" and "false" are booleans; a 32-bit signed integer (sign, digits, blanks around) is an
// integer; anything else is text.
FlagType GetFlagType(std::string_view value);

// The first flag whose key equals `key` exactly, or null.
const ScenarioFlagData* FindFlag(const std::vector<ScenarioFlagData>& flags, std::string_view key);

// @set,KEY,VALUE. Answers true when the flag was written (the caller then saves the list); false when
// the row is too short or the flag was deleted (a deletion reaches the file with the next save).
bool SetCommand(std::vector<ScenarioFlagData>& flags, const ScriptRow& row);

// @if / @elseif,A,B,OP[,A,B,OP...]: true when every complete group holds (and with no group).
bool IfCommand(const std::vector<ScenarioFlagData>& flags, const ScriptRow& row);

}  // namespace hl
