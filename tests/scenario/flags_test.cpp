// Flag arithmetic of "set", the value types and the comparisons of "if", as tables of cases.
#include <gtest/gtest.h>

#include "scenario/ScenarioFlags.h"

namespace hl {
namespace {

using Flags = std::vector<ScenarioFlagData>;

// Writes the list in its own order, so a comparison also catches a flag that moved or appears
// twice. An empty list gives "".
std::string Show(const Flags& flags) {
  std::string s;
  for (const auto& f : flags) s += f.key + "=" + f.value + ";";
  return s;
}

// The type comes from the text alone. Booleans must be lower case, and integers may have a sign
// and blanks around them but must fit 32 bits: 2147483648 is one above the largest and counts as
// text.
TEST(GetFlagType, TypesByTheText) {
  struct Case {
    const char* value;
    FlagType type;
  } cases[] = {
      {"true", FlagType::Boolean},      {"false", FlagType::Boolean},   {"True", FlagType::Text},
      {"0", FlagType::Integer},         {"-12", FlagType::Integer},     {" 5 ", FlagType::Integer},
      {"+5", FlagType::Integer},        {"2147483648", FlagType::Text}, {"1.0", FlagType::Text},
      {"", FlagType::Text},             {"abc", FlagType::Text},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(GetFlagType(c.value), c.type);
  }
}

// The flag is taken out of the list first, its value is worked out, and the result is appended.
// That explains several rows: "a+2" still finds the old value of a, but "a-" finds no flag a to
// copy and is stored as written. With a=1 and a second a=2, "a+1" removes the first, computes 1+1,
// and leaves "a=2;a=2;".
TEST(SetCommand, ArithmeticAndCopies) {
  struct Case {
    const char* name;
    Flags before;
    const char* key;
    const char* value;
    const char* after;  // the whole list, in order
  } cases[] = {
      {"new flag, plain number", {}, "a", "3", "a=3;"},
      {"add to itself", {{"a", "3"}}, "a", "a+2", "a=5;"},
      {"subtract from itself", {{"a", "5"}}, "a", "a-10", "a=-5;"},
      {"add to a new flag: empty is not a number", {}, "a", "a+1", "a=;"},
      {"boolean stored as written", {}, "a", "true", "a=true;"},
      {"boolean does not take arithmetic", {{"a", "true"}}, "a", "a+1", "a=true;"},
      {"copy another flag", {{"b", "7"}}, "c", "b", "b=7;c=7;"},
      {"no such flag: stored as text", {}, "c", "d", "c=d;"},
      {"operand names another flag", {{"b", "7"}}, "a", "2+b", "b=7;a=9;"},
      {"both operands are flags", {{"x", "4"}, {"y", "6"}}, "z", "x+y", "x=4;y=6;z=10;"},
      {"second operand is the flag itself", {{"a", "4"}}, "a", "10-a", "a=6;"},
      {"text operand keeps the value", {{"a", "9"}}, "a", "x+1", "a=9;"},
      {"a set flag moves to the end", {{"a", "1"}, {"b", "2"}}, "a", "5", "b=2;a=5;"},
      {"first match only", {{"a", "1"}, {"a", "2"}}, "a", "a+1", "a=2;a=2;"},
      {"a negative number has no operator", {}, "a", "-5", "a=-5;"},
      {"adding a negative number", {{"a", "3"}}, "a", "a+-5", "a=-2;"},
      {"three pieces: no operator, stored whole", {}, "a", "1-2-3", "a=1-2-3;"},
      {"three pieces: the first piece still names a flag to copy", {{"x", "8"}}, "a", "x-y-z", "x=8;a=8;"},
      {"a trailing minus copies the flag before it", {{"b", "7"}}, "c", "b-", "b=7;c=7;"},
      {"the flag itself is out of the list while it is computed", {{"a", "7"}}, "a", "a-", "a=a-;"},
      {"the flag's own name as the whole value", {{"a", "7"}}, "a", "a", "a=7;"},
      {"two plus signs: no addition, stored whole", {}, "a", "1+2+3", "a=1+2+3;"},
      {"empty pieces are dropped", {{"a", "1"}}, "a", "a++2", "a=3;"},
      {"empty value", {{"a", "1"}}, "a", "", "a=;"},
      {"blanks around integers", {{"a", " 4 "}}, "a", "a+1", "a=5;"},
      {"no wrap-around beyond 32 bits", {{"a", "2147483647"}}, "a", "a+1", "a=2147483648;"},
      {"beyond 32 bits is not an integer any more", {{"a", "2147483648"}}, "a", "a+1", "a=2147483648;"},
      {"delete removes", {{"a", "1"}, {"b", "2"}}, "a", "delete", "b=2;"},
      {"delete of a missing flag", {{"b", "2"}}, "a", "delete", "b=2;"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy, because SetCommand changes the list it is given.
    Flags flags = c.before;
    // The row has the form the interpreter passes on: the command word first, then the key, then
    // the value.
    SetCommand(flags, {"@set", c.key, c.value});
    EXPECT_EQ(Show(flags), c.after);
  }
}

TEST(SetCommand, AnswersWhetherTheListMustBeSaved) {
  Flags flags{{"a", "1"}};
  // A row without a value field is passed over, and the flag keeps its value. This differs from an
  // empty value, which is stored.
  EXPECT_FALSE(SetCommand(flags, {"@set", "a"}));
  EXPECT_EQ(Show(flags), "a=1;");
  EXPECT_TRUE(SetCommand(flags, {"@set", "a", "x+1"}));  // written back, even unchanged
  // A delete answers false although it changes the list, so the answer cannot be used to tell
  // whether anything changed.
  EXPECT_FALSE(SetCommand(flags, {"@set", "a", "delete"}));
  EXPECT_TRUE(flags.empty());
}

// After the command word the fields are read in threes: left side, right side, comparison. Either
// side is replaced by a flag's value if a flag has that name. "equal" and "not_equal" compare
// texts, while the over and under words compare numbers. All full groups must hold, so a=3 with
// "b,7,over" fails, since 7 is not over 7, and "b,6,over" passes.
TEST(IfCommand, Comparisons) {
  // "t" holds text and "z" a number with a leading zero, to separate the comparison by text from
  // the one by number: "01" is not equal to "1", yet it is over_or_equal to it.
  Flags flags{{"a", "3"}, {"b", "7"}, {"t", "x"}, {"z", "01"}};
  struct Case {
    ScriptRow row;
    bool result;
  } cases[] = {
      {{"@if", "a", "3", "equal"}, true},
      {{"@if", "a", "b", "equal"}, false},
      {{"@if", "z", "1", "equal"}, false},  // texts: 01 and 1 differ
      {{"@if", "z", "1", "over_or_equal"}, true},
      {{"@if", "a", "4", "not_equal"}, true},
      {{"@if", "b", "a", "over"}, true},
      {{"@if", "a", "a", "over"}, false},
      {{"@if", "a", "3", "over_or_equal"}, true},
      {{"@if", "a", "b", "under"}, true},
      {{"@if", "a", "3", "under_or_equal"}, true},
      {{"@if", "t", "1", "over"}, false},   // text counts as 0
      {{"@if", "t", "0", "under_or_equal"}, true},
      {{"@if", "missing", "missing", "equal"}, true},  // both stand for themselves
      {{"@if", "a", "3", "Equal"}, false},
      {{"@if", "a", "3", "same"}, false},
      {{"@if"}, true},
      {{"@if", "a", "3"}, true},  // an incomplete group is not used
      {{"@if", "a", "3", "equal", "b", "7", "over"}, false},
      {{"@if", "a", "3", "equal", "b", "6", "over"}, true},
      {{"@if", "a", "2", "equal", "b"}, false},
      {{"@elseif", "a", "3", "equal"}, true},
  };
  for (auto& c : cases) {
    std::string label;
    // The rows have no names, so the fields themselves identify a failing case.
    for (auto& f : c.row) label += f + ",";
    SCOPED_TRACE(label);
    EXPECT_EQ(IfCommand(flags, c.row), c.result);
  }
}

}  // namespace
}  // namespace hl
