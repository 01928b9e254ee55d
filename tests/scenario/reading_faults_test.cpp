// Reading rules mended after writers and players tried the scenario player: pages written as
// commands while jumping, times beyond the float range, the byte-order mark, choice blocks with
// nothing visible, the reading guard's warning, and a resumed choice with its page under it.
#include <gtest/gtest.h>

#include "GoldenCases.h"
#include "ScenarioTestSupport.h"
#include "scenario/ScriptReader.h"

namespace hl::test {
namespace {

TEST(ScenarioJump, PagesWrittenAsCommandsArePassedOverLikeMessageLines) {
  ScenarioHarness h;
  h.Load("first\n@text,a page as a command\n#Mika\nsecond\n@text,another\n@set,seen,1\n@end");
  h.interp->jumpScenario = true;
  h.interp->ReadAction();
  // One read runs through to the end: nothing is shown, the flag line still runs.
  EXPECT_TRUE(h.interp->isFinish);
  EXPECT_TRUE(h.screen.backlog.empty());
  EXPECT_EQ(h.flagDatas.size(), 1u);
}

TEST(ScenarioTimes, FiniteTimesBeyondTheFloatRangeCountAsZero) {
  struct Case {
    const char* text;
    float seconds;
    bool outOfRange;
  } cases[] = {
      {"1500", 1.5f, false}, {"1e300", 0, true}, {"-1e300", 0, true}, {"1e42", 0, true},
      {"inf", 0, false},     {"nan", 0, false},  {"3e38", 3e35f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(MillisecondsToSeconds(c.text), c.seconds);
    EXPECT_EQ(IsTimeOutOfRange(c.text), c.outOfRange);
  }
  // In the read loop the wait is no wait: reading goes on to the page at once.
  ScenarioHarness h;
  h.Start("@effect,wait,1e300\nafter");
  EXPECT_LT(h.interp->effectWait, 0);
  EXPECT_EQ(h.interp->currentMessage, "after");
}

TEST(ScenarioReader, OneReaderDropsTheByteOrderMarkAndKnowsTheSourceLines) {
  std::string text = "\xEF\xBB\xBF" "first\r\n: a comment\r\n\r\n@end";
  ScriptReadResult read = ReadScriptFile(text);
  EXPECT_EQ(read.scriptData, (std::vector<std::string>{"first", "@end", "@end"}));
  EXPECT_EQ(read.sourceLines, (std::vector<int>{1, 4, 5}));
  EXPECT_FALSE(text.starts_with("\xEF\xBB\xBF"));
  EXPECT_EQ(CutScriptLines("\xEF\xBB\xBF#Mika\nhi").front().text, "#Mika");

  // The game's interpreter reads the first line as a name line, not as a page.
  ScenarioHarness h;
  h.saveData.is_text_show_at_once = true;
  h.Start("\xEF\xBB\xBF#Mika\nhello");
  EXPECT_EQ(h.interp->currentMessage, "hello");
  EXPECT_EQ(h.interp->DisplayedName(), "Mika");
}

TEST(ScenarioChoicesNothingVisible, TheScanGoesOnToTheNextBlockWithVisibleChoices) {
  ScenarioHarness h;
  h.flagDatas = {{"met", "0"}};
  h.Start("@select,q\n@if,met,1,equal\n@selectadd,Hidden,h\n@selectend\nbetween\n@select,r\n@selectadd,B,b\n"
          "@selectadd,C,c\n@selectend\n*h\nhidden branch\n*b\nB\n*c\nC\n");
  ASSERT_TRUE(h.screen.choicesShown);
  ASSERT_EQ(h.screen.choices.size(), 2u);
  // Numbered on from the first block, under its code.
  EXPECT_EQ(h.screen.choices[0].num, 2);
  EXPECT_EQ(h.screen.choices[1].message, "C");
  h.interp->OnSelectChoice(h.screen.choices[1]);
  EXPECT_EQ(h.interp->currentMessage, "C");
  ASSERT_EQ(h.saveData.currentScenarioData.choiceDatas.size(), 1u);
  EXPECT_EQ(h.saveData.currentScenarioData.choiceDatas[0].code, "q");
  EXPECT_EQ(h.saveData.currentScenarioData.choiceDatas[0].num, 3);

  // In the other vocabulary a block with no choices goes on to the next block the same way.
  ScenarioHarness other;
  other.Start("%select,q\n%cm,0\nbetween\n%select,r,B\n*%cm,1\nB\n*,cm,1\n%cm,0\n");
  ASSERT_TRUE(other.screen.choicesShown);
  EXPECT_EQ(other.screen.choices[0].label, "%cm,1");
  other.interp->OnSelectChoice(other.screen.choices[0]);
  EXPECT_EQ(other.interp->currentMessage, "B");
  EXPECT_EQ(other.saveData.currentScenarioData.choiceDatas[0].code, "q");
}

TEST(ScenarioChoicesNothingVisible, AtTheEndOfTheScriptReadingGoesOnAfterTheBlock) {
  ScenarioHarness h;
  h.Start("@select,q\n@else\n@selectadd,A,a\n@selectend\nafter the block\n*a\nA");
  EXPECT_FALSE(h.screen.choicesShown);
  EXPECT_EQ(h.interp->currentMessage, "after the block");

  // A "%select" block hidden by the server: as after a branch, the line after "%cm,0" is passed over.
  ScenarioHarness other;
  ScenarioChoicesData hidden;
  hidden.code = "q";
  hidden.choices = {{1, "", "", true}};
  other.choicesDatas = {hidden};
  other.Start("%select,q,A\n*%cm,1\nA\n*,cm,1\n%cm,0\npassed over\nafter the block");
  EXPECT_FALSE(other.screen.choicesShown);
  EXPECT_EQ(other.interp->currentMessage, "after the block");
}

TEST(ScenarioNeverStuck, TheReadingGuardNamesTheScriptLine) {
  ScenarioHarness h;
  h.saveData.is_text_show_at_once = true;
  testing::internal::CaptureStderr();
  h.Start(": a loop\nbefore\n*a\n@set,x,1\n@goto,a\n");
  h.Frames(2);
  h.Tap();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(h.interp->isFinish);
  EXPECT_NE(err.find("line 5"), std::string::npos) << err;
  EXPECT_NE(err.find("100000"), std::string::npos) << err;
}

TEST(ScenarioResume, AChoiceResumedShowsItsPageUnderTheButtons) {
  ScenarioHarness h;
  h.saveData.is_text_show_at_once = true;
  // The saved record: reading stopped after the page before the block.
  h.Load("#Mika\nWhich one?\n@select,q\n@selectadd,A,a\n@selectadd,B,b\n@selectend\n*a\nA\n*b\nB");
  h.interp->readLineCount = 2;
  h.interp->ChangeNovelMode(-1);
  h.interp->ReadAction();
  ASSERT_TRUE(h.screen.choicesShown);
  EXPECT_EQ(h.screen.shownMode, -1);  // before: no text window under the buttons
  h.interp->RestorePageUnderChoice({BacklogData{0, "Mika", "Which one?[p]", false, ""}, BacklogData{0, "", "X", true, ""}});
  EXPECT_EQ(h.screen.shownMode, 0);
  EXPECT_EQ(h.screen.labels[0], "Which one?");
  EXPECT_EQ(h.screen.names[0], "Mika");
  EXPECT_TRUE(h.screen.backlog.empty());  // shown again, not logged again

  // Lines read since the stop that cleared the window keep it as they left it.
  ScenarioHarness cleared;
  cleared.Load("Which one?\n@text,delete\n@select,q\n@selectadd,A,a\n@selectend\n*a\nA");
  cleared.interp->readLineCount = 1;
  cleared.interp->ChangeNovelMode(-1);
  cleared.interp->ReadAction();
  cleared.interp->RestorePageUnderChoice({BacklogData{0, "", "Which one?", false, ""}});
  EXPECT_EQ(cleared.screen.shownMode, -1);
}

}  // namespace
}  // namespace hl::test
