// The reading modes on the real "ScenarioScene": auto play and its page time, skip, jump, the stop
// button and markers, the switches carried in the save record, the ticket rule, settings, hiding the
// text window, the backlog, and the desktop keys and wheel going through the same handlers.
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "engine/Input.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "scenario/ScenarioViewController.h"
#include "scenario/modes/ScenarioBacklog.h"
#include "ui/AlertView.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"
#include "ui/PopupManager.h"

namespace hl::test {
namespace {

// Three plain pages before the choice leave a mode something to pass over. The "@end" after the
// left branch keeps it from running on into the right one.
const char* kChoiceScript =
    "One.\nTwo.\nThree.\n@select,q\n@selectadd,Left,left\n@selectadd,Right,right\n@selectend\n*left\nWent left.\n@end\n"
    "*right\nWent right.\n";

// Opens the real scene for each script and drives it through the controller's own handlers. `vc`
// and `reader` are borrowed from the loaded scene and are set anew by Open, so they are valid from
// that call until the next scene load.
class ModesTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    // The story, flags, choices and hooks are static and outlive a scene, so they are reset here,
    // or one test's choices and ticket would reach the next.
    MypageViewController::mypageData.current_story = StoryData{};
    ScenarioViewController::flagDatas.clear();
    ScenarioViewController::choicesDatas.clear();
    ScenarioViewController::isDataSave = true;
    ScenarioViewController::trace = &trace;
    ScenarioViewController::sendEndReport = [this](const ScenarioEndReport&) { ++reports; };
  }
  // `trace` points into this fixture and the report function captures `this`; both are cleared
  // before the fixture goes, so a later scene cannot call into it.
  void TearDown() override {
    ScenarioViewController::trace = nullptr;
    ScenarioViewController::sendEndReport = nullptr;
    StageTest::TearDown();
  }
  // The script text is set first, because the scene takes it from the static when it loads. Three
  // frames then let the scene come up before the controller and its reader are fetched. Anything
  // that the scene should find in the save, such as a mode switch or a resume position, must be
  // set before this call.
  ScenarioViewController& Open(const std::string& script) {
    ScenarioViewController::scriptText = script;
    SceneManager::LoadScene("ScenarioScene");
    Frames(3);
    vc = ScenarioViewController::Current();
    EXPECT_NE(vc, nullptr);
    reader = vc->Reader();
    return *vc;
  }
  // A positive step turns the wheel up, which opens the backlog, and a negative one turns it down.
  // The event is queued, so a frame is run to have it handled.
  static void Wheel(float steps) {
    InputEvent e;
    e.type = InputEvent::Type::Wheel;
    e.position = {960, 540};
    e.wheel = {0, steps};
    Engine::Get().InjectEvent(e);
    Frames(1);
  }
  // A null node counts as not shown, so an EXPECT_FALSE on it does not prove that the node exists.
  bool Shown(Node* n) const { return n && n->ActiveInHierarchy(); }
  const std::string& Message() const { return reader->currentMessage; }
  // Seconds until the page `text` is on screen, reading on by itself only.
  float UntilPage(const std::string& text, float limit = 20) {
    return SecondsUntil([&] { return Message() == text; }, limit);
  }
  // A reference to the program's one save object: writes through it before Open are what the scene
  // starts from, and reads after it see the scene's changes.
  SaveData& Save() { return AppManager::saveData; }

  ScenarioViewController* vc = nullptr;
  ScenarioInterpreter* reader = nullptr;
  int reports = 0;
};

TEST_F(ModesTest, AutoLeavesAPage3SecondsAfterItIsFullyTyped) {
  // With text shown at once there would be no typing time to tell apart from the pause that
  // follows it.
  Save().is_text_show_at_once = false;
  Open("A page that takes a while to type out.\nNext.\n");
  vc->OnSelectMenuAuto();
  EXPECT_EQ(reader->autoSpeed, 1);
  EXPECT_TRUE(Save().is_scenario_auto);
  EXPECT_FALSE(Save().is_scenario_skip);
  EXPECT_TRUE(Shown(vc->autoStopButton));
  EXPECT_TRUE(Shown(vc->autoStopImage));
  EXPECT_FALSE(Shown(vc->skipStopImage));
  EXPECT_FALSE(Shown(vc->autoIcon));  // one badge: the stop button's face names the mode
  // Typing and pause are measured separately: 39 characters at two frames each take about 1.3 s,
  // and the 3 s start after the last character, not when the page opens.
  float typed = SecondsUntil([&] { return reader->showingText.empty(); }, 5);
  ASSERT_GT(typed, 1.0f);  // 39 characters, one every other frame
  float next = UntilPage("Next.", 5);
  // Two frames of tolerance, since both ends of the interval are seen on whole frames.
  EXPECT_NEAR(next, 3.0f, 2.0f / 60);
  EXPECT_FALSE(Shown(vc->nextPageIcon));  // auto play shows no next-page icon
}

