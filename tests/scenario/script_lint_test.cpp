// The script checks added for faults a writer cannot see in the game: more choices than fit without
// scrolling, times too large to be times, a zoom with no value, loops with no stop, and a text window
// that shows an old page in a new scene.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "scenario/ScriptLint.h"

namespace hl {
namespace {

std::string Findings(const std::vector<ScriptFinding>& findings) {
  std::string all;
  for (const auto& f : findings) all += FormatFinding("s", f) + "\n";
  return all;
}

std::string SevenChoices() {
  std::string s = "@select,q\n";
  for (int i = 1; i <= 7; ++i) s += "@selectadd,C" + std::to_string(i) + ",a\n";
  return s + "@selectend\n*a\nend\n";
}

TEST(ScriptLintFaults, EachRuleFindsItsFaultOnItsLine) {
  struct Case {
    const char* name;
    std::string script;
    int line;
    const char* needle;
  } cases[] = {
      {"seven choices in a block", "x\n" + SevenChoices(), 2, "7 choices: more than 6"},
      {"seven choices in the other vocabulary", "%select,q,1,2,3,4,5,6,7\n%cm,0\n", 1, "7 choices"},
      {"a wait beyond the float range", "@effect,wait,1e300\n", 1, "too large for a time"},
      {"a fade beyond the float range", "$park,fadein,1e300\n", 1, "time \"1e300\" of fadein"},
      {"a zoom time beyond the float range", "$park,zoom,150,1e300\n", 1, "time \"1e300\" of zoom in ROW2"},
      {"a character fade beyond the float range", "@ch,mika,left,1,1e300\n", 1, "too large for a time"},
      {"a zoom with no value", "$park,zoom\n", 1, "zoom without a value"},
      {"a zoom with an empty value", "$park,fadein:zoom,500:\n", 1, "zoom without a value"},
      {"a zoom to nothing", "$park,zoom,0\n", 1, "zoom to 0 %"},
      {"a loop with no stop", "a\n*top\n@set,x,1\n@goto,top\n", 4, "loop with no stop: the jump back to \"*top\" on line 2"},
      {"a loop behind a test that nothing in it can change", "*top\n@if,x,1,equal\n@goto,top\nafter\n", 3,
       "sets no flag"},
      {"an old page shown again in a new scene under a choice",
       "Before the change.\n$park\n@novel_mode=1\nA page in the other window.\n@novel_mode=0\n@cutin,x.png\n"
       "%select,q,A\n*%cm,1\n%cm,0\n",
       5, "still holding the page of line 1, from before the background change on line 2"},
      {"an old page written as a command, shown during a pause",
       "@text,Before.\n$park\n@novel_mode=1\nx\n@novel_mode=0\n@effect,wait,500\nAfter.\n", 5, "page of line 1"},
  };
  for (const Case& c : cases) {
    std::vector<ScriptFinding> findings = LintScript(c.script);
    bool found = false;
    for (const auto& f : findings) found = found || (f.line == c.line && f.text.find(c.needle) != std::string::npos);
    EXPECT_TRUE(found) << c.name << "\n" << Findings(findings);
  }
}

TEST(ScriptLintFaults, GoodFormsStayQuiet) {
  const char* scripts[] = {
      // Six choices fit without scrolling.
      "@select,q\n@selectadd,1,a\n@selectadd,2,a\n@selectadd,3,a\n@selectadd,4,a\n@selectadd,5,a\n@selectadd,6,a\n"
      "@selectend\n*a\nend\n",
      "%select,q,1,2,3,4,5,6\n*%cm,1\n*%cm,2\n*%cm,3\n*%cm,4\n*%cm,5\n*%cm,6\n%cm,0\n",
      // Loops that stop, or whose test a flag inside them changes.
      "*top\nA page each time.\n@goto,top\n",
      "*top\n@effect,wait,100\n@goto,top\n",
      "*top\n@select,q\n@selectadd,Again,top\n@selectadd,Out,out\n@selectend\n*out\nbye\n",
      "@set,i,0\n*top\n@set,i,i+1\n@if,i,10,under\n@goto,top\ndone\n",
      // A forward jump is no loop.
      "@goto,later\n*later\nx\n",
      // A window cleared before the scene changes, or written again before it shows.
      "Before.\n@text,delete\n$park\n@novel_mode=1\nx\n@novel_mode=0\nAfter.\n",
      "Before.\n$park\nStill the same window.\n@novel_mode=1\nx\n@novel_mode=0\n@effect,wait,500\n",
      // Shown again and written at once, before reading stops: the old page is never seen.
      "Before.\n$park\n@novel_mode=1\nx\n@novel_mode=0\n#Mika\nA new page.\n",
      "$park,zoom,150,2000\n$park,fadein:zoom,500:100\n@effect,wait,1500\n",
  };
  for (const char* script : scripts) {
    std::vector<ScriptFinding> findings = LintScript(script);
    EXPECT_TRUE(findings.empty()) << script << "\n" << Findings(findings);
  }
}

// The demo story's attic scene: the letter choice showed the stair line from before the attic.
TEST(ScriptLintFaults, TheAtticLetterChoiceNoLongerShowsAnOldPage) {
  std::ifstream in(std::string(HL_SOURCE_DIR) + "/server/content/scripts/p002.txt", std::ios::binary);
  ASSERT_TRUE(in);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_TRUE(LintScript(text).empty()) << Findings(LintScript(text));
  // The scene as it was, without its clearing lines, is what the check was made for.
  for (const std::string& clearing : {std::string("Loudly.)\n@text,delete\n"), std::string("@novel_mode=0\n@text,delete\n")}) {
    ASSERT_NE(text.find(clearing), std::string::npos) << clearing;
    text.replace(text.find(clearing), clearing.size(), clearing.substr(0, clearing.find('\n') + 1));
  }
  EXPECT_NE(Findings(LintScript(text)).find("still holding the page of line 44"), std::string::npos)
      << Findings(LintScript(text));
}

}  // namespace
}  // namespace hl
