/*
 * Checks one scenario script and returns a list of findings, each tied to a source line.
 * LintScript builds a Linter, which cuts the text with the reader's own line cutter, and Run
 * gathers the labels, checks the lines one by one, then makes passes over the whole script for
 * endless loops, stale text windows and unreachable lines. The passes share the kept lines, the
 * label table and the open-choice state, and append to one findings list that Run sorts by line at
 * the end. Labels have to be collected first, because jumps may point forward.
 */
#include "scenario/ScriptLint.h"

#include <algorithm>
#include <map>
#include <optional>

#include "scenario/Const.h"
#include "scenario/ScenarioChoices.h"
#include "scenario/ScenarioInterpreter.h"
#include "scenario/ScriptReader.h"

namespace hl {

namespace {

namespace N = Const::Novel;
namespace O = Const::Novel_Other;

using SourceLine = KeptLine;

std::string Quote(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The kept lines with their source line numbers, cut by the reader itself.
std::vector<SourceLine> KeptLines(std::string_view text) { return CutScriptLines(text); }

bool IsLabelLine(std::string_view line) { return ClassifyLine(line) == LineKind::Label; }

// An object serves one script and one Run: Run moves the findings out but leaves the label table
// filled, so a second call would report each named label as a duplicate of itself.
class Linter {
 public:
  explicit Linter(std::string_view text) : lines_(KeptLines(text)) {}

  // The order matters. CheckLine looks up jump targets in the table CollectLabels fills, and
  // openSelect_ can be judged only after the last line: what it still holds then is the line of a
  // choice block that was not closed.
  std::vector<ScriptFinding> Run() {
    CollectLabels();
    for (size_t i = 0; i < lines_.size(); ++i) CheckLine(i);
    CheckLoopsWithoutStop();
    CheckStaleTextWindows();
    if (openSelect_) Warn(*openSelect_, "choice block has no @selectend");
    CheckFlow();
    // The passes append in their own order, so a late pass may report an early line. The stable
    // sort brings the findings into line order and keeps those of the same line in the order they
    // were made.
    std::stable_sort(findings_.begin(), findings_.end(),
                     [](const ScriptFinding& a, const ScriptFinding& b) { return a.line < b.line; });
    // The explicit move is needed because findings_ is a member; a plain return would copy it.
    return std::move(findings_);
  }

 private:
  void Warn(int line, std::string text) { findings_.push_back({line, std::move(text)}); }

  // The name is the whole rest of the line, commas included, since the line is not split into
  // fields here. Nameless labels stay out of labels_, which CheckFlow relies on.
  void CollectLabels() {
    for (const SourceLine& line : lines_) {
      if (!IsLabelLine(line.text)) continue;
      std::string name = line.text.substr(N::LabelCommand.size());
      if (name.empty()) {
        Warn(line.number, "label line without a name");
        continue;
      }
      // try_emplace leaves an existing entry alone, so labels_ keeps the first line of a repeated
      // name and it->second is that first line for the message.
      auto [it, added] = labels_.try_emplace(name, line.number);
      if (!added)
        Warn(line.number, "duplicate label " + Quote(line.text) + " (first on line " + std::to_string(it->second) +
                              "; jumps always reach the first)");
    }
  }

  // --- field checks ---

  // True when the row has at least `count` fields; otherwise a warning naming the form.
  bool Need(int line, const ScriptRow& row, size_t count, std::string_view form) {
    // The count includes the command word in row[0], so "@goto,LABEL" asks for 2.
    if (row.size() >= count) return true;
    Warn(line, "missing field: the form is " + std::string(form) + " (the line is passed over)");
    return false;
  }
  // A field that is absent is reported just like an empty one. Callers test Need first and skip
  // this when it fails, so a short line gets one warning, not two.
  bool NotEmpty(int line, const ScriptRow& row, size_t index, std::string_view what) {
    if (index < row.size() && !row[index].empty()) return true;
    Warn(line, "empty " + std::string(what) + " (the line is passed over)");
    return false;
  }
  // The count includes the command word: "@goto,a,b" checked against 2 has 3 fields and reports 1
  // extra. Returning early also keeps the unsigned subtraction below from wrapping.
  void AtMost(int line, const ScriptRow& row, size_t count) {
    if (row.size() <= count) return;
    Warn(line, std::to_string(row.size() - count) +
                   " extra field(s) are not read; a field cannot hold a comma");
  }
  // An absent field passes silently because the times are optional; callers that require one use
  // Need first. The range is looked at only once the text is known to be a number, so a field gets
  // at most one warning.
  void Milliseconds(int line, const ScriptRow& row, size_t index, std::string_view what) {
    if (index >= row.size()) return;
    if (!TryParseNumber(row[index]))
      Warn(line, std::string(what) + " " + Quote(row[index]) + " is not a number of milliseconds (counts as 0)");
    else if (IsTimeOutOfRange(row[index]))
      Warn(line, std::string(what) + " " + Quote(row[index]) + " is too large for a time (counts as 0)");
  }
  void Integer(int line, const ScriptRow& row, size_t index, std::string_view what) {
    if (index >= row.size()) return;
    if (!TryParseInt32(row[index]))
      Warn(line, std::string(what) + " " + Quote(row[index]) + " is not a whole number (counts as 0)");
  }
  // Exactly two numeric parts are wanted, so one number alone and a list of three are both
  // reported. An absent offset is not.
  void Offset(int line, const ScriptRow& row, size_t index) {
    if (index >= row.size()) return;
    ScriptRow parts = SplitFields(row[index], N::SubSeparateString);
    if (parts.size() != 2 || !TryParseNumber(parts[0]) || !TryParseNumber(parts[1]))
      Warn(line, "offset " + Quote(row[index]) + " is not DX:DY (no move is made)");
  }
  // An offset needs the EASE field right after it. When the offset is the last field this warns,
  // and the Integer call below stays silent because its index is past the end.
  void OffsetWithEase(int line, const ScriptRow& row, size_t offsetIndex) {
    Offset(line, row, offsetIndex);
    if (offsetIndex < row.size() && offsetIndex + 1 >= row.size())
      Warn(line, "offset without EASE after it (no move is made)");
    Integer(line, row, offsetIndex + 1, "EASE");
  }
  // The name must be longer than the extension, so a name that is nothing but the extension is not
  // reported. The comparison is exact, upper and lower case included.
  void FileName(int line, std::string_view name, std::string_view extension) {
    if (name.size() > extension.size() && name.ends_with(extension))
      Warn(line, "file name " + Quote(name) + " ends in " + std::string(extension) + ", which the game adds itself");
  }

  void TooManyChoices(int line, int count) {
    Warn(line, "choice block with " + std::to_string(count) + " choices: more than " +
                   std::to_string(kChoicesWithoutScrolling) +
                   " visible at once are shown in a scrolling list, and the player must scroll to see the rest");
  }

  // Targets with the start-label prefix are let through because they lead to another story, whose
  // labels are not in this table. Empty targets are left to the callers, which report them through
  // NotEmpty.
  void JumpTarget(int line, std::string_view label) {
    if (label.empty() || label.starts_with(N::StartLabelPrefix)) return;
    if (!labels_.contains(std::string(label)))
      Warn(line, "jump to " + Quote(label) + ": there is no label line " + Quote("*" + std::string(label)));
  }

  // --- lines ---

  void CheckLine(size_t index) {
    // The front() call below needs a text that is not empty; this holds because the reader drops
    // empty lines.
    const SourceLine& line = lines_[index];
    const int n = line.number;
    // A command written after a space is shown as a page of text.
    if (line.text.front() == ' ') {
      // A line of nothing but spaces gives npos, which must be ruled out before it is used as an
      // index. Indented prose passes: only a command mark as the first visible character is
      // reported.
      size_t first = line.text.find_first_not_of(' ');
      if (first != std::string::npos && std::string_view("@$*%").find(line.text[first]) != std::string_view::npos)
        Warn(n, "the line starts with a space, so it is shown as message text");
      return;
    }
    // Labels need no work here since CollectLabels has already checked them, and names and message
    // text have no fields to check.
    switch (ClassifyLine(line.text)) {
      case LineKind::Command: CheckCommand(n, SplitFields(line.text)); break;
      case LineKind::Other: CheckOther(index, SplitFields(line.text)); break;
      case LineKind::SelectEndLabel: CheckBranchEnd(index); break;
      case LineKind::Background: CheckBackground(n, SplitFields(line.text)); break;
      case LineKind::Label:
      case LineKind::NameOrText: break;
    }
  }

  // Compares the first field, without its command mark, with the known words in turn. Each branch
  // returns, so reaching the end means the word is unknown. The limits passed to Need and AtMost
  // count the command word as one field.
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
      // Any dot in the name passes as an extension. The delete word is left out because it takes
      // the place of a picture.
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
      // Only the part before the first colon is compared with the extension, so a suffix after the
      // colon does not hide a doubled ".ogg".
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
    // The layout number is part of the word itself and not a field of its own, hence the match by
    // prefix; what follows the prefix is parsed as the number.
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
      // A block still open here never met its @selectend. The warning goes to the line of the
      // earlier @select, which must happen before openSelect_ is overwritten with the new one.
      if (openSelect_) Warn(*openSelect_, "choice block has no @selectend before the next @select");
      openSelect_ = n;
      selectAdds_ = 0;
      if (Need(n, row, 2, "@select,CODE")) NotEmpty(n, row, 1, "CODE");
      return;
    }
    if (word == N::SelectAddCommand) {
      if (!openSelect_) Warn(n, "@selectadd outside a choice block (no @select before it)");
      // Counted before the checks below can return, so a choice with an empty LABEL still adds to
      // the block's size, while one with no LABEL field at all does not.
      if (row.size() >= 3) ++selectAdds_;
      if (!Need(n, row, 3, "@selectadd,MESSAGE,LABEL") || !NotEmpty(n, row, 2, "LABEL")) return;
      JumpTarget(n, row[2]);
      return AtMost(n, row, 3);
    }
    if (word == N::SelectEndCommand) {
      if (!openSelect_) Warn(n, "@selectend without an open choice block");
      // The count is reset only by @select, so it may still hold the rows of an earlier block.
      // Testing openSelect_ first keeps a stray @selectend from reporting them, and from reading
      // an empty optional.
      if (openSelect_ && selectAdds_ > kChoicesWithoutScrolling) TooManyChoices(*openSelect_, selectAdds_);
      openSelect_.reset();
      return;
    }
    Warn(n, "unknown command " + Quote(row[0]) + " (the line is passed over)");
  }