// The first picture is still there after 1.1 s and has changed by 1.35 s, so its hold ends between
// the two.
TEST_F(ModesTest, TheAutoIconHoldsItsFirstFrameThenSteps) {
  Open("A page.\n");
  vc->OnSelectMenuAuto();
  ASSERT_FALSE(vc->autoAnimeSprites.empty());
  auto first = vc->autoAnimeSprites[0];
  Seconds(1.1f);
  EXPECT_EQ(vc->autoAnimeImage->sprite, first);
  Seconds(0.25f);
  EXPECT_NE(vc->autoAnimeImage->sprite, first);
}

// Covers the change from one running mode to the other without stopping in between, then each
// entry pressed a second time, which switches its own mode off and clears its saved switch.
TEST_F(ModesTest, AutoAgainSwitchesItOffAndSkipTakesOverTheRunningRoutine) {
  Open("One.\nTwo.\nThree.\n");
  vc->OnSelectMenuAuto();
  vc->OnSelectMenuSkip();
  EXPECT_EQ(reader->autoSpeed, 2);
  EXPECT_TRUE(Shown(vc->skipStopImage));
  EXPECT_FALSE(Shown(vc->autoStopImage));
  EXPECT_FALSE(Save().is_scenario_auto);
  EXPECT_TRUE(Save().is_scenario_skip);
  // Two pages must pass within 0.2 s. If auto's 3 s wait were still running when skip takes over,
  // this would time out.
  EXPECT_LT(UntilPage("Three.", 1), 0.2f);
  vc->OnSelectMenuSkip();
  EXPECT_EQ(reader->autoSpeed, 0);
  EXPECT_FALSE(Save().is_scenario_skip);
  EXPECT_FALSE(Shown(vc->autoStopButton));
  EXPECT_FALSE(Shown(vc->autoIcon));

  vc->OnSelectMenuAuto();
  vc->OnSelectMenuAuto();
  EXPECT_EQ(reader->autoSpeed, 0);
  EXPECT_FALSE(Save().is_scenario_auto);
  // Enough frames for the short page to be typed out, after which the icon that auto play
  // suppresses has to return.
  Frames(40);
  EXPECT_TRUE(Shown(vc->nextPageIcon));  // waiting for a tap again
}

// Reaching an "@select" block ends skip and also clears both saved switches, so the next script
// opens in plain reading.
TEST_F(ModesTest, SkipStopsAtTheFirstChoiceHidesItsMarkerAndClearsTheSwitches) {
  Open(kChoiceScript);
  vc->OnSelectMenuSkip();
  ASSERT_GE(SecondsUntil([&] { return reader->IsChoiceBlockOpen(); }, 2), 0);
  EXPECT_EQ(reader->autoSpeed, 0);
  EXPECT_FALSE(Shown(vc->skipStopImage));
  EXPECT_FALSE(Shown(vc->autoStopButton));
  EXPECT_FALSE(Save().is_scenario_skip);
  EXPECT_FALSE(Save().is_scenario_auto);
}

// A "%select" block stops the running mode just as "@select" does but leaves the saved skip switch
// on, so the running state and the saved state differ here.
TEST_F(ModesTest, AChoiceOfTheOtherVocabularyStopsSkipButKeepsTheSwitches) {
  Open("One.\n%select,q,A,B\n*%cm,1\nA.\n*,cm,1\n*%cm,2\nB.\n*,cm,2\n%cm,0\n");
  vc->OnSelectMenuSkip();
  ASSERT_GE(SecondsUntil([&] { return reader->IsChoiceBlockOpen(); }, 2), 0);
  EXPECT_EQ(reader->autoSpeed, 0);
  EXPECT_TRUE(Save().is_scenario_skip);
}

// No frame runs between the jump and the checks: the reader has finished and the end report has
// gone out before the handler returns. The single traced page is the one that was on screen before
// the jump.
TEST_F(ModesTest, AJumpWithoutChoicesRunsToTheEndInOneStep) {
  Open("One.\nTwo.\nThree.\n");
  vc->OnSelectMenuJump();
  EXPECT_TRUE(reader->isFinish);
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(LoadingManager::Instance()->IsShown());  // until the report's answer takes it away
  int pages = 0;
  for (const auto& l : traceLines) pages += l.find("\"page\"") != std::string::npos;
  EXPECT_EQ(pages, 1);
}

// With a select command in the script the jump flag stays off and autoSpeed becomes 2, so the
// pages are passed frame by frame under the loading indicator. Reaching the choice has to take the
// indicator away, or it would lie over the buttons.
TEST_F(ModesTest, AJumpInAScriptWithChoicesIsASkipToTheChoice) {
  Open(kChoiceScript);
  vc->OnSelectMenuJump();
  EXPECT_FALSE(reader->jumpScenario);
  EXPECT_EQ(reader->autoSpeed, 2);
  EXPECT_TRUE(LoadingManager::Instance()->IsShown());
  ASSERT_GE(SecondsUntil([&] { return reader->IsChoiceBlockOpen(); }, 2), 0);
  EXPECT_FALSE(LoadingManager::Instance()->IsShown());
  EXPECT_EQ(reader->autoSpeed, 0);
  // At the choice a jump has nothing to pass over and changes nothing.
  vc->OnSelectMenuJump();
  EXPECT_FALSE(LoadingManager::Instance()->IsShown());
}

