// Gate rules of both vocabularies' choice blocks, and the one-record-per-code rule.
#include <gtest/gtest.h>

#include "scenario/ScenarioChoices.h"
#include "scenario/ScriptReader.h"

namespace hl {
namespace {

// Line numbers in these tests are indexes into this list, counted from 0.
std::vector<std::string> Lines(std::string text) { return ReadScriptFile(text).scriptData; }

// "num:message" of every choice, hidden ones marked with "-".
std::string Show(const ChoiceBlockScan& scan) {
  std::string s;
  // Every entry ends with a blank, so the expected texts do too, and a scan with no choices gives
  // "". A hidden A followed by a visible B reads "-1:A 2:B ".
  for (const auto& c : scan.block.choices) s += (c.is_hidden ? "-" : "") + std::to_string(c.num) + ":" + c.message + " ";
  return s;
}

// Builds the server's answer for a single block. The message and label stay empty, because hiding
// goes by the code and the number alone.
std::vector<ScenarioChoicesData> ServerHides(const std::string& code, std::vector<int> nums) {
  ScenarioChoicesData block;
  block.code = code;
  for (int n : nums) block.choices.push_back({n, "", "", true});
  return {block};
}

TEST(ChoiceGates, MainVocabulary) {
  // With these values "@if,a,1,equal" is false and "@if,b,1,equal" is true, which is what the
  // gates in the table turn on.
  std::vector<ScenarioFlagData> flags{{"a", "0"}, {"b", "1"}};
  struct Case {
    const char* name;
    const char* block;  // the lines after "@select,q"
    std::vector<ScenarioChoicesData> server;
    const char* shown;
  } cases[] = {
      {"plain", "@selectadd,A,a\n@selectadd,B,b\n@selectend", {}, "1:A 2:B "},
      {"if false hides the next choice only", "@if,a,1,equal\n@selectadd,A,a\n@selectadd,B,b\n@selectend", {},
       "-1:A 2:B "},
      {"if true shows", "@if,b,1,equal\n@selectadd,A,a\n@selectend", {}, "1:A "},
      {"elseif turns a false gate true", "@if,a,1,equal\n@elseif,b,1,equal\n@selectadd,A,a\n@selectend", {}, "1:A "},
      {"elseif does not close an open gate", "@if,b,1,equal\n@elseif,a,1,equal\n@selectadd,A,a\n@selectend", {},
       "1:A "},
      {"else hides the next choice", "@else\n@selectadd,A,a\n@selectadd,B,b\n@selectend", {}, "-1:A 2:B "},
      {"else then elseif", "@else\n@elseif,b,1,equal\n@selectadd,A,a\n@selectend", {}, "1:A "},
      {"a short selectadd adds nothing but opens the gate",
       "@if,a,1,equal\n@selectadd,A\n@selectadd,B,b\n@selectend", {}, "1:B "},
      {"other commands inside the block do nothing", "@set,a,1\n@goto,x\nhello\n@selectadd,A,a\n@selectend", {},
       "1:A "},
      {"server hides one choice only", "@selectadd,A,a\n@selectadd,B,b\n@selectadd,C,c\n@selectend",
       ServerHides("q", {1}), "-1:A 2:B 3:C "},
      {"server hides by number, hidden choices counted",
       "@if,a,1,equal\n@selectadd,A,a\n@selectadd,B,b\n@selectadd,C,c\n@selectend", ServerHides("q", {3}),
       "-1:A 2:B -3:C "},
      {"another code's hiding does not apply", "@selectadd,A,a\n@selectend", ServerHides("other", {1}), "1:A "},
      {"the block ends at its first selectend", "@selectadd,A,a\n@selectend\n@select,r\n@selectadd,B,b\n@selectend",
       {}, "1:A "},
      {"a block with nothing visible goes on to the next block's choices, numbered on under its code",
       "@if,a,1,equal\n@selectadd,A,a\n@selectend\n@select,r\n@selectadd,B,b\n@selectadd,C,c\n@selectend", {},
       "-1:A 2:B 3:C "},
      {"the scan goes on past every block with nothing visible",
       "@if,a,1,equal\n@selectadd,A,a\n@selectend\n@select,r\n@else\n@selectadd,B,b\n@selectend\n@selectadd,C,c\n"
       "@selectend",
       {}, "-1:A -2:B 3:C "},
      {"the server's hidden numbers count on across the blocks",
       "@selectadd,A,a\n@selectend\n@select,r\n@selectadd,B,b\n@selectadd,C,c\n@selectend", ServerHides("q", {1, 2}),
       "-1:A -2:B 3:C "},
  };
  // A gate lasts for one "@selectadd", then opens again. In "@if,a,1,equal / A / B" the false
  // condition hides A, and B is visible without any "@endif". A hidden choice still uses up its
  // number, so B is 2 and not 1.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = Lines(std::string("@select,q\n") + c.block);
    ChoiceBlockScan scan = ScanSelectBlock(lines, 0, "q", c.server, flags);
    EXPECT_EQ(Show(scan), c.shown);
    // Holds for the rows that run on into "@select,r" as well: the scan keeps the code it was
    // started with.
    EXPECT_EQ(scan.block.code, "q");
    std::string visible;
    // The visible list must be the unhidden choices in the same order with their numbers
    // unchanged. "-1:A 2:B 3:C " has to give "2:B 3:C ", not a list renumbered from 1.
    for (auto& v : scan.visible) visible += std::to_string(v.num) + ":" + v.message + " ";
    std::string expectedVisible;
    for (auto& ch : scan.block.choices)
      if (!ch.is_hidden) expectedVisible += std::to_string(ch.num) + ":" + ch.message + " ";
    EXPECT_EQ(visible, expectedVisible);
  }
}

TEST(ChoiceGates, MainBlockLabelsAndWhereReadingGoesOn) {
  auto lines = Lines("x\n@select,q\n@selectadd,Yes,yes\n@selectadd,No,no\n@selectend\nafter");
  ChoiceBlockScan scan = ScanSelectBlock(lines, 1, "q", {}, {});
  // An assertion that stops the test, because the next line indexes the second button.
  ASSERT_TRUE(scan.HasButtons());
  EXPECT_EQ(scan.visible[1].label, "no");
  EXPECT_EQ(scan.endLine, 4);
  EXPECT_EQ(scan.continueLine, 5);

  auto open = Lines("@select,q\n@selectadd,A,a");
  // Without an "@selectend" there is no point at which buttons are built, although A was read.
  // Reading then goes on right after the "@select" line, 0 + 1, so the script is not lost.
  ChoiceBlockScan unterminated = ScanSelectBlock(open, 0, "q", {}, {});
  EXPECT_FALSE(unterminated.HasButtons());
  EXPECT_EQ(unterminated.continueLine, 1);

  // The buttons of a later block are built at its "@selectend", and a pick goes on after that one.
  auto later = Lines("@select,q\n@else\n@selectadd,A,a\n@selectend\nbetween\n@select,r\n@selectadd,B,b\n@selectend\nafter");
  ChoiceBlockScan onward = ScanSelectBlock(later, 0, "q", {}, {});
  ASSERT_TRUE(onward.HasButtons());
  EXPECT_EQ(onward.block.code, "q");
  ASSERT_EQ(onward.visible.size(), 1u);
  EXPECT_EQ(onward.visible[0].num, 2);
  EXPECT_EQ(onward.endLine, 7);
  EXPECT_EQ(onward.continueLine, 8);

  // Nothing visible up to the end of the script: reading goes on after the block's own end.
  auto dead = Lines("@select,q\n@else\n@selectadd,A,a\n@selectend\nafter\n@select,r\n@else\n@selectadd,B,b\n@selectend");
  ChoiceBlockScan none = ScanSelectBlock(dead, 0, "q", {}, {});
  EXPECT_FALSE(none.HasButtons());
  EXPECT_EQ(none.continueLine, 4);
}

// Here the choices are fields of the "%select" line itself, and "%cm,0" ends the block. Hiding
// works differently from the main vocabulary: one number hidden by the server hides each later one
// too, also across blocks, where the other hides just the numbers listed.
TEST(ChoiceGates, OtherVocabulary) {
  struct Case {
    const char* name;
    const char* script;
    std::vector<ScenarioChoicesData> server;
    const char* shown;
    // The index of the "%cm,0" at which the buttons are built, or -1 when the scan ends without
    // any to build.
    int endLine;
  } cases[] = {
      {"plain", "%select,q,A,B\n%cm,0", {}, "1:A 2:B ", 1},
      {"server hides 1: every later one too, so nothing is built", "%select,q,A,B,C\n%cm,0", ServerHides("q", {1}),
       "-1:A -2:B -3:C ", -1},
      {"server hides 2", "%select,q,A,B,C\n%cm,0", ServerHides("q", {2}), "1:A -2:B -3:C ", 1},
      {"conditions do not gate this vocabulary", "%select,q,A\n@if,1,2,equal\n%cm,0", {}, "1:A ", 2},
      {"a code with no choices: nothing to build, the scan reaches the end", "%select,q\n%cm,0", {}, "", -1},
      {"nothing visible: the scan goes on to the next block, numbered on",
       "%select,q,A\n%cm,0\nx\n%select,r,B,C\n%cm,0", ServerHides("q", {1}), "-1:A -2:B -3:C ", -1},
      {"an empty block goes on to the next one", "%select,q\n%cm,0\nx\n%select,r,B,C\n%cm,0", {}, "1:B 2:C ", 4},
      {"no end line", "%select,q,A", {}, "1:A ", -1},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto lines = Lines(c.script);
    // No flags are passed, unlike in the main vocabulary, so an "@if" inside the block has nothing
    // to act on.
    ChoiceBlockScan scan = ScanSelectBlockOther(lines, 0, "q", c.server);
    EXPECT_EQ(Show(scan), c.shown);
    EXPECT_EQ(scan.endLine, c.endLine);
  }
  auto lines = Lines("%select,q,A,B\n*%cm,1\n*,cm,\n%cm,0\npassed over\nafter");
  ChoiceBlockScan scan = ScanSelectBlockOther(lines, 0, "q", {});
  // The label is made from the choice's number, not read from the script: this script has a branch
  // for 1 and none for 2, yet the second button still gets "%cm,2".
  EXPECT_EQ(scan.visible[1].label, "%cm,2");
  EXPECT_EQ(scan.continueLine, 5);  // as after a branch: the line after "%cm,0" is passed over

  // Nothing visible anywhere: reading goes on after the block's own "%cm,0", as after a branch.
  auto dead = Lines("%select,q,A\n%cm,0\npassed over\nafter\n%select,r,B\n%cm,0");
  ChoiceBlockScan none = ScanSelectBlockOther(dead, 0, "q", ServerHides("q", {1}));
  EXPECT_FALSE(none.HasButtons());
  EXPECT_EQ(none.continueLine, 3);
}

TEST(RecordChoice, OneRecordPerCodeTheLatestLast) {
  std::vector<ChoiceData> made{{"q1", 1}, {"q2", 2}};
  // The old record of "q1" is taken out and the new one appended, so the order tells which choice
  // was made last. Changing the number in place would leave "q1" first.
  RecordChoice(made, "q1", 3);
  ASSERT_EQ(made.size(), 2u);
  EXPECT_EQ(made[0].code, "q2");
  EXPECT_EQ(made[1].code, "q1");
  EXPECT_EQ(made[1].num, 3);
  std::vector<ChoiceData> duplicated{{"q", 1}, {"r", 1}, {"q", 2}};
  // Every older record of the code goes, not just the first found: both "q" entries are replaced
  // by one, leaving "r" and then "q" with 4.
  RecordChoice(duplicated, "q", 4);
  ASSERT_EQ(duplicated.size(), 2u);
  EXPECT_EQ(duplicated[1].num, 4);
}

}  // namespace
}  // namespace hl
