#pragma once
// Reading a scenario script: cutting it into kept lines, classifying lines, splitting fields and
// reading the numbers written in them. Pure functions, so the rules are tested without a screen.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hl {

// A command, background or "%select" line split at ",".
using ScriptRow = std::vector<std::string>;

struct ScriptReadResult {
  std::vector<std::string> scriptData;  // kept lines, always ending in "@end"
  bool selectionInScenario = false;     // a command line with the word "select" is present
  // The 1-based source line of each kept line (the added "@end" gets the line after the last one),
  // so messages about a running script can name the line its writer sees.
  std::vector<int> sourceLines;
};

// A byte-order mark that a desktop editor wrote at the start is not part of the script.
void StripByteOrderMark(std::string& scriptText);

// One kept line with the source line it came from and the raw text (tabs still in it).
struct KeptLine {
  int number = 0;  // 1-based line of the source text
  std::string text;
  std::string raw;
};
// The reader's cut of a script, shared by the game, `heartline play` and `heartline lint`: a leading
// byte-order mark dropped, CR LF and lone CR ending lines, tabs removed, empty lines and ":" comments
// dropped. The closing "@end" is not added here.
std::vector<KeptLine> CutScriptLines(std::string_view scriptText);

// Normalises `scriptText` in place (a leading byte-order mark dropped, CR LF and CR become LF) and
// keeps the lines the reader keeps: tabs removed, empty lines and ":" comments dropped, "@end" appended.
ScriptReadResult ReadScriptFile(std::string& scriptText);

// The kinds of line, tested in this order (the first match decides).
enum class LineKind {
  Command,         // "@"
  Other,           // "%": only "%select" does anything
  SelectEndLabel,  // "*,cm,": end of a branch of a "%select" block
  Background,      // "$"
  Label,           // "*"
  NameOrText,      // a name line when it starts with "#" after the name tokens are replaced
};
LineKind ClassifyLine(std::string_view line);

// Splits at every separator; empty fields are kept ("a,,b" has three fields).
ScriptRow SplitFields(std::string_view line, char separator = ',');
// Splits and drops empty pieces.
std::vector<std::string_view> SplitNonEmpty(std::string_view text, char separator);
// The text before the first occurrence of `separator` (all of it when there is none).
std::string_view BeforeFirst(std::string_view text, char separator);

// A 32-bit signed integer: an optional sign and digits, blanks around allowed.
std::optional<int32_t> TryParseInt32(std::string_view text);
// Integer fields that do not parse count as 0.
int32_t ParseIntOr0(std::string_view text);
// A decimal number with "." as the point; infinities and NaN are refused.
std::optional<double> TryParseNumber(std::string_view text);
// A script time in milliseconds as seconds; text that does not parse counts as 0, and so does a
// number too large for a time (beyond the float range once in seconds), which would otherwise wait
// for ever.
float MillisecondsToSeconds(std::string_view text);
// Whether a number of milliseconds parses but is too large to be a time (it counts as 0).
bool IsTimeOutOfRange(std::string_view text);

// Replaces every occurrence of `from` (not empty) by `to`, left to right, without rescanning.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to);

}  // namespace hl