  // Handles two forms whose later fields line up: LAYER is at index 3, FADE_MS at 4, the offset at
  // 5 and EASE at 6. Index 2 differs: it is POSITION when showing a picture and BASE when deleting
  // one.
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
    // The base picture is required, so an empty one ends the check. An empty part further on only
    // gets a warning, and the loop goes on to the other names.
    if (names[0].empty()) return Warn(n, "empty BASE picture (the line is passed over)");
    for (size_t i = 0; i < names.size(); ++i) {
      if (i > 0 && names[i].empty()) Warn(n, "empty PART name in " + Quote(row[1]));
      FileName(n, names[i], ".png");
    }
    if (row.size() >= 3) {
      ScriptRow xy = SplitFields(row[2], N::SubSeparateString);
      // A single number is accepted as a position, because the second part is tested only when it
      // is there. Parts after the second are not looked at.
      bool numbers = TryParseNumber(xy[0]) && (xy.size() < 2 || TryParseNumber(xy[1]));
      if (!numbers && row[2] != "left" && row[2] != "right" && row[2] != "center")
        Warn(n, "POSITION " + Quote(row[2]) + " is neither X:Y nor left, right or center (placed at the centre)");
    }
    Integer(n, row, 3, "LAYER");
    Milliseconds(n, row, 4, "FADE_MS");
    if (row.size() >= 6) OffsetWithEase(n, row, 5);
    AtMost(n, row, 7);
  }

