/*
 * Turns the text of a scenario script into kept lines, sorts a line by its prefix, splits it into
 * fields and reads the numbers in them. ReadScriptFile rewrites the caller's text first, hands it
 * to CutScriptLines, then moves the cut lines into the result and adds the closing line. The other
 * functions work on one line or field at a time. They share no state. Functions that return a
 * string_view point into the caller's text, which must outlive the result.
 */
#include "scenario/ScriptReader.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "scenario/Const.h"

namespace hl {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The six ASCII blanks are listed by hand, so the answer does not depend on the locale and a UTF-8
// byte that is negative as a char causes no trouble.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Whether a raw line (tabs still in it) opens a main-vocabulary choice block: "@select" as the
// whole first field.
bool IsRawSelectLine(std::string_view raw) {
  constexpr std::string_view word = "@select";
  if (raw.substr(0, word.size()) != word) return false;
  // The word must end the line or be followed by the field separator, so "@selected" does not
  // count.
  return raw.size() == word.size() || raw[word.size()] == Const::Novel::SeparateString;
}

}  // namespace

void StripByteOrderMark(std::string& scriptText) {
  if (scriptText.starts_with(kByteOrderMark)) scriptText.erase(0, kByteOrderMark.size());
}

std::vector<KeptLine> CutScriptLines(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  std::vector<KeptLine> lines;
  int number = 1;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    KeptLine line{number, {}, std::string(raw)};
    if (raw.find('\t') == std::string_view::npos) {
      line.text.assign(raw);
    } else {
      line.text.reserve(raw.size());
      for (char c : raw)
        if (c != '\t') line.text.push_back(c);
    }
    // Tested after the tabs are gone: a line of tabs alone is dropped and a tab before the comment
    // mark does not hide it, while a line of spaces is kept. The empty test comes first because
    // front() needs a character.
    if (!line.text.empty() && line.text.front() != Const::Novel::Comment.front()) lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    // Dropped lines are counted too, so the numbers stay those of the source.
    ++number;
  }
  return lines;
}

ScriptReadResult ReadScriptFile(std::string& scriptText) {
  StripByteOrderMark(scriptText);
  // Line ends first: CR LF, then any CR left, become LF. Done in one pass, copying whole runs.
  if (size_t cr = scriptText.find('\r'); cr != std::string::npos) {
    std::string normalised;
    normalised.reserve(scriptText.size());
    size_t from = 0;
    while (cr != std::string::npos) {
      normalised.append(scriptText, from, cr - from);
      normalised.push_back('\n');
      from = cr + 1;
      if (from < scriptText.size() && scriptText[from] == '\n') ++from;
      cr = scriptText.find('\r', from);
    }
    normalised.append(scriptText, from, std::string::npos);
    scriptText = std::move(normalised);
  }

  ScriptReadResult result;
  std::vector<KeptLine> lines = CutScriptLines(scriptText);
  result.scriptData.reserve(lines.size() + 1);
  result.sourceLines.reserve(lines.size() + 1);
  int last = 0;
  for (KeptLine& line : lines) {
    if (IsRawSelectLine(line.raw)) result.selectionInScenario = true;
    last = line.number;
    result.sourceLines.push_back(line.number);
    result.scriptData.push_back(std::move(line.text));
  }
  result.scriptData.emplace_back(Const::Novel::EndLine);
  // Both vectors grow together, so one index serves scriptData and sourceLines. With no line kept,
  // `last` is still 0 and the closing line gets number 1.
  result.sourceLines.push_back(last + 1);
  return result;
}

// The prefixes overlap: the one that ends a select branch itself begins with the label mark, so
// testing Label before it would swallow those lines.
LineKind ClassifyLine(std::string_view line) {
  if (line.starts_with(Const::Novel::ActionCommand)) return LineKind::Command;
  if (line.starts_with(Const::Novel_Other::ActionCommand)) return LineKind::Other;
  if (line.starts_with(Const::Novel_Other::SelectEndLabelCommand)) return LineKind::SelectEndLabel;
  if (line.starts_with(Const::Novel::BackGroundCommand)) return LineKind::Background;
  if (line.starts_with(Const::Novel::LabelCommand)) return LineKind::Label;
  return LineKind::NameOrText;
}

