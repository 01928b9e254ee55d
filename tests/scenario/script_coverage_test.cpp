// `play --coverage`'s explorer: each small script beside the lines no reading reaches and the
// readings it takes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/ScriptCoverage.h"

namespace hl {
namespace {

// Line numbers in neverRun count from 1. linesThatCanRun leaves out comments and blanks, so "a\n:
// a comment\n\nb\n" has only 2, and it also leaves out a %select block's closing line and the
// filler after it.
struct CoverageCase {
  const char* name;
  const char* script;
  std::vector<std::vector<int>> pickLists;  // empty: every combination
  std::vector<int> neverRun;
  int linesThatCanRun;
  // Without pick lists the readings multiply from block to block: two buttons followed by three
  // make 2 * 3 = 6.
  int runs;
};

TEST(ScriptCoverage, EachScriptReportsTheLinesNoReadingReaches) {
  const char* twoWays =
      "@select,q\n@selectadd,A,a\n@selectadd,B,b\n@selectend\n*a\nA\n@goto,end\n*b\nB\n*end\nz\n";
  const std::vector<CoverageCase> cases = {
      {"a straight script runs whole", "a\n: a comment\n\nb\n", {}, {}, 2, 1},
      {"every button of a block is tried", twoWays, {}, {}, 11, 2},
      {"only the given picks", twoWays, {{1}}, {8, 9}, 11, 1},
      {"several given pick lists", twoWays, {{2}, {1}}, {}, 11, 2},
      {"a line after a jump", "@goto,b\nlost\n*b\nz\n", {}, {2}, 4, 1},
      {"a condition never true without the flag", "@if,f,1,equal\nonly with f\nalways\n", {}, {2}, 3, 1},
      {"a flag set on one path opens a line on a later one",
       "@select,q\n@selectadd,Yes,y\n@selectadd,No,n\n@selectend\n*y\n@set,f,1\n*n\n@if,f,1,equal\nonly with f\nend\n",
       {}, {}, 10, 2},
      {"two blocks in a row: every combination",
       "@select,a\n@selectadd,1,x\n@selectadd,2,x\n@selectend\n*x\n@select,b\n@selectadd,1,y\n@selectadd,2,y\n"
       "@selectadd,3,y\n@selectend\n*y\nend\n",
       {}, {}, 12, 6},
      {"a %select block's end and its filler cannot run",
       "%select,q,A,B\n*%cm,1\nA\n*,cm,\n*%cm,2\nB\n*,cm,\n%cm,0\nfiller\nafter\n", {}, {}, 8, 2},
      {"a branch no button shows",
       "@select,q\n@selectadd,A,a\n@selectend\n@goto,z\n*a\nA\n@goto,z\n*b\nnever chosen\n*z\nz\n", {}, {4, 8, 9}, 11,
       1},
  };
  for (const CoverageCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A reading cut off at maxSeconds is counted in outOfTime, so the zero expected below also
    // shows that each script came to its end.
    ScriptCoverage got = CoverScript(c.script, {.pickLists = c.pickLists, .maxSeconds = 60});
    EXPECT_EQ(got.neverRun, c.neverRun);
    EXPECT_EQ(got.linesThatCanRun, c.linesThatCanRun);
    EXPECT_EQ(got.runs, c.runs);
    EXPECT_EQ(got.outOfTime, 0);
    EXPECT_FALSE(got.runLimitReached);
  }
}

TEST(ScriptCoverage, LimitsAreReportedNotHidden) {
  const char* blocks =
      "@select,a\n@selectadd,1,x\n@selectadd,2,x\n@selectend\n*x\n@select,b\n@selectadd,1,y\n@selectadd,2,y\n"
      "@selectend\n*y\nend\n";
  // Two blocks of two buttons make four combinations, so a limit of 3 stops the explorer one short
  // and has to raise the flag.
  ScriptCoverage limited = CoverScript(blocks, {.maxRuns = 3});
  EXPECT_EQ(limited.runs, 3);
  EXPECT_TRUE(limited.runLimitReached);

  // A button that always leads back: the first-button reading never ends, and says so.
  const char* loop = "*top\nagain\n@select,q\n@selectadd,Again,top\n@selectadd,Stop,out\n@selectend\n*out\nbye\n";
  ScriptCoverage looped = CoverScript(loop, {.maxBranchedChoices = 3, .maxSeconds = 5});
  EXPECT_GE(looped.outOfTime, 1);
  // The endless reading does not spoil the coverage: another reading picks Stop and reaches *out
  // and bye.
  EXPECT_TRUE(looped.neverRun.empty());
}

TEST(ScriptCoverage, FlagsGivenOpenTheirLines) {
  ScenarioFlagData f;
  f.key = "f";
  f.value = "1";
  ScriptCoverage got = CoverScript("@if,f,1,equal\nonly with f\n", {.flags = {f}});
  EXPECT_TRUE(got.neverRun.empty());
  // The @if line counts as run along with the text it guards.
  EXPECT_EQ(got.LinesRun(), 2);
}

// A story read in order: the next script starts with every way the one before can end.
TEST(ScriptCoverage, EndFlagsOfOneScriptStartTheNext) {
  const char* first = "@select,q\n@selectadd,Warm,w\n@selectadd,Cold,c\n@selectend\n*w\n@set,warm,1\n*c\nend\n";
  ScriptCoverage one = CoverScript(first, {});
  // Warm sets the flag and then falls through *c to the end that Cold jumps to directly, so the
  // two sets differ only in that flag.
  ASSERT_EQ(one.endFlagSets.size(), 2u);  // {warm=1} and {}
  const char* second = "@if,warm,1,equal\n@goto,w\nonly when cold\n@goto,z\n*w\nonly when warm\n*z\nz\n";
  EXPECT_EQ(CoverScript(second, {}).neverRun, (std::vector<int>{2, 5, 6}));  // the jump only warm takes, too
  // The second script has no choices, so its two runs come from the two starting flag sets alone.
  ScriptCoverage chained = CoverScript(second, {.startFlagSets = one.endFlagSets});
  EXPECT_TRUE(chained.neverRun.empty());
  EXPECT_EQ(chained.runs, 2);
}

}  // namespace
}  // namespace hl