  // The wait and black effects need a time as third field; quake takes an optional level there, so
  // its absence is not reported.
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
    // There is no return here: an unknown word stops the music just as the stop word does, so its
    // remaining fields are checked as those of the stop form.
    if (row[1] != N::StopCommand) Warn(n, "unknown music word " + Quote(row[1]) + " (it stops the music)");
    Milliseconds(n, row, 2, "FADE_MS");
    AtMost(n, row, 3);
  }

  // Both words need a FILE, but only the wait form has a fourth field, so the limit is 4 fields
  // for it and 3 for play.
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
    // Fields come in groups of three after the command word. With "@if,a,1,equal,b" there are 4
    // such fields, so one is left over; the loop below then tests the operator at index 3 and
    // stops, as index 6 is past the end.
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

  // The effects and the two value rows are parallel lists: value i of each row belongs to effect
  // i. With "fadein:zoom,500:120,0:300" after the picture name, fadein has 500 as its time, and
  // zoom has 120 as its percentage and 300 as its time.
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
      // An unknown effect still takes up its place in the list, so the values of the effects after
      // it keep their index.
      if (effect != "fadein" && effect != "fadeout" && effect != "zoom" && effect != "blur" && effect != "grayscale") {
        Warn(n, "unknown background effect " + Quote(effect) + " (fadein, fadeout, zoom, blur or grayscale)");
        continue;
      }
      // Times are ROW1 of the fades and ROW2 of zoom and blur.
      auto isTime = [&](size_t rowNumber) {
        return rowNumber == 1 ? effect == "fadein" || effect == "fadeout" : effect == "zoom" || effect == "blur";
      };
      // Checks value i of one row for the current effect. A row shorter than the effect list is
      // accepted. The tests form one chain, so a value gets at most one warning: not a number,
      // then blur above 5, then time out of range.
      auto number = [&](const ScriptRow& values, size_t rowNumber) {
        if (i >= values.size()) return;
        if (effect == "zoom" && rowNumber == 1 && values[i].empty()) return;  // reported below
        bool whole = effect == "blur" && rowNumber == 1;
        bool ok = whole ? TryParseInt32(values[i]).has_value() : TryParseNumber(values[i]).has_value();
        if (!ok)
          Warn(n, "value " + Quote(values[i]) + " of " + effect + " in ROW" + std::to_string(rowNumber) +
                      " is not a number (counts as 0)");
        else if (whole && *TryParseInt32(values[i]) > 5)
          Warn(n, "blur level " + values[i] + " is above 5 (5 is used)");
        else if (isTime(rowNumber) && IsTimeOutOfRange(values[i]))
          Warn(n, "time " + Quote(values[i]) + " of " + effect + " in ROW" + std::to_string(rowNumber) +
                      " is too large for a time (counts as 0)");
      };
      if (effect == "zoom") {
        // An absent and an empty value are the same slip and are reported once, here. A value that
        // is there but is not a number falls through both branches and is left to the number()
        // call below.
        const bool given = i < row1.size() && !row1[i].empty();
        if (!given)
          Warn(n, "zoom without a value in ROW1: the picture is scaled to 0 % and vanishes (100 keeps its size)");
        else if (auto percent = TryParseNumber(row1[i]); percent && *percent == 0)
          Warn(n, "zoom to 0 %: the picture vanishes");
      }
      number(row1, 1);
      number(row2, 2);
    }
    if (row.size() > 4) AtMost(n, row, 4);
  }

  void CheckOther(size_t index, const ScriptRow& row) {
    const SourceLine& line = lines_[index];
    const int n = line.number;
    // The closing line is compared as a whole, so the same word with anything after it goes on to
    // the unknown-line warning.
    if (line.text == O::SelectEndCommand) return;
    if (row[0] != "%" + std::string(O::SelectStartCommand)) {
      return Warn(n, "unknown line " + Quote(row[0]) + " of the choice vocabulary (passed over; only %select and " +
                         std::string(O::SelectEndCommand) + ")");
    }
    if (!Need(n, row, 3, "%select,CODE,CHOICE1[,CHOICE2...]")) return;
    NotEmpty(n, row, 1, "CODE");
    // The command and CODE take the first two fields, so "%select,c,A,B,C" has 5 - 2 = 3 choices.
    // The cast comes before the subtraction to keep it signed: a row of fewer than two fields
    // could not wrap.
    if (static_cast<int>(row.size()) - 2 > kChoicesWithoutScrolling) TooManyChoices(n, static_cast<int>(row.size()) - 2);
    bool ended = false;
    // Looks ahead for the closing line but gives up at the next %select, so that the end of a
    // later block is not credited to this one.
    for (size_t k = index + 1; k < lines_.size() && !ended; ++k) {
      if (lines_[k].text == O::SelectEndCommand) ended = true;
      else if (SplitFields(lines_[k].text)[0] == row[0]) break;
    }
    if (!ended) Warn(n, "%select block has no " + Quote(O::SelectEndCommand) + " line after it (no buttons are shown)");
    // Choice numbers start at 1. With 5 fields the loop runs for 1, 2 and 3, and looks for a label
    // made of the branch prefix and that number.
    for (size_t choice = 1; choice + 1 < row.size(); ++choice) {
      std::string label = std::string(O::SelectLabelCommand) + std::to_string(choice);
      // labels_ holds the first line of each name. A second block that reuses branch labels of an
      // earlier one therefore finds a line above itself and is reported as jumping back.
      auto it = labels_.find(label);
      if (it == labels_.end())
        Warn(n, "%select block has no branch label " + Quote("*" + label) + " for choice " + std::to_string(choice));
      else if (it->second < n)
        Warn(n, "choice " + std::to_string(choice) + " jumps back to " + Quote("*" + label) + " on line " +
                    std::to_string(it->second) + ", before the block");
    }
  }

  // Any closing line further down is enough, even one that belongs to a later block, because this
  // search does not stop at a new %select.
  void CheckBranchEnd(size_t index) {
    for (size_t k = index + 1; k < lines_.size(); ++k)
      if (lines_[k].text == O::SelectEndCommand) return;
    Warn(lines_[index].number,
         "branch end without a " + Quote(O::SelectEndCommand) + " line after it (reading just goes on)");
  }

  // --- flow: labels nothing jumps to, lines nothing reaches ---

  static std::string CommandWord(const std::string& text) {
    // Lines that are not commands give an empty word, so callers can compare the result with
    // command words without testing the kind of line first.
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
    // The answer is yes only when leaving is certain. A doubtful case counts as reading on,
    // because a wrong yes would make CheckFlow call reachable lines unreachable.
    const std::string& text = lines_[index].text;
    if (ClassifyLine(text) == LineKind::SelectEndLabel) return !Conditional(index);
    const std::string word = CommandWord(text);
    if (word == N::EndNovelCommand) return !Conditional(index);
    if (word != N::GotoCommand) return false;
    ScriptRow row = SplitFields(text);
    // Without a label to go to, the jump is passed over and reading goes on to the next line.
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
    // Branch labels are never named by a jump command, since the choice block forms their names
    // from numbers. They are matched by prefix once any %select is present, whatever number they
    // carry.
    return jumpedTo_.contains(name) || (branchBlocks_ && name.starts_with(O::SelectLabelCommand));
  }

  // Where reading can come from elsewhere: a used label, a branch end, the line a branch end resumes at.
  bool Entry(size_t index) const {
    const std::string& text = lines_[index].text;
    if (IsLabelLine(text)) return Used(text.substr(N::LabelCommand.size()));
    if (ClassifyLine(text) == LineKind::SelectEndLabel) return true;
    // A branch end skips the filler line, so with the closing line at index 7 and the filler at 8,
    // reading resumes at 9. The test for index above 1 keeps the unsigned subtraction from
    // wrapping.
    return index > 1 && lines_[index - 2].text == O::SelectEndCommand;
  }

  // The first loop fills jumpedTo_ and branchBlocks_ for the whole script. It has to finish before
  // the others start, because Used and Entry read both and a label may be jumped to from further
  // down.
  void CheckFlow() {
    std::map<std::string, bool>& jumpedTo = jumpedTo_;
    bool& branchBlocks = branchBlocks_;
    for (const SourceLine& line : lines_) {
      ScriptRow row = SplitFields(line.text);
      const std::string word = CommandWord(line.text);
      // A jump behind a condition counts as well: a label that may be reached is not unused.
      if (word == N::GotoCommand && row.size() >= 2) jumpedTo[row[1]] = true;
      if (word == N::SelectAddCommand && row.size() >= 3) jumpedTo[row[2]] = true;
      if (ClassifyLine(line.text) == LineKind::Other && row[0] == "%" + std::string(O::SelectStartCommand))
        branchBlocks = true;
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
      const SourceLine& line = lines_[i];
      if (!IsLabelLine(line.text) || Filler(i)) continue;
      std::string name = line.text.substr(N::LabelCommand.size());
      // The empty name must be tested first, because nameless labels are not in labels_ and at()
      // would throw. Later copies of a repeated label are skipped, as CollectLabels has already
      // warned about them.
      if (name.empty() || Used(name) || labels_.at(name) != line.number) continue;
      Note(line.number, "label " + Quote(line.text) + " is never jumped to");
    }
    for (size_t i = 0; i < lines_.size(); ++i) {
      if (!AlwaysLeaves(i)) continue;
      size_t last = i + 1;
      while (last < lines_.size() && !Entry(last)) ++last;
      // Leading lines that do nothing are stepped over so that the warning points at the first
      // real loss. If nothing else is left before the entry, there is no finding.
      size_t first = i + 1;
      while (first < last && (Inert(lines_[first].text) || Filler(first))) ++first;
      if (first >= last) continue;
      const int to = lines_[last - 1].number;
      Warn(lines_[first].number, "never reached: line " + std::to_string(lines_[i].number) +
                                     " always jumps away and nothing leads here" +
                                     (to == lines_[first].number ? std::string()
                                                                 : " (nor to the lines after, up to line " +
                                                                       std::to_string(to) + ")"));
      // The loop's increment then goes on at the entry itself. Otherwise a second jump inside the
      // stretch would report part of the same lines again.
      i = last - 1;
    }
  }

  void Note(int line, std::string text) { findings_.push_back({line, std::move(text), FindingSeverity::Note}); }

  std::map<std::string, bool> jumpedTo_;  // label name -> something jumps to it
  bool branchBlocks_ = false;             // a "%select" block is present

  // --- whole-script checks ---

  // Whether reading always stops at this line (outside jump and skip): a page, a timed pause, a
  // stage change that waits for its picture, a choice block or the end.
  static bool Stops(const SourceLine& line) {
    // Where a line's effect depends on its fields, only a form certain to stop counts. Too many
    // yes answers would hide endless loops from CheckLoopsWithoutStop and raise false warnings in
    // CheckStaleTextWindows.
    const std::string& text = line.text;
    if (text.front() == ' ') return true;  // message text
    switch (ClassifyLine(text)) {
      case LineKind::Background: return true;
      // A line that only sets the speaker's name shows no page, and a page with nothing in it does
      // not wait for the player.
      case LineKind::NameOrText: return !text.starts_with(N::NameCommand) && !IsEmptyPage(text);
      case LineKind::Other: return SplitFields(text)[0] == "%" + std::string(O::SelectStartCommand);
      case LineKind::Label:
      case LineKind::SelectEndLabel: return false;
      case LineKind::Command: break;
    }
    const ScriptRow row = SplitFields(text);
    const std::string word = row[0].substr(N::ActionCommand.size());
    if (word == N::CharaCommand) return row.size() >= 2 && row[1] != N::DeleteWord;
    if (word == N::SelectStartCommand || word == N::EndNovelCommand) return true;
    if (word == N::TextCommand) return row.size() >= 2 && row[1] != N::DeleteWord && !IsEmptyPage(row[1]);
    // A wait or black of 0 does not hold up reading, so the time is converted and compared and not
    // merely looked for. A quake does not count as a stop.
    if (word == N::EffectCommand)
      return row.size() >= 3 && (row[1] == N::WaitCommand || row[1] == N::BlackCommand) &&
             MillisecondsToSeconds(row[2]) > 0;
    return false;
  }
  // Works on its own copy, since ReplaceAll edits the string. End marks vanish but a newline mark
  // becomes a real line break, so a page of line breaks alone is not empty.
  static bool IsEmptyPage(std::string message) {
    ReplaceAll(message, N::EndCommand, "");
    ReplaceAll(message, N::NewLineCommand, "\n");
    return message.empty();
  }
  static bool IsCondition(const SourceLine& line) {
    if (ClassifyLine(line.text) != LineKind::Command) return false;
    const std::string word = SplitFields(line.text)[0].substr(N::ActionCommand.size());
    return word == N::IfStartCommand || word == N::IfElseIfCommand || word == N::IfElseCommand;
  }
  static bool IsSet(const SourceLine& line) {
    return ClassifyLine(line.text) == LineKind::Command &&
           SplitFields(line.text)[0].substr(N::ActionCommand.size()) == N::SetCommand;
  }

  // A jump back to a label with no stop between the label and the jump runs for ever when nothing
  // can end it: reading gives up after many jumps and the scenario ends there. A jump behind a
  // condition is a loop that can end only when a flag set inside it changes the test.
  void CheckLoopsWithoutStop() {
    // Holds positions in lines_, unlike labels_, which holds source line numbers. The two drift
    // apart wherever the reader dropped a line, and the scan below needs positions.
    std::map<std::string, size_t> labelIndex;
    for (size_t i = 0; i < lines_.size(); ++i)
      if (IsLabelLine(lines_[i].text)) labelIndex.try_emplace(lines_[i].text.substr(N::LabelCommand.size()), i);
    for (size_t g = 0; g < lines_.size(); ++g) {
      const SourceLine& line = lines_[g];
      if (ClassifyLine(line.text) != LineKind::Command) continue;
      const ScriptRow row = SplitFields(line.text);
      if (row[0].substr(N::ActionCommand.size()) != N::GotoCommand || row.size() < 2) continue;
      auto it = labelIndex.find(row[1]);
      // Only jumps back can form the loop looked for here; a label further down is passed over.
      if (it == labelIndex.end() || it->second > g) continue;
      bool stops = false, sets = false;
      // Looks at the lines strictly between label and jump, in line order, without following other
      // jumps. With the label at index 3 and the jump at 7, these are 4, 5 and 6. It ends at the
      // first stop, after which sets no longer matters.
      for (size_t k = it->second + 1; k < g && !stops; ++k) {
        stops = Stops(lines_[k]);
        sets = sets || IsSet(lines_[k]);
      }
      if (stops) continue;
      const bool conditional = g > 0 && IsCondition(lines_[g - 1]);
      // Both halves are needed: a condition whose flag is not set inside the loop gives the same
      // answer each time round, and a flag changes nothing when no condition guards the jump.
      if (conditional && sets) continue;
      Warn(line.number, "loop with no stop: the jump back to " + Quote("*" + row[1]) + " on line " +
                            std::to_string(lines_[it->second].number) +
                            " passes no page, pause or choice" +
                            (conditional ? " and sets no flag its test could read" : "") +
                            "; reading gives up after " + std::to_string(ScenarioInterpreter::kMaxJumpsPerRead) +
                            " jumps and the scenario ends there");
    }
  }

  // A text window keeps its last page until a new one is written into it. A page left in a layout
  // when the background changes belongs to the scene before; when a later "@novel_mode=" shows that
  // layout again and reading then stops (a choice, a pause, a stage change) before a page is written
  // into it, the old line stands in the new scene. Read in line order, as a writer reads the script.
  void CheckStaleTextWindows() {
    // Zero can mean "none" in both fields because source lines are counted from 1.
    struct Held {
      int pageLine = 0;        // the page the layout holds, 0 when empty
      int backgroundLine = 0;  // a background change since that page
    };
    struct Shown {
      int modeLine = 0;  // the "@novel_mode=" that showed the old page again
      Held held;
    };
    std::map<int, Held> layouts;
    std::optional<Shown> shown;
    // Pages written before the first "@novel_mode=" are counted for layout 0.
    int mode = 0;
    // A new page replaces the old entry whole, which also forgets the background change, and it
    // drops a pending warning because the window no longer holds the old line.
    auto page = [&](int number) {
      layouts[mode] = Held{number, 0};
      shown.reset();
    };
    // Clearing empties the windows of all layouts, not just the current one.
    auto clearAll = [&] {
      layouts.clear();
      shown.reset();
    };
    for (const SourceLine& line : lines_) {
      const std::string& text = line.text;
      // As in CheckLine, a leading space makes the line message text, whatever follows it.
      const LineKind kind = text.front() == ' ' ? LineKind::NameOrText : ClassifyLine(text);
      if (kind == LineKind::NameOrText && text.starts_with(N::NameCommand)) continue;
      if (kind == LineKind::NameOrText) {
        if (IsEmptyPage(text)) clearAll();
        else page(line.number);
        continue;
      }
      const ScriptRow row = SplitFields(text);
      const std::string word = kind == LineKind::Command ? row[0].substr(N::ActionCommand.size()) : std::string();
      // Must come before the Stops test below: a "@text" page is a stop too, but it overwrites the
      // old page and so must cancel the warning instead of raising it.
      if (word == N::TextCommand && row.size() >= 2) {
        if (row[1] == N::DeleteWord || IsEmptyPage(row[1])) clearAll();
        else page(line.number);
        continue;
      }
      // The warning is held back until reading really stops. Here mode still names the layout of
      // the pending warning, because a valid "@novel_mode=" further down replaces both together.
      if (shown && Stops(line)) {
        Warn(shown->modeLine, "text window " + std::to_string(mode) + " is shown again still holding the page of line " +
                                  std::to_string(shown->held.pageLine) + ", from before the background change on line " +
                                  std::to_string(shown->held.backgroundLine) +
                                  ": that old line stands in the new scene (clear the window with @text,delete before "
                                  "the background change)");
        shown.reset();
      }
      if (kind == LineKind::Background) {
        for (auto& [layout, held] : layouts)
          if (held.pageLine && !held.backgroundLine) held.backgroundLine = line.number;
      } else if (word.starts_with(N::NovelModeCommand)) {
        auto next = TryParseInt32(std::string_view(word).substr(N::NovelModeCommand.size()));
        // A layout number that is not a whole number or is negative leaves the current layout and
        // a pending warning as they were.
        if (!next || *next < 0) continue;
        mode = *next;
        shown.reset();
        auto it = layouts.find(mode);
        if (it != layouts.end() && it->second.pageLine && it->second.backgroundLine) {
          // The copy is taken before the entry's own background line is set to 0, so the message
          // still has it. The page can be reported again only after another background change
          // marks it.
          shown = Shown{line.number, it->second};
          it->second.backgroundLine = 0;  // reported once
        }
      }
    }
  }

  // The passes walk this list by index, since the line before or after a command is what counts,
  // while findings carry the source line number of the element.
  std::vector<SourceLine> lines_;
  std::map<std::string, int> labels_;  // name -> first line
  std::optional<int> openSelect_;     // line of the open "@select"
  int selectAdds_ = 0;                // its "@selectadd" lines so far
  std::vector<ScriptFinding> findings_;
};

}  // namespace

std::vector<ScriptFinding> LintScript(std::string_view scriptText) { return Linter(scriptText).Run(); }

const char* SeverityName(FindingSeverity severity) {
  return severity == FindingSeverity::Note ? "note" : "warning";
}

std::vector<KeptSourceLine> KeptScriptLines(std::string_view scriptText) {
  std::vector<KeptSourceLine> out;
  // The list is a temporary that lives until the loop ends, so the texts can be moved out of it
  // without a copy.
  for (SourceLine& line : KeptLines(scriptText)) out.push_back({line.number, std::move(line.text)});
  return out;
}

std::string FormatFinding(const std::string& file, const ScriptFinding& finding) {
  return file + ":" + std::to_string(finding.line) + ": " + SeverityName(finding.severity) + ": " + finding.text;
}

}  // namespace hl