// An "@select" anywhere in the script, here on its last line, decides that the jump becomes a
// skip. The block met first is a "%select", so both kinds of choice must hide the indicator.
TEST_F(ModesTest, AJumpToAChoiceOfTheOtherVocabularyTakesTheLoadingIndicatorAwayToo) {
  // The select command later in the script makes the jump a skip; the first choice met is a %select.
  Open("One.\nTwo.\n%select,q,A,B\n*%cm,1\nA.\n*,cm,1\n*%cm,2\nB.\n*,cm,2\n%cm,0\nafter\n@select,later\n");
  vc->OnSelectMenuJump();
  ASSERT_GE(SecondsUntil([&] { return reader->IsChoiceBlockOpen(); }, 2), 0);
  EXPECT_FALSE(LoadingManager::Instance()->IsShown());
}

TEST_F(ModesTest, SavedSwitchesStartTheModeAndAFinishedScriptWithChoicesClearsThem) {
  Save().is_scenario_auto = true;
  Open("One.\nTwo.\n");
  EXPECT_EQ(reader->autoSpeed, 1);
  EXPECT_TRUE(Shown(vc->autoStopButton));
  ASSERT_GE(SecondsUntil([&] { return reports == 1; }, 10), 0);
  EXPECT_TRUE(Save().is_scenario_auto) << "a script without a select command keeps the mode for the next";

  TearDown();
  SetUp();
  Save().is_scenario_skip = true;
  // Nine short pages before the block keep skip running through the frames that Open itself uses;
  // with one or two pages it could have reached the choice, and stopped, before autoSpeed is
  // looked at.
  Open("1\n2\n3\n4\n5\n6\n7\n8\n9\n@select,q\n@selectadd,A,a\n@selectend\n*a\nTwo.\n");
  EXPECT_EQ(reader->autoSpeed, 2);
  ASSERT_GE(SecondsUntil([&] { return reader->IsChoiceBlockOpen(); }, 2), 0);
  vc->ChoiceButtons()[0]->Click();
  ASSERT_GE(UntilPage("Two.", 1), 0);
  for (int i = 0; i < 10 && reports == 0; ++i) {
    vc->OnNextPageButtonClicked();
    Frames(1);
  }
  EXPECT_EQ(reports, 1);
  EXPECT_FALSE(Save().is_scenario_skip);
  EXPECT_FALSE(Save().is_scenario_auto);
}

// The rule is checked at each way into skip: the switch saved from an earlier story, the menu's
// button, its handler called directly, and the Ctrl key. The ticket flag is set before opening
// because the saved switch is already dropped when the scene starts.
TEST_F(ModesTest, AStoryReadWithATicketCannotBeSkipped) {
  MypageViewController::mypageData.current_story.use_ticket = true;
  Save().is_scenario_skip = true;
  Open("One.\nTwo.\n");
  EXPECT_EQ(reader->autoSpeed, 0);
  EXPECT_FALSE(Save().is_scenario_skip);
  ASSERT_NE(vc->skipButton, nullptr);
  EXPECT_FALSE(vc->skipButton->interactable);
  vc->OnSelectMenuSkip();
  EXPECT_EQ(reader->autoSpeed, 0);
  // `Key` alone names the fixture's helper for key events here, so the key codes need the full
  // hl::Key.
  Key(InputEvent::Type::KeyDown, hl::Key::LCtrl);
  Frames(5);
  EXPECT_EQ(reader->autoSpeed, 0);
  Key(InputEvent::Type::KeyUp, hl::Key::LCtrl);
  vc->OnSelectMenuAuto();
  EXPECT_EQ(reader->autoSpeed, 1);  // auto is still offered
}

// Opening the settings pauses the mode and leaves its saved switch on, whereas the stop button is
// a decision to end it and clears both switches.
TEST_F(ModesTest, SettingsStopsTheModeButKeepsTheSwitchesAndTheStopButtonClearsThem) {
  Open("One.\nTwo.\nThree.\n");
  vc->OnSelectMenuSkip();
  vc->OnSelectMenuSetting();
  EXPECT_EQ(reader->autoSpeed, 0);
  EXPECT_TRUE(Save().is_scenario_skip);
  Frames(2);
  EXPECT_TRUE(PopupManager::Instance()->IsOpen(ScenarioViewController::kSettingPopup));
  PopupManager::Instance()->CloseAllPopup();
  // Gives the popup half a second to close before the mode is started again.
  Frames(30);

  vc->OnSelectMenuAuto();
  vc->AutoPlayStopByTapDisp();
  EXPECT_EQ(reader->autoSpeed, 0);
  EXPECT_FALSE(Save().is_scenario_auto);
  EXPECT_FALSE(Save().is_scenario_skip);
}