// A line with n separators gives n + 1 fields, so the row is never empty: "" gives one empty
// field, and "a," gives "a" and "".
ScriptRow SplitFields(std::string_view line, char separator) {
  ScriptRow row;
  size_t start = 0;
  while (true) {
    size_t end = line.find(separator, start);
    if (end == std::string_view::npos) {
      row.emplace_back(line.substr(start));
      return row;
    }
    row.emplace_back(line.substr(start, end - start));
    start = end + 1;
  }
}

// With ',' the text ",a,,b" gives "a" and "b", and separators alone give no pieces at all.
std::vector<std::string_view> SplitNonEmpty(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(separator, start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) pieces.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return pieces;
}

std::string_view BeforeFirst(std::string_view text, char separator) {
  size_t at = text.find(separator);
  return at == std::string_view::npos ? text : text.substr(0, at);
}

std::optional<int32_t> TryParseInt32(std::string_view text) {
  text = TrimBlanks(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Reached by blank text and by a sign with nothing after it; neither is a number.
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    // Lets the magnitude go one past the largest int32, to 2147483648, because the smallest value
    // needs it once negated. Stopping here also keeps a long run of digits from overflowing the
    // int64.
    if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return std::nullopt;
  }
  if (negative) value = -value;
  // Settles that one extra magnitude: "-2147483648" passes and "2147483648" is refused.
  if (value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max())
    return std::nullopt;
  return static_cast<int32_t>(value);
}

int32_t ParseIntOr0(std::string_view text) { return TryParseInt32(text).value_or(0); }

std::optional<double> TryParseNumber(std::string_view text) {
  text = TrimBlanks(text);
  // from_chars reads a leading minus but not a leading plus, so the plus is taken off first.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // from_chars would also take "inf" and "nan"; only digits, a point, a sign and an exponent pass.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == 'e' || c == 'E' || c == '+'))
      return std::nullopt;
  double value = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "1.5.2" stops at the second point and is refused. A value
  // outside the double range fails through `ec`.
  if (ec != std::errc() || ptr != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

float MillisecondsToSeconds(std::string_view text) {
  auto ms = TryParseNumber(text);
  if (!ms) return 0.0f;
  // "1500" gives 1.5; a negative time keeps its sign.
  const double seconds = *ms / 1000.0;
  // Beyond the float range the pause would never end: such a time counts as 0, like "inf".
  if (!(std::fabs(seconds) <= static_cast<double>(std::numeric_limits<float>::max()))) return 0.0f;
  return static_cast<float>(seconds);
}

// Applies the same limit as MillisecondsToSeconds, so a caller can tell a time cut to 0 from one
// written as 0. "1e42" is 1e39 seconds, above the float limit of about 3.4e38, and gives true;
// text that does not parse gives false.
bool IsTimeOutOfRange(std::string_view text) {
  auto ms = TryParseNumber(text);
  return ms && !(std::fabs(*ms / 1000.0) <= static_cast<double>(std::numeric_limits<float>::max()));
}

void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  // An empty string is found at every position and would never move the search forward.
  if (from.empty()) return;
  size_t at = text.find(from);
  if (at == std::string::npos) return;
  // The result is built apart from `text`, so inserted text is not searched again: replacing "a"
  // by "aa" in "aba" gives "aabaa" and ends.
  std::string out;
  out.reserve(text.size());
  size_t last = 0;
  while (at != std::string::npos) {
    out.append(text, last, at - last);
    out.append(to);
    last = at + from.size();
    at = text.find(from, last);
  }
  out.append(text, last, std::string::npos);
  text = std::move(out);
}

}  // namespace hl
