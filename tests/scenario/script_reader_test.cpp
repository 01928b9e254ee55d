// The reader's rules: which lines are kept, the selection switch, line kinds, fields and numbers.
#include <gtest/gtest.h>

#include "scenario/ReplaceName.h"
#include "scenario/ScriptReader.h"

namespace hl {
namespace {

using Lines = std::vector<std::string>;

// The order is first name, last name, nickname. An empty string stands for a name that has not
// been given.
PlayerData Names(const char* first, const char* last, const char* nick) {
  PlayerData p;
  p.firstname = first;
  p.lastname = last;
  p.nickname = nick;
  return p;
}

// Each expected list ends in "@end" because the reader appends one even to an empty script, or to
// a script that already has its own.
TEST(ReadScriptFile, KeepsLinesByTheRules) {
  struct Case {
    const char* name;
    std::string text;
    Lines lines;
  } cases[] = {
      {"mixed line ends, blanks, comment, tabs", "a\r\nb\rc\n\n:comment\n\t\t\n\tx\ty", {"a", "b", "c", "xy", "@end"}},
      {"empty script", "", {"@end"}},
      {"only line ends", "\r\n\r\n\n\r", {"@end"}},
      {"a lone colon is a comment", ":", {"@end"}},
      {"a colon after a space is text", " :x", {" :x", "@end"}},
      {"a colon after a tab is a comment once the tab goes", "\t:x", {"@end"}},
      {"a colon later in the line is text", "a:b", {"a:b", "@end"}},
      {"spaces are kept", "  lead and trail  ", {"  lead and trail  ", "@end"}},
      {"CR CR LF is two line ends", "a\r\r\nb", {"a", "b", "@end"}},
      {"an author's @end is kept and another is added", "x\n@end\n", {"x", "@end", "@end"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // ReadScriptFile rewrites the string it is given, so each case hands over a copy and the table
    // stays as written.
    std::string text = c.text;
    EXPECT_EQ(ReadScriptFile(text).scriptData, c.lines);
  }
}

// CR LF and a lone CR both become a single LF, so the caller's six characters shrink to five.
// Callers that need the original text must keep a copy.
TEST(ReadScriptFile, NormalisesTheTextInPlace) {
  std::string text = "a\r\nb\rc";
  ReadScriptFile(text);
  EXPECT_EQ(text, "a\nb\nc");
}

// The match is on the whole word and on case: @selectadd and @Select leave the switch off, and so
// does the %select form.
TEST(ReadScriptFile, OnlyAMainSelectCommandSetsTheSelection) {
  struct Case {
    const char* text;
    bool selection;
  } cases[] = {
      {"@select,q1", true},
      {"a\nb\n@select", true},
      {"@selectadd,A,a", false},
      {"%select,q,A,B", false},
      {"@selectend", false},
      {"@Select,q", false},
      // The raw line is looked at: a tab inside the word or before the line hides it.
      {"@select\t,q", false},
      {"\t@select,q", false},
      {":@select,q", false},
      {"x @select,q", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = c.text;
    EXPECT_EQ(ReadScriptFile(text).selectionInScenario, c.selection);
  }
}

// The order of the prefixes matters: "*,cm," has to be tried before the plain "*", or a branch end
// would be taken for a label. "*,cmx" lacks the second comma and so stays a label.
TEST(ClassifyLine, FirstMatchingPrefixDecides) {
  struct Case {
    const char* line;
    LineKind kind;
  } cases[] = {
      {"@bgm,play,x", LineKind::Command},  {"%select,q,A", LineKind::Other},
      {"%cm,0", LineKind::Other},           {"*,cm,1", LineKind::SelectEndLabel},
      {"*,cm,", LineKind::SelectEndLabel},  {"*,cmx", LineKind::Label},
      {"*%cm,1", LineKind::Label},          {"$park,fadein,500", LineKind::Background},
      {"*label", LineKind::Label},          {"#Mika", LineKind::NameOrText},
      {"hello", LineKind::NameOrText},      {" @bgm", LineKind::NameOrText},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(ClassifyLine(c.line), c.kind);
  }
}

TEST(SplitFields, KeepsEmptyFieldsAndHasNoQuoting) {
  EXPECT_EQ(SplitFields("@a,,b,"), (ScriptRow{"@a", "", "b", ""}));
  EXPECT_EQ(SplitFields("@a"), (ScriptRow{"@a"}));
  // A quote is an ordinary character, so the comma inside the quotes still splits the text and
  // each half keeps its own quote mark.
  EXPECT_EQ(SplitFields(R"(@text,"x,y")"), (ScriptRow{"@text", "\"x", "y\""}));
  // SplitNonEmpty drops the empty pieces that SplitFields keeps: "+a++b+" has five pieces, of
  // which two hold text.
  EXPECT_EQ(SplitNonEmpty("+a++b+", '+'), (std::vector<std::string_view>{"a", "b"}));
  EXPECT_EQ(BeforeFirst("door:2", ':'), "door");
  EXPECT_EQ(BeforeFirst("door", ':'), "door");
}

// The whole text must be one number, with spaces allowed around it. 2147483647 is still read,
// while 2147483648 gives no value instead of wrapping round.
TEST(ScriptNumbers, IntegersAndTimes) {
  struct IntCase {
    const char* text;
    std::optional<int32_t> value;
  } ints[] = {
      {"12", 12},          {"-3", -3},          {"+4", 4},        {"  7 ", 7},
      {"2147483647", 2147483647}, {"-2147483648", INT32_MIN}, {"2147483648", std::nullopt},
      {"1.5", std::nullopt}, {"", std::nullopt},  {"-", std::nullopt}, {"1 2", std::nullopt},
      {"0x10", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  for (auto& c : ints) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(TryParseInt32(c.text), c.value);
  }
  // Here unreadable text becomes 0, so a caller cannot tell it from a written 0; TryParseInt32
  // keeps the two apart.
  EXPECT_EQ(ParseIntOr0("abc"), 0);

  struct TimeCase {
    const char* text;
    float seconds;
  } times[] = {
      {"500", 0.5f}, {"1500", 1.5f}, {"12.5", 0.0125f}, {"-200", -0.2f},
      {"abc", 0},    {"", 0},        {"inf", 0},        {"nan", 0},       {"1,5", 0},
  };
  for (auto& c : times) {
    SCOPED_TRACE(c.text);
    // The comparison allows for float rounding, since values such as 0.0125 have no exact binary
    // form.
    EXPECT_FLOAT_EQ(MillisecondsToSeconds(c.text), c.seconds);
  }
}

// The bracket and the # forms give the same result. A # token needs no end mark, so the text right
// after it stays, while an unfinished bracket token is left alone.
TEST(ReplaceName, ReplacesEveryTokenInOrder) {
  PlayerData p = Names("Hana", "Sato", "Hanachan");
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"[名前置換][名字置換][愛称置換]", "HanaSatoHanachan"},
      {"#名前#苗字#愛称", "HanaSatoHanachan"},
      {"[名前置換] and [名前置換]", "Hana and Hana"},
      {"#名前さん", "Hanaさん"},
      {"#Mika", "#Mika"},
      {"[名前", "[名前"},
      {"", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReplaceName(c.text, p), c.expected);
  }
  // Replacement runs token after token, so a name holding a later token is replaced again.
  EXPECT_EQ(ReplaceName("[名前置換]", Names("#愛称", "", "Nick")), "Nick");
  // The first-name tokens have already been handled when the nickname goes in, so a first-name
  // token inside the nickname stays as text.
  EXPECT_EQ(ReplaceName("#愛称", Names("", "", "[名前置換]")), "[名前置換]");
}

}  // namespace
}  // namespace hl
