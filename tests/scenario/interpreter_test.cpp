// The read loop against a fake screen: typing and its timing, taps, timed pauses, the hidden text
// window, what is saved, what is forwarded to the stage, and the cases that must never leave the
// player on a dead screen.
#include <gtest/gtest.h>

#include "GoldenCases.h"
#include "ScenarioTestSupport.h"
#include "scenario/ScenarioFlags.h"

namespace hl::test {
namespace {

// ---------------------------------------------------------------------------------------------
// Typing

TEST(ScenarioTyping, OneUnitEverySecondFrameAt60Fps) {
  // The table gives the label after each of seven frames: the first starts the page, the third
  // shows "a", and each further letter takes two frames. The last letter, the end of typing and
  // the wait for a tap all fall in the same frame.
  ScenarioHarness h;
  auto& in = h.Start("abc");
  EXPECT_TRUE(in.IsTyping());
  EXPECT_EQ(h.screen.labels[0], "");
  // The page starts in the coming frame, which does not step it yet.
  const char* expected[] = {"", "", "a", "a", "ab", "ab", "abc"};
  for (const char* label : expected) {
    h.Frames(1);
    EXPECT_EQ(h.screen.labels[0], label);
  }
  EXPECT_FALSE(in.IsTyping());
  EXPECT_TRUE(in.isWaitClick);
  // The buffer is emptied once the page is complete, so it can't be used to ask what a finished
  // page says; the label has that.
  EXPECT_TRUE(in.showingText.empty());
}

TEST(ScenarioTyping, CountsSixteenBitUnitsAndNeverShowsHalfACharacter) {
  ScenarioHarness h;
  h.Start("\xF0\x9F\x98\x80" "a");  // one character outside the basic plane, then "a": three units
  // At one unit every second frame, the units fall due in frames 3, 5 and 7. The first two are the
  // halves of the pair, so the label changes at 5 and 7 only.
  h.Frames(3);
  EXPECT_EQ(h.screen.labels[0], "");  // the first half of the pair is typed but not drawn
  h.Frames(2);
  EXPECT_EQ(h.screen.labels[0], "\xF0\x9F\x98\x80");
  h.Frames(1);
  EXPECT_TRUE(h.interp->IsTyping());
  h.Frames(1);
  EXPECT_EQ(h.screen.labels[0], "\xF0\x9F\x98\x80" "a");
  EXPECT_FALSE(h.interp->IsTyping());
}

TEST(ScenarioTyping, TypingFollowsTheFrameTime) {
  ScenarioHarness h;
  h.Start("abcd");
  // The first frame starts the page and the second draws nothing, so four frames show two letters.
  // From then on each frame adds one, however long it lasts.
  for (int i = 0; i < 4; ++i) h.interp->Update(0.05f);  // every frame longer than textSpeed
  EXPECT_EQ(h.screen.labels[0], "ab");
  h.interp->Update(0.05f);
  EXPECT_EQ(h.screen.labels[0], "abc");  // one unit a frame, never more
}

TEST(ScenarioTyping, ShowAtOnceCompletesOneFrameLater) {
  ScenarioHarness h;
  // Set before Start, which reads the first page straight away.
  h.saveData.is_text_show_at_once = true;
  h.Start("a long page");
  h.Frames(1);  // the frame it starts in
  EXPECT_EQ(h.screen.labels[0], "");
  EXPECT_FALSE(h.interp->isWaitClick);
  h.Frames(1);
  EXPECT_EQ(h.screen.labels[0], "a long page");
  EXPECT_TRUE(h.interp->isWaitClick);
}

TEST(ScenarioTyping, ATapCompletesThePageAndTheNextTapAdvances) {
  ScenarioHarness h;
  auto& in = h.Start("first page\nsecond");
  // Letters come in frames 3 and 5, so five frames leave "fi" on the label.
  h.Frames(5);
  // The tap just sets textSkip, and the next Update completes the page. That is why the label
  // still reads "fi" directly afterwards.
  h.Tap();
  EXPECT_TRUE(in.textSkip);
  EXPECT_EQ(h.screen.labels[0], "fi");
  h.Frames(1);
  EXPECT_EQ(h.screen.labels[0], "first page");
  EXPECT_TRUE(in.isWaitClick);
  // The flag must be used up with this page; left set, it would complete the next page as well.
  EXPECT_FALSE(in.textSkip);
  h.Tap();
  EXPECT_EQ(in.currentMessage, "second");
}

TEST(ScenarioTyping, SkipModeShowsThePageAtOnce) {
  ScenarioHarness h;
  // Load without Start, because the skip speed has to be in place before the first read. No frame
  // is run before the checks: in skip mode ReadAction itself shows the page.
  h.Load("skipped through");
  h.interp->autoSpeed = 2;
  h.interp->ReadAction();
  EXPECT_EQ(h.screen.labels[0], "skipped through");
  EXPECT_TRUE(h.interp->isWaitClick);
  EXPECT_FALSE(h.screen.iconShown);  // the next-page icon is not offered while skipping
}

// ---------------------------------------------------------------------------------------------
// Waiting and the next-page icon

TEST(ScenarioWaiting, TheIconShowsWhileAPageWaitsAndGoesWithIt) {
  ScenarioHarness h;
  h.saveData.is_text_show_at_once = true;
  auto& in = h.Start("one\ntwo");
  // One frame starts the page and the next completes it, which is when the icon appears.
  h.Frames(2);
  EXPECT_TRUE(h.screen.iconShown);
  EXPECT_EQ(h.screen.iconFrame, 0);
  // This is 51 frames, enough to get past the first delay and on to the second of the four icon
  // frames that FakeScreen reports.
  h.Seconds(0.5f + 0.35f);
  EXPECT_EQ(h.screen.iconFrame, 1);  // it animates after its first delay
  h.Tap();
  // The new page has started but is not complete, so the icon of the old page has to be gone in
  // this frame and return in the next.
  h.Frames(1);
  EXPECT_FALSE(h.screen.iconShown);
  EXPECT_FALSE(in.isWaitClick);
  h.Frames(1);
  EXPECT_TRUE(h.screen.iconShown);

  in.autoSpeed = 1;  // auto play hides it; stopping auto play brings it back
  // autoSpeed is written directly, so the icon is hidden by the next Update. AutoPlayStop needs no
  // frame: it shows the icon itself.
  h.Frames(1);
  EXPECT_FALSE(h.screen.iconShown);
  in.AutoPlayStop();
  EXPECT_TRUE(h.screen.iconShown);
  EXPECT_EQ(in.autoSpeed, 0);
}

TEST(ScenarioWaiting, TapsOnlyAdvanceAWaitingPage) {
  ScenarioHarness h;
  auto& in = h.Start("one\ntwo");
  in.OnNextPageButtonClicked();  // while typing: completes
  // The tap came before the page had started. The first frame starts it, and the second completes
  // it because of the tap.
  h.Frames(2);
  EXPECT_FALSE(in.IsTyping());
  // Set by hand to get a page that is complete but not waiting, the state in which a tap must not
  // read on.
  in.isWaitClick = false;
  in.OnNextPageButtonClicked();  // not waiting: nothing
  EXPECT_EQ(in.currentMessage, "one");
}

TEST(ScenarioWaiting, ATapAfterTheEndRepeatsTheFinish) {
  ScenarioHarness h;
  // "@end" finishes inside Start, without a frame. Each later tap calls the finish again, giving 1
  // + 2 = 3, and the line after "@end" stays unread.
  auto& in = h.Start("@end\nnever");
  EXPECT_EQ(h.screen.finishCount, 1);
  EXPECT_TRUE(in.isFinish);
  h.Tap();
  h.Tap();
  EXPECT_EQ(h.screen.finishCount, 3);
  EXPECT_EQ(in.currentMessage, "");
}

TEST(ScenarioWaiting, OnceTheNextStoryIsKnownATapContinues) {
  ScenarioHarness h;
  auto& in = h.Start("one\ntwo");
  // With this set, a tap goes to the finish even while a page is still being typed: it neither
  // completes "one" nor reads "two".
  in.nextStoryKnown = true;
  h.Tap();
  EXPECT_EQ(h.screen.finishCount, 1);
  EXPECT_EQ(in.currentMessage, "one");
}

// ---------------------------------------------------------------------------------------------
// Timed pauses and the hidden text window

TEST(ScenarioPause, EffectWaitBlocksInputThenReadsOnByItself) {
  ScenarioHarness h;
  auto& in = h.Start("@effect,wait,1500\nafter");
  // The script gives milliseconds and the interpreter counts in seconds.
  EXPECT_FLOAT_EQ(in.effectWait, 1.5f);
  EXPECT_FALSE(in.isWaitClick);
  h.Frames(1);
  EXPECT_FALSE(h.screen.inputEnabled);
  EXPECT_EQ(h.screen.inputDisabledCount, 1);
  // 88 frames so far, about 1.47 s, so the pause of 1.5 s is still running. The three frames below
  // bring it to 91, about 1.52 s; checking on both sides of frame 90 leaves room for float
  // rounding in the summed frame times.
  h.Frames(87);
  EXPECT_EQ(in.currentMessage, "");
  EXPECT_FALSE(h.screen.inputEnabled);
  h.Frames(3);
  EXPECT_EQ(in.currentMessage, "after");
  EXPECT_TRUE(h.screen.inputEnabled);
  // -1 means that no pause is running, as opposed to 0, a pause that is due to end.
  EXPECT_EQ(in.effectWait, -1);
  EXPECT_TRUE(in.startWait);
}

TEST(ScenarioPause, EffectsArePassedOverWhileSkippingOrJumping) {
  // Mode 0 skips and mode 1 jumps. Both pass over effects, but skipping stops at the page, while
  // jumping passes over text too.
  for (int mode = 0; mode < 2; ++mode) {
    ScenarioHarness h;
    h.Load("@effect,wait,1500\n@effect,quake\n@effect,black,500\nafter");
    if (mode == 0) h.interp->autoSpeed = 2;
    else h.interp->jumpScenario = true;
    h.interp->ReadAction();
    EXPECT_EQ(h.interp->effectWait, -1);
    EXPECT_TRUE(h.screen.stageLog.empty());
    if (mode == 0) {
      EXPECT_EQ(h.interp->currentMessage, "after");
    } else {
      EXPECT_TRUE(h.interp->isFinish);  // a jump without choices runs to the end
    }
  }
}

TEST(ScenarioPause, WaitsOfNoLengthDoNotStop) {
  ScenarioHarness h;
  // Zero, negative, unreadable and missing lengths are all passed over within the one read; no
  // frame is run before the page is checked.
  auto& in = h.Start("@effect,wait,0\n@effect,wait,-5\n@effect,wait,x\n@effect,wait\n@effect\nafter");
  EXPECT_EQ(in.currentMessage, "after");
  EXPECT_EQ(in.effectWait, -1);
}

TEST(ScenarioPause, AStageStepOfUnknownLengthHoldsReadingUntilItReports) {
  ScenarioHarness h;
  // The callback uses h.interp, which Load sets before anything is read, so it can be installed
  // before Start.
  h.screen.onStage = [&](const std::string& word, const ScriptRow&) {
    if (word != "ch") return false;
    h.interp->effectWait = 1000;  // placeholder until the picture is there
    h.interp->autoFreeze = true;
    // Answering true makes reading stop at this line; effectWait must be set by then, since its
    // running out is what starts reading again.
    return true;
  };
  auto& in = h.Start("@ch,mika,left,1,500\nhello");
  // Two seconds pass against the placeholder of 1000, so reading is held until the stage puts in
  // the real length.
  h.Seconds(2);
  EXPECT_EQ(in.currentMessage, "");
  in.effectWait = 0.5f;  // the character has arrived and fades in over 0.5 s
  // 27 frames, or 0.45 s, are short of the 0.5 s fade. The 6 further frames below make 0.55 s, and
  // reading goes on by itself and clears autoFreeze.
  h.Seconds(0.45f);
  EXPECT_EQ(in.currentMessage, "");
  h.Seconds(0.1f);
  EXPECT_EQ(in.currentMessage, "hello");
  EXPECT_FALSE(in.autoFreeze);
}

TEST(ScenarioPause, ADuringResumePauseFreesTheResumeInsteadOfReading) {
  ScenarioHarness h;
  // Load without Start, so "hello" is unread and would show up in currentMessage if the end of the
  // pause led to a read.
  auto& in = h.Load("hello");
  in.restoreWait = true;
  // 0 is a pause that ends in the next frame. With restoreWait set, its end clears that flag and
  // does not call for a read.
  in.effectWait = 0;
  h.Frames(1);
  EXPECT_FALSE(in.restoreWait);
  EXPECT_EQ(in.currentMessage, "");
}

TEST(ScenarioTextWindow, DeleteWithATimeShowsTheWindowAgainLater) {
  ScenarioHarness h;
  h.saveData.is_text_show_at_once = true;
  auto& in = h.Start("shown\n@text,delete,800\nhidden at first");
  h.Frames(2);
  EXPECT_EQ(h.screen.shownMode, 0);
  // One tap runs the delete and goes on to the next message; the hidden window does not stop
  // reading.
  h.Tap();
  EXPECT_EQ(h.screen.shownMode, -1);
  EXPECT_FLOAT_EQ(in.delTextTime, 0.8f);
  h.Frames(2);
  EXPECT_EQ(h.screen.labels[0], "hidden at first");  // written into the hidden layout
  EXPECT_EQ(h.screen.shownMode, -1);
  // With the two frames above, 44 have passed since the tap, about 0.73 s of the 0.8 s. The next 9
  // make 53, about 0.88 s, and the window is back.
  h.Seconds(0.7f);
  EXPECT_EQ(h.screen.shownMode, -1);
  h.Seconds(0.15f);
  EXPECT_EQ(h.screen.shownMode, 0);
  EXPECT_EQ(in.delTextTime, -1);
}

TEST(ScenarioTextWindow, DeleteWithoutATimeLastsUntilTheNextMessage) {
  ScenarioHarness h;
  h.Start("@novel_mode=2\none\n@text,delete\n@set,a,1\ntwo");
  EXPECT_EQ(h.screen.shownMode, 2);
  // "one" is complete after 7 frames, so the tap below advances and is not spent on completing the
  // page.
  h.Frames(10);
  EXPECT_EQ(h.screen.labels[2], "one");
  // This tap reads the delete, the flag and "two" in one go, so what can be checked afterwards is
  // the result: layout 2 is shown again because novelMode kept it.
  h.Tap();
  EXPECT_EQ(h.screen.shownMode, 2);  // hidden, then shown again by "two"
  EXPECT_EQ(h.interp->novelMode, 2);
}

TEST(ScenarioTextWindow, NovelModeSwitchesLayoutsAndIgnoresNonNumbers) {
  ScenarioHarness h;
  // The second and third lines have no usable number and leave layout 1 in place; neither falls
  // back to 0.
  auto& in = h.Start("@novel_mode=1\n@novel_mode=x\n@novel_mode=\nhello");
  EXPECT_EQ(in.novelMode, 1);
  EXPECT_EQ(h.screen.shownMode, 1);
  // Five letters need 11 frames, so 20 are more than enough.
  h.Frames(20);
  EXPECT_EQ(h.screen.labels[1], "hello");
  in.ChangeNovelMode(-1);
  EXPECT_EQ(in.novelMode, 1);  // -1 hides all without forgetting the layout
  EXPECT_EQ(h.screen.shownMode, -1);
}

// ---------------------------------------------------------------------------------------------
// Never a dead screen

TEST(ScenarioNeverStuck, APageOnALayoutWithoutTextPanelStillWaitsForATap) {
  ScenarioHarness h;
  h.saveData.is_text_show_at_once = true;
  // Layout 1 exists but has no text panel, so a page on it cannot be typed and no typing would
  // ever complete to start the wait.
  h.screen.withoutTextPanel = {1};
  auto& in = h.Start("first\n@novel_mode=1\nunseen\n@novel_mode=0\nlast");
  h.Frames(2);
  ASSERT_TRUE(h.screen.iconShown);
  h.Tap();  // the icon of the first page is still up when the unseen page stops reading
  EXPECT_EQ(in.readLineCount, 3);
  EXPECT_TRUE(in.isWaitClick);
  h.Tap();
  h.Frames(2);
  EXPECT_EQ(h.screen.labels[0], "last");
  EXPECT_TRUE(h.Play());
  // The page that could not be shown is missing from the trace too.
  EXPECT_EQ(Joined(h.trace), Joined({Page("", "first"), Page("", "last"), End()}));
}

TEST(ScenarioNeverStuck, AScriptThatJumpsForeverFinishes) {
  ScenarioHarness h;
  // The loop has no page or pause to stop at, so it runs inside the single read that Start makes.
  // The read must give up by itself and finish, or Start would not return.
  h.Start("*a\n@goto,a");
  EXPECT_TRUE(h.interp->isFinish);
}

TEST(ScenarioNeverStuck, LongLoopsWithoutAStopRunWithoutNesting) {
  ScenarioHarness h;
  // A false "@if" passes over the next line. While i is under 50000 the "@goto" runs; at 50000 it
  // is passed over and "done" is read. All 50000 rounds happen in one read, so a call nested for
  // each line would use up the stack, and the guard against endless jumps must not take this loop
  // for one.
  h.Start("@set,i,0\n*a\n@set,i,i+1\n@if,i,50000,under\n@goto,a\ndone");
  EXPECT_EQ(h.interp->currentMessage, "done");
  EXPECT_EQ(FindFlag(h.flagDatas, "i")->value, "50000");
}

// ---------------------------------------------------------------------------------------------
// Choices on the screen

TEST(ScenarioChoicesOnScreen, TheBlockWaitsForItsChoiceAndTapsDoNothing) {
  ScenarioHarness h;
  h.saveData.is_text_show_at_once = true;
  auto& in = h.Start("hello\n@select,q\n@selectadd,A,a\n@selectadd,B,b\n@selectend\n*a\nA\n@end\n*b\nB");
  h.Frames(2);
  h.Tap();
  h.Frames(1);
  // Stops the test here if there are no buttons, since the second one is indexed below.
  ASSERT_TRUE(h.screen.choicesShown);
  EXPECT_EQ(h.screen.choiceLayoutCounts, std::vector<int>{2});
  EXPECT_EQ(in.readLineCount, 1);  // a block does not move the read position
  // The saved position still points at the "@select" line, index 1, and not behind the block.
  EXPECT_EQ(h.saveData.currentScenarioData.readLineCnt, 1);
  EXPECT_FALSE(in.isWaitClick);
  EXPECT_FALSE(h.screen.iconShown);
  // Neither a direct read nor a tap may get past an open block; a choice is the way on.
  in.ReadAction();
  in.OnNextPageButtonClicked();
  EXPECT_TRUE(h.screen.choicesShown);

  // A copy, not a reference: the pick hides the choices, and FakeScreen then clears the list this
  // entry came from.
  ScenarioChoiceData b = h.screen.choices[1];
  in.OnSelectChoice(b);
  in.OnSelectChoice(b);  // a second press finds no block
  EXPECT_FALSE(h.screen.choicesShown);
  EXPECT_EQ(in.currentMessage, "B");
  // The second press must not add another record or read on again.
  ASSERT_EQ(h.saveData.currentScenarioData.choiceDatas.size(), 1u);
  ASSERT_EQ(h.screen.backlog.size(), 3u);  // the page, the choice, the page after it
  EXPECT_EQ(h.screen.backlog[1].message, "B");
  EXPECT_TRUE(h.screen.backlog[1].isSelect);
  EXPECT_EQ(h.screen.backlog[1].name, "");
}

TEST(ScenarioChoicesOnScreen, SixButtonsUseTheLayoutForSix) {
  ScenarioHarness h;
  std::string script = "@select,q\n";
  for (int i = 1; i <= 6; ++i) script += "@selectadd,C" + std::to_string(i) + ",l" + std::to_string(i) + "\n";
  // Of the six labels just l6 exists in the script, so the sixth button is the one that leads to a
  // page.
  script += "@selectend\n*l6\nsix";
  h.Start(script);
  EXPECT_EQ(h.screen.choiceLayoutCounts, std::vector<int>{6});
  EXPECT_TRUE(h.Play({6}));
  EXPECT_EQ(h.saveData.currentScenarioData.choiceDatas[0].num, 6);
}

TEST(ScenarioChoicesOnScreen, BlocksStopTheModesAsTheirVocabularySays) {
  for (bool other : {false, true}) {
    SCOPED_TRACE(other ? "%select" : "@select");
    ScenarioHarness h;
    h.saveData.is_scenario_auto = true;
    h.saveData.is_scenario_skip = true;
    // Each script opens with its block, so the modes set below are still on when the block is
    // reached.
    h.Load(other ? "%select,q,A\n*%cm,1\nA\n*,cm,\n%cm,0\n-" : "@select,q\n@selectadd,A,a\n@selectend\n*a\nA");
    h.interp->autoSpeed = 2;
    // Skip and jump are both on, to show that one block ends the two of them within the same read.
    h.interp->jumpScenario = true;
    h.interp->ReadAction();
    EXPECT_TRUE(h.screen.choicesShown);
    EXPECT_EQ(h.interp->autoSpeed, 0);
    EXPECT_FALSE(h.interp->jumpScenario);
    // The number of calls is left open, as two modes are stopped here; hiding the loading
    // indicator must happen exactly once.
    EXPECT_GE(h.screen.autoStops, 1);
    EXPECT_EQ(h.screen.loadingHides, 1);
    // The main vocabulary clears the saved switches; the other leaves them.
    EXPECT_EQ(h.saveData.is_scenario_auto, other);
    EXPECT_EQ(h.saveData.is_scenario_skip, other);
  }
}

TEST(ScenarioChoicesOnScreen, FinishingAScriptWithASelectionClearsTheSavedModes) {
  for (bool selection : {false, true}) {
    ScenarioHarness h;
    h.saveData.is_scenario_auto = true;
    // "@end" comes first, so the selection line is not reached. Its presence in the script is
    // enough to clear the saved switch, and "%select" does not count for this.
    h.Start(selection ? "@end\n@select,q" : "@end\n%select,q,A");
    EXPECT_TRUE(h.interp->isFinish);
    EXPECT_EQ(h.saveData.is_scenario_auto, !selection);
  }
}

// ---------------------------------------------------------------------------------------------
// What is saved

TEST(ScenarioSaving, PositionBacklogFlagsChoicesAndGotoLabel) {
  ScenarioHarness h;
  h.saveData.is_text_show_at_once = true;
  auto& in = h.Start(
      "#[名前置換]\n@voice,play,v1:3\n[名前置換] says hi[r]there[p]\n@set,a,1\n$park,fadein,500\nnarration\n"
      "@select,q\n@selectadd,Go,start/next\n@selectend");
  // A reference, so the checks further down see each later save without fetching the record again.
  auto& rec = h.saveData.currentScenarioData;
  EXPECT_EQ(rec.readLineCnt, 3);
  ASSERT_EQ(rec.backlogDatas.size(), 1u);
  EXPECT_EQ(rec.backlogDatas[0].name, "[名前置換]");
  // The backlog keeps the name placeholder as written, while the name field and the typed text get
  // "Hana" in its place. "[r]" becomes a line break, and "[p]" leaves nothing in the message.
  EXPECT_EQ(rec.backlogDatas[0].message, "[名前置換] says hi\nthere");
  EXPECT_EQ(h.screen.names[0], "Hana");
  EXPECT_EQ(in.showingText, "Hana says hi\nthere");

  h.Frames(2);
  h.Tap();
  EXPECT_EQ(rec.flagDatas.size(), 1u);
  // The background line is kept split into its fields, with the "$" still on the first.
  EXPECT_EQ(rec.backgroundCommands, (std::vector<std::string>{"$park", "fadein", "500"}));
  EXPECT_EQ(rec.readLineCnt, 6);
  EXPECT_EQ(rec.backlogDatas.back().message, "narration");
  EXPECT_EQ(rec.backlogDatas.back().voice_filename, "");  // a page without its own voice line

  h.Frames(2);
  h.Tap();
  in.OnSelectChoice(h.screen.choices[0]);
  EXPECT_EQ(rec.choiceDatas.size(), 1u);
  // "start/next" is not a label in this script. The pick stores it as the place to go to and
  // finishes the scenario.
  EXPECT_EQ(rec.gotoLabel, "start/next");
  EXPECT_TRUE(in.isFinish);
  // The four are the first page, "narration", the read that opened the block, and the pick.
  EXPECT_EQ(h.saves, 4);  // one write for each read and for the choice, holding everything it changed
}

TEST(ScenarioSaving, ViewModeSavesNothing) {
  ScenarioHarness h;
  // Set before Start, because Load copies the value into the interpreter's context; changing it
  // later has no effect.
  h.isDataSave = false;
  h.Start("#Mika\nhello\n@set,a,1\n$park\n@select,q\n@selectadd,A,start/x\n@selectend");
  h.Play();
  EXPECT_EQ(h.saves, 0);
  auto& rec = h.saveData.currentScenarioData;
  EXPECT_EQ(rec.readLineCnt, 0);
  EXPECT_TRUE(rec.backlogDatas.empty());
  EXPECT_TRUE(rec.flagDatas.empty());
  EXPECT_TRUE(rec.choiceDatas.empty());
  EXPECT_TRUE(rec.backgroundCommands.empty());
  EXPECT_TRUE(rec.gotoLabel.empty());
  EXPECT_EQ(h.flagDatas.size(), 1u);  // the live flags still change
  EXPECT_EQ(h.screen.backlog.size(), 2u);  // and the backlog view still fills
}

// ---------------------------------------------------------------------------------------------
// Stage and media lines reach the stage by their word

TEST(ScenarioStageForwarding, WhichLinesReachTheStageInEachMode) {
  struct Case {
    const char* line;
    const char* manual;  // forwarded word, "" for none
    const char* skip;
    const char* jump;
  } cases[] = {
      {"@ch,mika:smile,left,2", "ch", "ch", "ch"},
      {"@ch,delete,mika,2", "ch", "ch", "ch"},
      {"@removeImage,500", "removeImage", "removeImage", "removeImage"},
      {"@cutin,flash.png", "cutin", "cutin", "cutin"},
      {"@00cutin,delete", "00cutin", "00cutin", "00cutin"},
      {"@bgm,play,theme", "bgm", "bgm", "bgm"},
      {"@se,wait,bell,500", "se", "se", "se"},
      {"@voice,play,mika_001:3", "voice", "voice", "voice"},
      {"@effect,quake,large", "effect", "", ""},
      {"@effect,black,1000", "effect", "", ""},
      {"@effect,wait,1000", "", "", ""},
      {"@effect,sparkle", "", "", ""},
      {"$park,fadein:zoom,500:150,0:2000", "$", "$", "$"},
      {"@CH,mika", "", "", ""},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    const char* expected[] = {c.manual, c.skip, c.jump};
    // Modes 0, 1 and 2 are manual, skip and jump, in the order of the expected words. A new
    // harness each time keeps one mode's log and position out of the next.
    for (int mode = 0; mode < 3; ++mode) {
      ScenarioHarness h;
      h.Load(c.line);
      if (mode == 1) h.interp->autoSpeed = 2;
      if (mode == 2) h.interp->jumpScenario = true;
      h.interp->ReadAction();
      // The log entry is the word, a bar, then the fields, so the word is what stands before the
      // bar. For "$park" the word is just "$".
      std::string got = h.screen.stageLog.empty() ? "" : h.screen.stageLog[0].substr(0, h.screen.stageLog[0].find('|'));
      EXPECT_EQ(got, expected[mode]) << "mode " << mode;
      if (!h.screen.stageLog.empty()) {
        // The fields joined by commas must give back the script line exactly: the stage gets the
        // whole row, including the first field with its "@" or "$".
        EXPECT_EQ(h.screen.stageLog[0].substr(got.size() + 1), c.line);
      }
    }
  }
}

TEST(ScenarioStageForwarding, AStageLineThatAsksToStopStopsAtTheNextLine) {
  // Each round lets one of the four lines stop reading; the callback answers false for the other
  // three, which therefore must not hold up the read.
  for (const char* word : {"ch", "removeImage", "effect", "$"}) {
    SCOPED_TRACE(word);
    ScenarioHarness h;
    h.screen.onStage = [&](const std::string& w, const ScriptRow&) {
      if (w != word) return false;
      h.interp->effectWait = 0.3f;
      return true;
    };
    auto& in = h.Start("@ch,mika\n@removeImage,300\n@effect,black,300\n$park,fadein,300\nhello");
    EXPECT_EQ(in.currentMessage, "");
    EXPECT_GT(in.readLineCount, 0);
    // 21 frames, or 0.35 s, cover the one pause of 0.3 s. A second pause among the remaining lines
    // would keep "hello" from being reached.
    h.Seconds(0.35f);
    EXPECT_EQ(in.currentMessage, "hello");
  }
}

TEST(ScenarioStageForwarding, JumpingPassesOverTextAndNamesButNotFlags) {
  ScenarioHarness h;
  h.Load("#Mika\nhello\n@set,a,1\n@bgm,play,x\nbye");
  h.interp->jumpScenario = true;
  h.interp->ReadAction();
  // There is no choice block to stop the jump, so one read runs to the end. The flag and the music
  // line still take effect on the way, while the two pages leave nothing in the backlog.
  EXPECT_TRUE(h.interp->isFinish);
  EXPECT_TRUE(h.screen.backlog.empty());
  EXPECT_EQ(h.flagDatas.size(), 1u);
  EXPECT_EQ(h.screen.stageLog.size(), 1u);
  EXPECT_EQ(h.saveData.is_scenario_auto, false);
}

}  // namespace
}  // namespace hl::test