TEST_F(ModesTest, HidingTheTextWindowKeepsTheNextPageIconsState) {
  Open("One.\nTwo.\n");
  // The icon appears after the page has been typed out; the test needs it visible first, so that
  // it can show that hiding and showing brings it back.
  Frames(40);
  ASSERT_TRUE(Shown(vc->nextPageIcon));
  Node* window = vc->modeUIs[0];
  // Hiding takes the window, the icon and the menu button away together and swaps the hide button
  // for the show button, so a control to bring them back is left on screen.
  vc->UIShowHide(false);
  EXPECT_FALSE(Shown(window));
  EXPECT_FALSE(Shown(vc->nextPageIcon));
  EXPECT_FALSE(Shown(vc->menuButton->node()));
  EXPECT_FALSE(Shown(vc->hideUIButton));
  EXPECT_TRUE(Shown(vc->showUIButton));
  // A tap while the window is hidden brings it back rather than reading on.
  vc->OnNextPageButtonClicked();
  EXPECT_EQ(Message(), "One.");
  EXPECT_TRUE(vc->IsUIShown());
  EXPECT_TRUE(Shown(window));
  EXPECT_TRUE(Shown(vc->nextPageIcon));
  EXPECT_TRUE(Shown(vc->hideUIButton));
  EXPECT_FALSE(Shown(vc->showUIButton));
  EXPECT_TRUE(Shown(vc->menuButton->node()));
}

// Reading goes on behind the hidden window, and new pages must not bring it back. The stop button
// stays visible, so a running mode can still be ended.
TEST_F(ModesTest, PagesReadWhileTheWindowIsHiddenStayHidden) {
  Open("One.\nTwo.\nThree.\n");
  vc->UIShowHide(false);
  vc->OnSelectMenuSkip();
  EXPECT_LT(UntilPage("Three.", 1), 0.3f);
  EXPECT_FALSE(Shown(vc->modeUIs[0]));
  EXPECT_FALSE(Shown(vc->autoIcon));
  EXPECT_TRUE(Shown(vc->autoStopButton));
  vc->UIShowHide(true);
  EXPECT_TRUE(Shown(vc->skipStopImage));
  EXPECT_FALSE(Shown(vc->autoIcon));
}

// Five entries are expected: three pages, the label of the chosen button and the page after it.
// The name placeholder stands once in a text and once as a speaker, and the logged text must hold
// the player's name.
TEST_F(ModesTest, TheMenuOpensTheBacklogAndTheBacklogHoldsEveryPageAndChoice) {
  AddSound("mika_001", 1);
  MypageViewController::mypageData.player.firstname = "Hana";
  Open("#Mika\n@voice,play,mika_001\nHello, [名前置換].\n#[名前置換]\nHi.\nThe wind.\n@select,q\n@selectadd,Go,go\n@selectend\n*go\nGone.\n");
  // Taps only when the reader is waiting for one, so no tap lands while a page is still being
  // typed. The bound of 60 frames ends the loop if the choice is not reached.
  for (int i = 0; i < 60 && !reader->IsChoiceBlockOpen(); ++i) {
    if (reader->isWaitClick) vc->OnNextPageButtonClicked();
    Frames(1);
  }
  vc->ChoiceButtons()[0]->Click();
  Frames(2);
  vc->menuButton->SetIsOn(true);
  EXPECT_TRUE(Shown(vc->menuPanel));
  vc->OnSelectMenuLog();
  // Picking an entry closes the menu and also turns its toggle off; a toggle left on would need
  // two presses to open the menu again.
  EXPECT_FALSE(Shown(vc->menuPanel));
  EXPECT_FALSE(vc->menuButton->isOn);
  ASSERT_TRUE(vc->backLog->IsShown());
  Frames(3);
  ASSERT_EQ(vc->backLog->EntryCount(), 5);
  for (int i = 0; i < 5; ++i) ASSERT_NE(vc->backLog->RowFor(i), nullptr) << i;
  auto row = [&](int i) { return vc->backLog->RowFor(i); };
  auto text = [&](int i) { return row(i)->FindDeep("TextBackImage")->GetComponentInChildren<Text>(true)->text; };
  // Mika's voiced line and the chosen label are each wrapped in a colour of their own, while the
  // player's line and the pages without a speaker are logged plain.
  EXPECT_EQ(text(0), "<color=#c1d5fa>Hello, Hana.</color>");
  EXPECT_EQ(text(1), "Hi.");
  EXPECT_EQ(text(2), "The wind.");
  EXPECT_EQ(text(3), "<color=#7afd73>Go</color>");
  EXPECT_EQ(text(4), "Gone.");
  EXPECT_TRUE(Shown(row(0)->FindDeep("VoiceButton")));
  EXPECT_FALSE(Shown(row(1)->FindDeep("VoiceButton")));
}

