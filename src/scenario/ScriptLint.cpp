#include "scenario/ScriptLint.h"

#include <algorithm>
#include <map>
#include <optional>

#include "scenario/Const.h"
#include "scenario/ScriptReader.h"

namespace hl {

namespace {

namespace N = Const::Novel;
namespace O = Const::Novel_Other;

struct SourceLine {
  int number = 0;
  std::string text;  // tabs removed, as the reader keeps it
  std::string raw;   // as written
};

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The kept lines with their source line numbers, cut as the reader cuts them.
std::vector<SourceLine> KeptLines(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  std::vector<SourceLine> lines;
  int number = 1;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view raw = text.substr(start, end - start);
    SourceLine line{number, {}, std::string(raw)};
    for (char c : raw)
      if (c != '\t') line.text.push_back(c);
    if (!line.text.empty() && line.text.front() != N::Comment.front()) lines.push_back(std::move(line));
    if (end == text.size()) break;
    start = end + 1;
    if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    ++number;
  }
  return lines;
}

bool IsLabelLine(std::string_view line) { return ClassifyLine(line) == LineKind::Label; }

class Linter {
 public:
  explicit Linter(std::string_view text) : lines_(KeptLines(text)) {}

  std::vector<ScriptFinding> Run() {
    CollectLabels();
    for (size_t i = 0; i < lines_.size(); ++i) CheckLine(i);
    if (openSelect_) Warn(*openSelect_, "choice block has no @selectend");
    CheckFlow();
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const ScriptFinding& a, const ScriptFinding& b) { return a.line < b.line; });
    return std::move(findings_);
  }

 private:
  void Warn(int line, std::string text) { findings_.push_back({line, std::move(text)}); }

  void CollectLabels() {
    for (const SourceLine& line : lines_) {
      if (!IsLabelLine(line.text)) continue;
      std::string name = line.text.substr(N::LabelCommand.size());
      if (name.empty()) {
        Warn(line.number, "label line without a name");
        continue;
      }
      auto [it, added] = labels_.try_emplace(name, line.number);
      if (!added)
        Warn(line.number, "duplicate label " + Quote(line.text) + " (first on line " + std::to_string(it->second) +
                              "; jumps always reach the first)");
    }
  }

  // --- field checks ---

  // True when the row has at least `count` fields; otherwise a warning naming the form.
  bool Need(int line, const ScriptRow& row, size_t count, std::string_view form) {
    if (row.size() >= count) return true;
    Warn(line, "missing field: the form is " + std::string(form) + " (the line is passed over)");
    return false;
  }
  bool NotEmpty(int line, const ScriptRow& row, size_t index, std::string_view what) {
    if (index < row.size() && !row[index].empty()) return true;
    Warn(line, "empty " + std::string(what) + " (the line is passed over)");
    return false;
  }
  void AtMost(int line, const ScriptRow& row, size_t count) {
    if (row.size() <= count) return;
    Warn(line, std::to_string(row.size() - count) +
                   " extra field(s) are not read; a field cannot hold a comma");
  }
  void Milliseconds(int line, const ScriptRow& row, size_t index, std::string_view what) {
    if (index >= row.size()) return;
    if (!TryParseNumber(row[index]))
      Warn(line, std::string(what) + " " + Quote(row[index]) + " is not a number of milliseconds (counts as 0)");
  }
  void Integer(int line, const ScriptRow& row, size_t index, std::string_view what) {
    if (index >= row.size()) return;
    if (!TryParseInt32(row[index]))
      Warn(line, std::string(what) + " " + Quote(row[index]) + " is not a whole number (counts as 0)");
  }
  void Offset(int line, const ScriptRow& row, size_t index) {
    if (index >= row.size()) return;
    ScriptRow parts = SplitFields(row[index], N::SubSeparateString);
    if (parts.size() != 2 || !TryParseNumber(parts[0]) || !TryParseNumber(parts[1]))
      Warn(line, "offset " + Quote(row[index]) + " is not DX:DY (no move is made)");
  }
  void OffsetWithEase(int line, const ScriptRow& row, size_t offsetIndex) {
    Offset(line, row, offsetIndex);
    if (offsetIndex < row.size() && offsetIndex + 1 >= row.size())
      Warn(line, "offset without EASE after it (no move is made)");
    Integer(line, row, offsetIndex + 1, "EASE");
  }
  void FileName(int line, std::string_view name, std::string_view extension) {
    if (name.size() > extension.size() && name.ends_with(extension))
      Warn(line, "file name " + Quote(name) + " ends in " + std::string(extension) + ", which the game adds itself");
  }

  void JumpTarget(int line, std::string_view label) {
    if (label.empty() || label.starts_with(N::StartLabelPrefix)) return;
    if (!labels_.contains(std::string(label)))
      Warn(line, "jump to " + Quote(label) + ": there is no label line " + Quote("*" + std::string(label)));
  }

  // --- lines ---

  void CheckLine(size_t index) {
    const SourceLine& line = lines_[index];
    const int n = line.number;
    // A command written after a space is shown as a page of text.
    if (line.text.front() == ' ') {
      size_t first = line.text.find_first_not_of(' ');
      if (first != std::string::npos && std::string_view("@$*%").find(line.text[first]) != std::string_view::npos)
        Warn(n, "the line starts with a space, so it is shown as message text");
      return;
    }
    switch (ClassifyLine(line.text)) {
      case LineKind::Command: CheckCommand(n, SplitFields(line.text)); break;
      case LineKind::Other: CheckOther(index, SplitFields(line.text)); break;
      case LineKind::SelectEndLabel: CheckBranchEnd(index); break;
      case LineKind::Background: CheckBackground(n, SplitFields(line.text)); break;
      case LineKind::Label:
      case LineKind::NameOrText: break;
    }
  }

  void CheckCommand(int n, const ScriptRow& row) {
    const std::string word = row[0].substr(N::ActionCommand.size());
    if (word == N::CharaCommand) return CheckChara(n, row);
    if (word == N::RemoveImageCommand) {
      Milliseconds(n, row, 1, "FADE_MS");
      if (row.size() >= 3) OffsetWithEase(n, row, 2);
      return AtMost(n, row, 4);
    }
    if (word == N::CutInCommand || word == N::CutIn00Command) {
      if (!Need(n, row, 2, "@" + word + ",PICTURE or @" + word + ",delete") || !NotEmpty(n, row, 1, "PICTURE")) return;
      if (row[1] != N::DeleteWord && row[1].find('.') == std::string::npos)
        Warn(n, "cut-in picture " + Quote(row[1]) + " has no extension; cut-ins are loaded by the name as written");
      return AtMost(n, row, 2);
    }
    if (word == N::EffectCommand) return CheckEffect(n, row);
    if (word == N::BgmCommand) return CheckBgm(n, row);
    if (word == N::SeCommand) return CheckSe(n, row);
    if (word == N::VoiceCommand) {
      if (!Need(n, row, 3, "@voice,play,FILE")) return;
      if (row[1] != N::PlayCommand) return Warn(n, "unknown voice word " + Quote(row[1]) + " (only play)");
      if (NotEmpty(n, row, 2, "FILE")) FileName(n, BeforeFirst(row[2], ':'), ".ogg");
      return AtMost(n, row, 3);
    }
    if (word == N::TextCommand) {
      if (!Need(n, row, 2, "@text,MESSAGE or @text,delete[,MS]")) return;
      if (row[1] == N::DeleteWord) {
        Milliseconds(n, row, 2, "MS");
        return AtMost(n, row, 3);
      }
      return AtMost(n, row, 2);
    }
    if (word.starts_with(N::NovelModeCommand)) {
      std::string_view mode = std::string_view(word).substr(N::NovelModeCommand.size());
      if (!TryParseInt32(mode)) Warn(n, "novel_mode=" + std::string(mode) + ": the layout number is not a whole number");
      return;
    }
    if (word == N::GotoCommand) {
      if (!Need(n, row, 2, "@goto,LABEL") || !NotEmpty(n, row, 1, "LABEL")) return;
      JumpTarget(n, row[1]);
      return AtMost(n, row, 2);
    }
    if (word == N::SetCommand) {
      if (!Need(n, row, 3, "@set,KEY,VALUE") || !NotEmpty(n, row, 1, "KEY")) return;
      return AtMost(n, row, 3);
    }
    if (word == N::IfStartCommand || word == N::IfElseIfCommand) return CheckTests(n, row, word);
    if (word == N::IfElseCommand || word == N::IfEndCommand || word == N::EndNovelCommand) return;
    if (word == N::SelectStartCommand) {
      if (openSelect_) Warn(*openSelect_, "choice block has no @selectend before the next @select");
      openSelect_ = n;
      if (Need(n, row, 2, "@select,CODE")) NotEmpty(n, row, 1, "CODE");
      return;
    }
    if (word == N::SelectAddCommand) {
      if (!openSelect_) Warn(n, "@selectadd outside a choice block (no @select before it)");
      if (!Need(n, row, 3, "@selectadd,MESSAGE,LABEL") || !NotEmpty(n, row, 2, "LABEL")) return;
      JumpTarget(n, row[2]);
      return AtMost(n, row, 3);
    }
    if (word == N::SelectEndCommand) {
      if (!openSelect_) Warn(n, "@selectend without an open choice block");
      openSelect_.reset();
      return;
    }
    Warn(n, "unknown command " + Quote(row[0]) + " (the line is passed over)");
  }

  void CheckChara(int n, const ScriptRow& row) {
    if (!Need(n, row, 2, "@ch,BASE[:PART...][,POSITION[,LAYER[,FADE_MS[,DX:DY,EASE]]]]")) return;
    if (row[1] == N::DeleteWord) {
      if (!Need(n, row, 4, "@ch,delete,BASE,LAYER[,FADE_MS[,DX:DY,EASE]]") || !NotEmpty(n, row, 2, "BASE")) return;
      Integer(n, row, 3, "LAYER");
      Milliseconds(n, row, 4, "FADE_MS");
      if (row.size() >= 6) OffsetWithEase(n, row, 5);
      return AtMost(n, row, 7);
    }
    ScriptRow names = SplitFields(row[1], N::SubSeparateString);
    if (names[0].empty()) return Warn(n, "empty BASE picture (the line is passed over)");
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0 && names[i].empty()) Warn(n, "empty PART name in " + Quote(row[1]));
      FileName(n, names[i], ".png");
    }
    if (row.size() >= 3) {
      ScriptRow xy = SplitFields(row[2], N::SubSeparateString);
      bool numbers = TryParseNumber(xy[0]) && (xy.size() < 2 || TryParseNumber(xy[1]));
      if (!numbers && row[2] != "left" && row[2] != "right" && row[2] != "center")
        Warn(n, "POSITION " + Quote(row[2]) + " is neither X:Y nor left, right or center (placed at the centre)");
    }
    Integer(n, row, 3, "LAYER");
    Milliseconds(n, row, 4, "FADE_MS");
    if (row.size() >= 6) OffsetWithEase(n, row, 5);
    AtMost(n, row, 7);
  }

  void CheckEffect(int n, const ScriptRow& row) {
    if (!Need(n, row, 2, "@effect,wait,MS or @effect,quake[,large] or @effect,black,MS")) return;
    const std::string& what = row[1];
    if (what == N::WaitCommand || what == N::BlackCommand) {
      if (!Need(n, row, 3, "@effect," + what + ",MS")) return;
      Milliseconds(n, row, 2, "MS");
      return AtMost(n, row, 3);
    }
    if (what == N::QuakeCommand) {
      if (row.size() >= 3 && row[2] != N::LargeWord && row[2] != "small")
        Warn(n, "quake level " + Quote(row[2]) + " is neither large nor small (a small shake)");
      return AtMost(n, row, 3);
    }
    Warn(n, "unknown effect " + Quote(what) + " (wait, quake or black)");
  }

  void CheckBgm(int n, const ScriptRow& row) {
    if (!Need(n, row, 2, "@bgm,play,FILE or @bgm,stop[,FADE_MS]")) return;
    if (row[1] == N::PlayCommand) {
      if (!Need(n, row, 3, "@bgm,play,FILE") || !NotEmpty(n, row, 2, "FILE")) return;
      FileName(n, row[2], ".ogg");
      return AtMost(n, row, 3);
    }
    if (row[1] != N::StopCommand) Warn(n, "unknown music word " + Quote(row[1]) + " (it stops the music)");
    Milliseconds(n, row, 2, "FADE_MS");
    AtMost(n, row, 3);
  }

  void CheckSe(int n, const ScriptRow& row) {
    if (!Need(n, row, 3, "@se,play,FILE or @se,wait,FILE[,DELAY_MS]")) return;
    if (row[1] != N::PlayCommand && row[1] != N::WaitCommand)
      return Warn(n, "unknown sound word " + Quote(row[1]) + " (play or wait)");
    if (NotEmpty(n, row, 2, "FILE")) FileName(n, BeforeFirst(row[2], ':'), ".ogg");
    if (row[1] == N::WaitCommand) {
      Milliseconds(n, row, 3, "DELAY_MS");
      return AtMost(n, row, 4);
    }
    AtMost(n, row, 3);
  }

  void CheckTests(int n, const ScriptRow& row, const std::string& word) {
    size_t tests = row.size() - 1;
    if (tests == 0) return Warn(n, "@" + word + " without a test is always true");
    if (tests % 3 != 0)
      Warn(n, "incomplete test: the fields after @" + word + " come in groups of A,B,OP (" +
                  std::to_string(tests % 3) + " left over, not tested)");
    static const char* kOps[] = {"equal", "not_equal", "over", "over_or_equal", "under", "under_or_equal"};
    for (size_t op = 3; op < row.size(); op += 3)
      if (std::none_of(std::begin(kOps), std::end(kOps), [&](const char* k) { return row[op] == k; }))
        Warn(n, "unknown operator " + Quote(row[op]) + " (never true)");
  }

  void CheckBackground(int n, const ScriptRow& row) {
    std::string_view name = std::string_view(row[0]).substr(N::BackGroundCommand.size());
    if (name.empty()) return Warn(n, "background line without a picture name");
    FileName(n, name, ".jpg");
    if (row.size() < 2) return;
    ScriptRow effects = SplitFields(row[1], N::SubSeparateString);
    ScriptRow row1 = row.size() > 2 ? SplitFields(row[2], N::SubSeparateString) : ScriptRow{};
    ScriptRow row2 = row.size() > 3 ? SplitFields(row[3], N::SubSeparateString) : ScriptRow{};
    for (size_t i = 0; i < effects.size(); ++i) {
      const std::string& effect = effects[i];
      if (effect != "fadein" && effect != "fadeout" && effect != "zoom" && effect != "blur" && effect != "grayscale") {
        Warn(n, "unknown background effect " + Quote(effect) + " (fadein, fadeout, zoom, blur or grayscale)");
        continue;
      }
      auto number = [&](const ScriptRow& values, size_t rowNumber) {
        if (i >= values.size()) return;
        bool whole = effect == "blur" && rowNumber == 1;
        bool ok = whole ? TryParseInt32(values[i]).has_value() : TryParseNumber(values[i]).has_value();
        if (!ok)
          Warn(n, "value " + Quote(values[i]) + " of " + effect + " in ROW" + std::to_string(rowNumber) +
                      " is not a number (counts as 0)");
        else if (whole && *TryParseInt32(values[i]) > 5)
          Warn(n, "blur level " + values[i] + " is above 5 (5 is used)");
      };
      number(row1, 1);
      number(row2, 2);
    }
    if (row.size() > 4) AtMost(n, row, 4);
  }

  void CheckOther(size_t index, const ScriptRow& row) {
    const SourceLine& line = lines_[index];
    const int n = line.number;
    if (line.text == O::SelectEndCommand) return;
    if (row[0] != "%" + std::string(O::SelectStartCommand)) {
      return Warn(n, "unknown line " + Quote(row[0]) + " of the choice vocabulary (passed over; only %select and " +
                         std::string(O::SelectEndCommand) + ")");
    }
    if (!Need(n, row, 3, "%select,CODE,CHOICE1[,CHOICE2...]")) return;
    NotEmpty(n, row, 1, "CODE");
    bool ended = false;
    for (size_t k = index + 1; k < lines_.size() && !ended; ++k) {
      if (lines_[k].text == O::SelectEndCommand) ended = true;
      else if (SplitFields(lines_[k].text)[0] == row[0]) break;
    }
    if (!ended) Warn(n, "%select block has no " + Quote(O::SelectEndCommand) + " line after it (no buttons are shown)");
    for (size_t choice = 1; choice + 1 < row.size(); ++choice) {
      std::string label = std::string(O::SelectLabelCommand) + std::to_string(choice);
      auto it = labels_.find(label);
      if (it == labels_.end())
        Warn(n, "%select block has no branch label " + Quote("*" + label) + " for choice " + std::to_string(choice));
      else if (it->second < n)
        Warn(n, "choice " + std::to_string(choice) + " jumps back to " + Quote("*" + label) + " on line " +
                    std::to_string(it->second) + ", before the block");
    }
  }

  void CheckBranchEnd(size_t index) {
    for (size_t k = index + 1; k < lines_.size(); ++k)
      if (lines_[k].text == O::SelectEndCommand) return;
    Warn(lines_[index].number,
         "branch end without a " + Quote(O::SelectEndCommand) + " line after it (reading just goes on)");
  }

  // --- flow: labels nothing jumps to, lines nothing reaches ---

  static std::string CommandWord(const std::string& text) {
    if (ClassifyLine(text) != LineKind::Command) return {};
    return std::string(BeforeFirst(std::string_view(text).substr(N::ActionCommand.size()), ','));
  }

  // A condition decides only the one line after it, so a jump right after "@if", "@elseif" or
  // "@else" may not be taken.
  bool Conditional(size_t index) const {
    if (index == 0) return false;
    const std::string word = CommandWord(lines_[index - 1].text);
    return word == N::IfStartCommand || word == N::IfElseIfCommand || word == N::IfElseCommand;
  }

  // Reading never goes on to the line after this one: a jump that always lands somewhere, a branch
  // end, the end of the scenario.
  bool AlwaysLeaves(size_t index) const {
    const std::string& text = lines_[index].text;
    if (ClassifyLine(text) == LineKind::SelectEndLabel) return !Conditional(index);
    const std::string word = CommandWord(text);
    if (word == N::EndNovelCommand) return !Conditional(index);
    if (word != N::GotoCommand) return false;
    ScriptRow row = SplitFields(text);
    if (row.size() < 2 || row[1].empty()) return false;
    // A jump to a missing label reads on (the reader passes it over), except towards another story.
    if (!labels_.contains(row[1]) && !row[1].starts_with(N::StartLabelPrefix)) return false;
    return !Conditional(index);
  }

  // Lines that do nothing when read: their being passed over is no loss.
  static bool Inert(const std::string& text) {
    if (text == O::SelectEndCommand) return true;
    const std::string word = CommandWord(text);
    return word == N::IfEndCommand || word == N::EndNovelCommand;
  }

  // The line right after a "%cm,0" is passed over by every branch end (reading resumes at the one
  // after it), so a block is closed by a filler line there, usually a label.
  bool Filler(size_t index) const { return index > 0 && lines_[index - 1].text == O::SelectEndCommand; }

  // A label something jumps to (a choice block's branch labels count when there is such a block).
  bool Used(const std::string& name) const {
    return jumpedTo_.contains(name) || (branchBlocks_ && name.starts_with(O::SelectLabelCommand));
  }

  // Where reading can come from elsewhere: a used label, a branch end, the line a branch end resumes at.
  bool Entry(size_t index) const {
    const std::string& text = lines_[index].text;
    if (IsLabelLine(text)) return Used(text.substr(N::LabelCommand.size()));
    if (ClassifyLine(text) == LineKind::SelectEndLabel) return true;
    return index > 1 && lines_[index - 2].text == O::SelectEndCommand;
  }

  void CheckFlow() {
    std::map<std::string, bool>& jumpedTo = jumpedTo_;
    bool& branchBlocks = branchBlocks_;
    for (const SourceLine& line : lines_) {
      ScriptRow row = SplitFields(line.text);
      const std::string word = CommandWord(line.text);
      if (word == N::GotoCommand && row.size() >= 2) jumpedTo[row[1]] = true;
      if (word == N::SelectAddCommand && row.size() >= 3) jumpedTo[row[2]] = true;
      if (ClassifyLine(line.text) == LineKind::Other && row[0] == "%" + std::string(O::SelectStartCommand))
        branchBlocks = true;
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
      const SourceLine& line = lines_[i];
      if (!IsLabelLine(line.text) || Filler(i)) continue;
      std::string name = line.text.substr(N::LabelCommand.size());
      if (name.empty() || Used(name) || labels_.at(name) != line.number) continue;
      Note(line.number, "label " + Quote(line.text) + " is never jumped to");
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (!AlwaysLeaves(i)) continue;
      size_t last = i + 1;
      while (last < lines_.size() && !Entry(last)) ++last;
      size_t first = i + 1;
      while (first < last && (Inert(lines_[first].text) || Filler(first))) ++first;
      if (first >= last) continue;
      const int to = lines_[last - 1].number;
      Warn(lines_[first].number, "never reached: line " + std::to_string(lines_[i].number) +
                                     " always jumps away and nothing leads here" +
                                     (to == lines_[first].number ? std::string()
                                                                 : " (nor to the lines after, up to line " +
                                                                       std::to_string(to) + ")"));
      i = last - 1;
    }
  }

  void Note(int line, std::string text) { findings_.push_back({line, std::move(text), FindingSeverity::Note}); }

  std::map<std::string, bool> jumpedTo_;  // label name -> something jumps to it
  bool branchBlocks_ = false;             // a "%select" block is present

  std::vector<SourceLine> lines_;
  std::map<std::string, int> labels_;  // name -> first line
  std::optional<int> openSelect_;     // line of the open "@select"
  std::vector<ScriptFinding> findings_;
};

}  // namespace

std::vector<ScriptFinding> LintScript(std::string_view scriptText) { return Linter(scriptText).Run(); }

const char* SeverityName(FindingSeverity severity) {
  return severity == FindingSeverity::Note ? "note" : "warning";
}

std::vector<KeptSourceLine> KeptScriptLines(std::string_view scriptText) {
  std::vector<KeptSourceLine> out;
  for (SourceLine& line : KeptLines(scriptText)) out.push_back({line.number, std::move(line.text)});
  return out;
}

std::string FormatFinding(const std::string& file, const ScriptFinding& finding) {
  return file + ":" + std::to_string(finding.line) + ": " + SeverityName(finding.severity) + ": " + finding.text;
}

}  // namespace hl
