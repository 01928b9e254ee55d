#pragma once
// Checks a scenario script the way its writer would want before it goes on the server: the reader
// passes over what it cannot use without a word (an unknown command, a missing field, a number that
// does not parse, a jump to nowhere), so a slip would only show as a story that quietly does less.
// The checks follow the reader's own rules (ScriptReader.h): tabs removed, empty lines and ":"
// comments dropped, fields split at every ",".
#include <string>
#include <string_view>
#include <vector>

namespace hl {

struct ScriptFinding {
  int line = 0;  // 1-based line of the source text
  std::string text;
};

// Every finding of one script, in line order. A script without findings answers an empty list.
std::vector<ScriptFinding> LintScript(std::string_view scriptText);

// "FILE:LINE: warning: TEXT"
std::string FormatFinding(const std::string& file, const ScriptFinding& finding);

}  // namespace hl