// Space and Return turn the page, and H, Escape and A each undo on the second press what they did
// on the first.
TEST_F(ModesTest, KeysGoThroughTheSameHandlers) {
  Open("One.\nTwo.\nThree.\nFour.\n");
  Frames(2);
  Press(hl::Key::Space);
  EXPECT_EQ(Message(), "Two.");
  Frames(2);
  Press(hl::Key::Return);
  EXPECT_EQ(Message(), "Three.");

  Press(hl::Key::H);
  EXPECT_FALSE(vc->IsUIShown());
  Press(hl::Key::H);
  EXPECT_TRUE(vc->IsUIShown());

  Press(hl::Key::Escape);
  EXPECT_TRUE(Shown(vc->menuPanel));
  Press(hl::Key::Escape);
  EXPECT_FALSE(Shown(vc->menuPanel));

  Press(hl::Key::A);
  EXPECT_EQ(reader->autoSpeed, 1);
  Press(hl::Key::A);
  EXPECT_EQ(reader->autoSpeed, 0);
}

// The key sets the running mode alone: after its release the saved skip switch is off, so a held
// key does not carry over to the next script.
TEST_F(ModesTest, HoldingCtrlSkipsOnlyWhileHeld) {
  Open("One.\nTwo.\nThree.\nFour.\nFive.\nSix.\nSeven.\n");
  Key(InputEvent::Type::KeyDown, hl::Key::LCtrl);
  Frames(1);
  EXPECT_EQ(reader->autoSpeed, 2);
  EXPECT_LT(UntilPage("Four.", 1), 0.3f);
  Key(InputEvent::Type::KeyUp, hl::Key::LCtrl);
  Frames(1);
  EXPECT_EQ(reader->autoSpeed, 0);
  EXPECT_FALSE(Save().is_scenario_skip);
  // A copy, since Message() returns a reference to the reader's live text and would compare equal
  // to itself.
  const std::string stopped = Message();
  Frames(60);
  EXPECT_EQ(Message(), stopped);
}

// The second page is held by a pause of 1000 ms. The presses and the wheel step fall well inside
// it, and since none of them is stored, nothing may open or start.
TEST_F(ModesTest, KeysAndTheWheelWaitDuringATimedPause) {
  Open("One.\n@effect,wait,1000\nTwo.\nThree.\n");
  Frames(2);
  vc->OnNextPageButtonClicked();
  Frames(2);
  ASSERT_FALSE(vc->IsInputEnabled());
  Press(hl::Key::Escape);
  Press(hl::Key::A);
  Wheel(1);
  EXPECT_FALSE(Shown(vc->menuPanel));
  EXPECT_EQ(reader->autoSpeed, 0);
  EXPECT_FALSE(vc->backLog->IsShown());
}

// The backlog opens at its newest entry, so one step down is already past the end and closes it.
// While it is open it takes the keys first: Space does not turn the page behind it, and Escape
// closes the backlog without also opening the menu.
TEST_F(ModesTest, TheWheelOpensTheBacklogAndTurnedDownPastTheNewestEntryClosesIt) {
  Open("One.\nTwo.\n");
  Frames(2);
  Wheel(1);
  ASSERT_TRUE(vc->backLog->IsShown());
  Press(hl::Key::Space);  // the backlog is in front: the page stays
  EXPECT_EQ(Message(), "One.");
  Frames(2);
  Wheel(-1);
  EXPECT_FALSE(vc->backLog->IsShown());
  Wheel(1);
  Press(hl::Key::Escape);
  EXPECT_FALSE(vc->backLog->IsShown());
  EXPECT_FALSE(Shown(vc->menuPanel));
}

// The saved story equals the one being opened, so the scene resumes from the record. One line
// counts as read, so reading goes on with the second. The saved lines rebuild both characters, the
// background, the cut-in and the music, although the script itself contains none of them.
TEST_F(ModesTest, AResumedScenarioRebuildsTheStageBeforeReadingOn) {
  AddPicture("park.jpg", 64, 36);
  AddPicture("mika.png", 20, 40);
  AddPicture("smile.png", 10, 10);
  AddPicture("ren.png", 24, 40);
  AddPicture("flash.png", 8, 8);
  AddSound("theme", 30);
  StoryData story;
  story.chapter_id = 4;
  MypageViewController::mypageData.current_story = story;
  CurrentScenarioData& saved = Save().currentScenarioData;
  saved.storyData = story;
  saved.readLineCnt = 1;
  saved.charaCommands = {"@ch,mika:smile,left,1,300", "@ch,ren,right,2"};
  saved.backgroundCommands = {"$park", "fadein", "300"};
  saved.cutinCommands = {"@cutin", "flash.png"};
  saved.bgmName = "theme.ogg";
  BacklogData seen;
  seen.message = "Read before.";
  saved.backlogDatas = {seen};
  Open("Read before.\nWhere it goes on.\n");
  ASSERT_GE(UntilPage("Where it goes on.", 3), 0);
  ScenarioStage* stage = vc->stage;
  ASSERT_NE(stage->FindChara("1:mika"), nullptr);
  EXPECT_NE(stage->FindChara("1:mika")->Find("smile"), nullptr);
  EXPECT_NE(stage->FindChara("2:ren"), nullptr);
  EXPECT_EQ(vc->backgroundRoot->ChildCount(), 1);
  EXPECT_EQ(vc->backgroundRoot->Child(0)->name, "park");
  EXPECT_EQ(vc->cutinRoot->ChildCount(), 1);
  // The entry restored from the save plus the page that was just read.
  EXPECT_EQ(vc->backLog->EntryCount(), 2);
  bool themePlays = false;
  for (auto& r : NewRecords("play")) themePlays |= r.clip == "theme";
  EXPECT_TRUE(themePlays);
  // The first page shown is the one after the saved position, once the stage stands.
  int pages = 0;
  for (const auto& l : traceLines) pages += l.find("\"page\"") != std::string::npos;
  EXPECT_EQ(pages, 1);
}

