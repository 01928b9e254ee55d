// The flow checks of `heartline lint`: labels nothing jumps to, lines nothing reaches. Each small
// script beside every finding it must print, whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenario/ScriptLint.h"

namespace hl {
namespace {

// The findings string is compared whole, so a case fixes the wording, the order and the source
// line of each finding, and an empty string demands that nothing is reported.
struct FlowCase {
  const char* name;
  const char* script;
  const char* findings;  // as `heartline lint` prints them for the file "s"
};

// Each finding gets its own line end, so a script with two findings is expected as two joined
// lines, and one without findings prints as "".
std::string Printed(const std::string& script) {
  std::string all;
  for (const auto& f : LintScript(script)) all += FormatFinding("s", f) + "\n";
  return all;
}

TEST(ScriptFlowLint, EachScriptPrintsItsFindings) {
  const std::vector<FlowCase> cases = {
      {"a label nothing jumps to is a note", "a\n*spare\nb\n", "s:2: note: label \"*spare\" is never jumped to\n"},
      {"lines after a jump, up to the next label",
       "@goto,end\nlost\nlost too\n*end\nz\n",
       "s:2: warning: never reached: line 1 always jumps away and nothing leads here (nor to the lines after, up "
       "to line 3)\n"},
      {"one line after a jump", "@goto,b\nlost\n*b\n",
       "s:2: warning: never reached: line 1 always jumps away and nothing leads here\n"},
      {"source lines counted through comments and blanks", "@goto,b\n: a comment\n\n\tlost\n*b\n",
       "s:4: warning: never reached: line 1 always jumps away and nothing leads here\n"},
      {"a jump a condition decides may be passed", "@if,a,1,equal\n@goto,b\nread when a is not 1\n*b\n", ""},
      {"after elseif and else too",
       "@if,a,1,equal\n@goto,b\n@elseif,a,2,equal\n@goto,b\n@else\n@goto,b\nnever: one of the three jumps\n*b\n",
       ""},
      {"a jump to a missing label reads on", "@goto,nowhere\nread on\n",
       "s:1: warning: jump to \"nowhere\": there is no label line \"*nowhere\"\n"},
      {"a jump towards another story leaves", "@goto,start/next\ntext\n",
       "s:2: warning: never reached: line 1 always jumps away and nothing leads here\n"},
      {"the end of the scenario leaves", "x\n@end\nafter\n",
       "s:3: warning: never reached: line 2 always jumps away and nothing leads here\n"},
      {"a conditional end does not", "@if,a,1,equal\n@end\nafter\n", ""},
      {"lines that do nothing are no loss", "@goto,b\n@endif\n*b\nx\n@goto,start/c\n@end\n", ""},
      {"a branch end leaves its branch; the filler after the block is no finding",
       "%select,q,A,B\n*%cm,1\nA\n*,cm,\nlost\n*%cm,2\nB\n*,cm,\n%cm,0\n*filler\nafter\n",
       "s:5: warning: never reached: line 4 always jumps away and nothing leads here\n"},
      {"a branch end resumes two lines after the block's end",
       "%select,q,A\n*%cm,1\nA\n*,cm,\n%cm,0\nfiller\nresumed here\n", ""},
      {"branch labels of a %select block are used", "%select,q,A\n*%cm,1\nA\n*,cm,\n%cm,0\n*f\nz\n", ""},
      {"choice labels are jumped to",
       "@select,q\n@selectadd,A,a\n@selectadd,B,b\n@selectend\n*a\nA\n@goto,z\n*b\nB\n*z\nend\n", ""},
      {"a duplicate label is its own warning, not a second note", "@goto,a\n*a\n*a\n",
       "s:3: warning: duplicate label \"*a\" (first on line 2; jumps always reach the first)\n"},
      {"a label nothing jumps to leads nothing back",
       "@goto,b\n*orphan\nonly by falling in\n@goto,b\n*b\n",
       "s:2: note: label \"*orphan\" is never jumped to\n"
       "s:2: warning: never reached: line 1 always jumps away and nothing leads here (nor to the lines after, up "
       "to line 4)\n"},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the streamed name
  // tells which one failed.
  for (const FlowCase& c : cases) EXPECT_EQ(Printed(c.script), c.findings) << c.name;
}

TEST(ScriptFlowLint, NotesAreNotWarnings) {
  std::vector<ScriptFinding> findings = LintScript("*spare\n@goto,x\n");
  // The size is asserted because the indexing below would read past the end of a shorter list.
  ASSERT_EQ(findings.size(), 2u);
  EXPECT_EQ(findings[0].severity, FindingSeverity::Note);
  EXPECT_EQ(findings[1].severity, FindingSeverity::Warning);
}

TEST(ScriptFlowLint, KeptLinesAreTheReadersLinesWithTheirSourceNumbers) {
  // The literal is split after the byte order mark because a hex escape takes in all hex digits
  // that follow, and the "a" would become part of \xBF. The text mixes CR LF with a lone CR, and
  // each ends one line.
  std::string script = "\xEF\xBB\xBF" "a\r\n: comment\r\n\r\n\tb\t\rc";
  std::vector<KeptSourceLine> kept = KeptScriptLines(script);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].number, 1);
  EXPECT_EQ(kept[0].text, "a");
  EXPECT_EQ(kept[1].number, 4);
  // Both tabs are gone, the one before the letter and the one after it.
  EXPECT_EQ(kept[1].text, "b");
  EXPECT_EQ(kept[2].number, 5);
}

}  // namespace
}  // namespace hl
