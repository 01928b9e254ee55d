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

// A warning is a slip that changes what the story does; a note is worth a look but may be meant
// (a label kept as a bookmark). `heartline lint` fails on warnings only.
enum class FindingSeverity { Warning, Note };

struct ScriptFinding {
  int line = 0;  // 1-based line of the source text
  std::string text;
  FindingSeverity severity = FindingSeverity::Warning;
};

// "warning" or "note"
const char* SeverityName(FindingSeverity severity);

// The lines of a script the reader keeps, with their 1-based source line numbers, in the reader's
// order (the reader's kept line i is element i; the "@end" it appends has no source line).
struct KeptSourceLine {
  int number = 0;
  std::string text;  // tabs removed, as the reader keeps it
};
std::vector<KeptSourceLine> KeptScriptLines(std::string_view scriptText);

// Every finding of one script, in line order. A script without findings answers an empty list.
std::vector<ScriptFinding> LintScript(std::string_view scriptText);

// "FILE:LINE: warning: TEXT" (or "note")
std::string FormatFinding(const std::string& file, const ScriptFinding& finding);

}  // namespace hl