TEST_F(ModesTest, TheHomeEntryLeavesForHome) {
  Open("One.\n");
  vc->menuButton->SetIsOn(true);
  vc->OnSelectMenuHome();
  EXPECT_FALSE(Shown(vc->menuPanel));
  // Leaving is a transition that takes some frames, so the test asks whether a change is under way
  // and not whether home is already there.
  EXPECT_GT(NavigationManager::Instance()->RunningChanges(), 0);
}


// ---------------------------------------------------------------------------------------------
// Faults found when players tried the screen

TEST_F(ModesTest, OneBadgeNamesTheModeThatRuns) {
  // Switches from skip straight to auto, the other way round from the takeover test, and checks
  // that the badge follows.
  Open("One.\nTwo.\nThree.\nFour.\n");
  vc->OnSelectMenuSkip();
  Frames(2);
  EXPECT_TRUE(Shown(vc->skipStopImage));
  EXPECT_FALSE(Shown(vc->autoStopImage));
  EXPECT_FALSE(Shown(vc->autoIcon));  // it said "AUTO" while skipping
  vc->OnSelectMenuAuto();
  Frames(2);
  EXPECT_TRUE(Shown(vc->autoStopImage));
  EXPECT_FALSE(Shown(vc->skipStopImage));
  EXPECT_FALSE(Shown(vc->autoIcon));  // a second badge saying the same
}

// The first opening, without a ticket, serves to record the normal colour of the label.
TEST_F(ModesTest, CtrlInATicketedStorySaysWhySkipIsOff) {
  Open("One.\n");
  ASSERT_NE(vc->skipButton, nullptr);
  auto* label = vc->skipButton->node()->Find("Label")->GetComponent<Text>();
  const Color offered = label->style.color;
  MypageViewController::mypageData.current_story.use_ticket = true;
  Open("One.\nTwo.\n");
  // Loading the scene again builds new nodes, so the label has to be looked up a second time; the
  // old pointer belongs to the scene before.
  label = vc->skipButton->node()->Find("Label")->GetComponent<Text>();
  EXPECT_LT(label->style.color.r, offered.r);  // the entry's words are dimmed with its icon
  ASSERT_NE(vc->skipNotice, nullptr);
  EXPECT_FALSE(Shown(vc->skipNotice));
  Key(InputEvent::Type::KeyDown, hl::Key::LCtrl);
  Frames(2);
  EXPECT_EQ(reader->autoSpeed, 0);
  EXPECT_TRUE(Shown(vc->skipNotice));
  Key(InputEvent::Type::KeyUp, hl::Key::LCtrl);
  // The notice goes by its own timer, not with the release of the key; 0.1 s is added so that the
  // check falls after its end.
  Seconds(ScenarioViewController::kSkipNoticeSeconds + 0.1f);
  EXPECT_FALSE(Shown(vc->skipNotice));
}

// Three presses, three levels: the alert is answered, then the popup is closed, and with nothing
// left on top the menu opens. After the first two the menu toggle must still be off, or one press
// would have done two things.
TEST_F(ModesTest, EscapeClosesTheTopmostAlertOrPopupBeforeItOpensTheMenu) {
  Open("One.\nTwo.\n");
  // Starts at -1 because 0 is a real answer, the index of the cancel button.
  int answered = -1;
  AlertView* alert = AlertView::Init();
  ASSERT_NE(alert, nullptr);
  alert->Create("Really?", AlertView::AlertType::cancelable_notice, [&](int32_t, int32_t index) { answered = index; });
  Frames(2);
  Press(hl::Key::Escape);
  EXPECT_EQ(answered, 0);  // its cancel button, "No"
  EXPECT_FALSE(vc->menuButton->isOn);

  auto* popups = PopupManager::Instance();
  ASSERT_NE(popups->OpenPopup(ScenarioViewController::kSettingPopup), nullptr);
  // Half a second for the popup to finish opening, and the same again after Escape for it to
  // finish closing.
  Seconds(0.5f);
  Press(hl::Key::Escape);
  Seconds(0.5f);
  EXPECT_FALSE(popups->IsOpen(ScenarioViewController::kSettingPopup));
  EXPECT_FALSE(vc->menuButton->isOn);

  Press(hl::Key::Escape);  // nothing on top: the menu
  EXPECT_TRUE(vc->menuButton->isOn);
}

// Novel mode 2 uses the window at index 2 of modeUIs, and the icon must lie within the height of
// that window's text panel. The second part hides the window for 800 ms and reads a page
// meanwhile.
TEST_F(ModesTest, TheNextPageIconFollowsTheTextWindow) {
  Open("@novel_mode=2\nA page in the window at the top.\n");
  ASSERT_TRUE(SecondsUntil([&] { return Shown(vc->nextPageIcon); }, 2) >= 0);
  // Placed by the top layout: anchored to the top of the screen, not left at the bottom.
  EXPECT_FLOAT_EQ(vc->nextPageIcon->anchorMin.y, 1);
  const Rect window = vc->modeUIs[2]->FindDeep("TextPanel")->WorldRect();
  const Rect icon = vc->nextPageIcon->WorldRect();
  EXPECT_GE(icon.y, window.y);
  EXPECT_LE(icon.y + icon.h, window.y + window.h);

  // Hidden with the window by "@text,delete", and back with it.
  Save().currentScenarioData = CurrentScenarioData{};  // a fresh start, not a resume of the first
  Open("First.\n@text,delete,800\nWritten while hidden.\n");
  vc->OnNextPageButtonClicked();
  // Waits until the page is fully typed and the reader wants a tap, the moment when the icon would
  // normally appear, while the window is still hidden.
  ASSERT_GE(SecondsUntil([&] { return reader->isWaitClick && reader->showingText.empty() &&
                                      Message() == "Written while hidden."; }, 2), 0);
  Frames(2);
  EXPECT_FALSE(Shown(vc->modeUIs[0]));
  EXPECT_FALSE(Shown(vc->nextPageIcon));
  // 0.9 s is longer than the 800 ms of the line, so window and icon must both be back without a
  // tap.
  Seconds(0.9f);
  EXPECT_TRUE(Shown(vc->modeUIs[0]));
  EXPECT_TRUE(Shown(vc->nextPageIcon));
}

// The mode that counts is the one in force when the line was read. The second "$park" asks for a 1
// s fade, but it is read under skip, so it must not start that fade when its picture arrives after
// the choice has ended skip.
TEST_F(ModesTest, ABackgroundReadWhileSkippingPlaysNoFadeOnceSkipHasStopped) {
  AddPicture("park.jpg", 64, 36);
  // The routine of the second line looks at the stage on a later frame (the picture of a new one
  // may come later still), when the reading has reached the choice.
  Open("$park\nOne.\n$park,fadein,1000\n@select,q\n@selectadd,A,a\n@selectadd,B,a\n@selectend\n*a\nA.\n");
  vc->OnSelectMenuSkip();
  ASSERT_GE(SecondsUntil([&] { return !vc->ChoiceButtons().empty(); }, 2), 0);
  EXPECT_EQ(reader->autoSpeed, 0);  // the choice stopped skip
  // The picture comes after skip stopped: its line was read at once, so no fade holds the choice.
  for (int f = 0; f < 30; ++f) {
    // Looked at on every frame, because a fade that began late would block input for a while and
    // could be missed by a single check at the end.
    Frames(1);
    ASSERT_TRUE(vc->IsInputEnabled()) << "frame " << f;
  }
  // A value below 0 means that no timed pause is pending.
  EXPECT_LT(reader->effectWait, 0);
  ASSERT_EQ(vc->backgroundRoot->ChildCount(), 1);
}

TEST_F(ModesTest, AResumedStageHasItsBackgroundBeforeItsCharacters) {
  AddPicture("park.jpg", 64, 36);
  AddPicture("mika.png", 20, 40);
  StoryData story;
  story.chapter_id = 4;
  MypageViewController::mypageData.current_story = story;
  CurrentScenarioData& saved = Save().currentScenarioData;
  saved.storyData = story;
  saved.readLineCnt = 0;
  saved.charaCommands = {"@ch,mika,left,1"};
  saved.backgroundCommands = {"$park"};
  ScenarioViewController::scriptText = "Where it goes on.\n";
  // The scene is loaded by hand here, since Open runs three frames without looking, and the order
  // has to hold from the first frame on.
  SceneManager::LoadScene("ScenarioScene");
  vc = nullptr;
  for (int f = 0; f < 120; ++f) {
    Frames(1);
    vc = ScenarioViewController::Current();
    // The controller and its stage nodes may not exist yet on the first frames.
    if (!vc || !vc->charaRoot) continue;
    for (auto& c : vc->charaRoot->Children()) {
      // A character that is still waiting for its picture is inactive and cannot be seen, so it
      // may exist before the background does.
      if (!c->ActiveInHierarchy()) continue;
      ASSERT_EQ(vc->backgroundRoot->ChildCount(), 1) << "a character stood over black on frame " << f;
      ASSERT_TRUE(vc->backgroundRoot->Child(0)->ActiveInHierarchy()) << "frame " << f;
    }
  }
  ASSERT_NE(vc, nullptr);
  // Without this the loop would also pass if no character had appeared at all.
  EXPECT_NE(vc->stage->FindChara("1:mika"), nullptr);
}

// Two lines count as read, the name and the page, so reading resumes right at the "@select". The
// page itself is not read again; its name and text must come from the last backlog entry, and
// showing them must not add a second entry.
TEST_F(ModesTest, AResumedChoiceShowsThePageItWasShownUnder) {
  StoryData story;
  story.chapter_id = 5;
  MypageViewController::mypageData.current_story = story;
  CurrentScenarioData& saved = Save().currentScenarioData;
  saved.storyData = story;
  saved.readLineCnt = 2;  // after the page before the block
  BacklogData page;
  page.name = "Mika";
  page.message = "Which way?";
  saved.backlogDatas = {page};
  Open("#Mika\nWhich way?\n@select,q\n@selectadd,Left,a\n@selectadd,Right,a\n@selectend\n*a\nGone.\n");
  ASSERT_FALSE(vc->ChoiceButtons().empty());
  EXPECT_TRUE(Shown(vc->modeUIs[0]));
  EXPECT_EQ(vc->modeUIs[0]->FindDeep("TextPanel")->GetComponentInChildren<Text>(true)->text, "Which way?");
  EXPECT_EQ(vc->modeUIs[0]->FindDeep("NamePanel")->GetComponentInChildren<Text>(true)->text, "Mika");
  EXPECT_EQ(vc->backLog->EntryCount(), 1);  // not logged twice
}

TEST_F(ModesTest, EveryChoiceOfALongBlockIsPressableThroughTheScreen) {
  std::string script = "@select,q\n";
  // Labels and targets are numbered alike, so the page "Picked 9." proves that the ninth button
  // led to its own branch; the "@end" after each branch keeps it from running into the next.
  for (int i = 1; i <= 9; ++i) script += "@selectadd,Choice " + std::to_string(i) + ",c" + std::to_string(i) + "\n";
  script += "@selectend\n";
  for (int i = 1; i <= 9; ++i) script += "*c" + std::to_string(i) + "\nPicked " + std::to_string(i) + ".\n@end\n";
  Open(script);
  std::vector<Button*> buttons = vc->ChoiceButtons();
  ASSERT_EQ(buttons.size(), 9u);
  // The last is below the list's view until the list is scrolled to it; then a tap at its middle
  // reaches it through the input path.
  const Rect view = vc->choicePanel->FindDeep("Viewport")->WorldRect();
  // Half a unit of slack at both edges absorbs rounding in the scrolled positions.
  auto inView = [&](Button* b) {
    const Rect r = b->node()->WorldRect();
    return r.y >= view.y - 0.5f && r.y + r.h <= view.y + view.h + 0.5f;
  };
  EXPECT_TRUE(inView(buttons[0]));
  EXPECT_FALSE(inView(buttons[8]));
  // The index counts from 0, so 8 is "Choice 9"; the saved choice checked below counts from 1.
  vc->ScrollChoiceIntoView(8);
  EXPECT_TRUE(inView(buttons[8]));
  // Read after the scroll, because scrolling moves the button and the tap has to hit its new
  // middle.
  const Rect r = buttons[8]->node()->WorldRect();
  const Vec2 p{r.x + r.w / 2, r.y + r.h / 2};
  // Both events go through the engine's input queue, so a button that is covered or clipped would
  // not receive them, unlike a direct Click().
  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerDown, p));
  Engine::Get().InjectEvent(InputEvent::Pointer(InputEvent::Type::PointerUp, p));
  Frames(2);
  EXPECT_EQ(Message(), "Picked 9.");
  ASSERT_EQ(Save().currentScenarioData.choiceDatas.size(), 1u);
  EXPECT_EQ(Save().currentScenarioData.choiceDatas[0].num, 9);
}

TEST_F(ModesTest, TwoLineChoiceLabelsFitInsideTheirButtons) {
  const std::string longer = "Tell her the projector is the most beautiful thing you have seen in this town, and mean it";
  Open("@select,q\n@selectadd," + longer + ",a\n@selectadd,Say nothing,a\n@selectend\n*a\nx\n");
  std::vector<Button*> buttons = vc->ChoiceButtons();
  ASSERT_EQ(buttons.size(), 2u);
  Text* label = buttons[0]->node()->Find("Text")->GetComponent<Text>();
  const Vec2 box = label->node()->RectSize();
  // The height the text needs when wrapped at the width of its box. It has to fit the box, and to
  // exceed one and a half font sizes, which shows that the label really wraps and that the test is
  // not passing on a single line.
  const Vec2 needed = label->PreferredSize(box.x);
  EXPECT_LE(needed.y, box.y);
  EXPECT_GT(needed.y, label->style.fontSize * 1.5f);  // it wraps onto a second line
  // The text box itself must also lie within the button, or a label that fits its box could still
  // stick out.
  const Rect inner = label->node()->WorldRect(), button = buttons[0]->node()->WorldRect();
  EXPECT_GE(inner.y, button.y);
  EXPECT_LE(inner.y + inner.h, button.y + button.h);
}

}  // namespace
}  // namespace hl::test
