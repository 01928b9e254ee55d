// The life of a scenario on the real scenario screen against a canned server: the end report's form,
// what follows it (the free next story at once, "StoryFinish", "StoryEndingFinish", home after a
// forced story), the route help of paragraph 51, the resume of a scenario left midway, the record
// kept within a chapter, the content group first, and the album's view mode.
#include "story/StoryTestSupport.h"

#include "net/DownloadViewController.h"
#include "story/StoryEndingFinishPopup.h"
#include "ui/SoundManager.h"

namespace hl::test {
namespace {

// Plays short scripts on the scenario screen and checks what is reported, saved and opened when a
// story ends or is left. The usual path is to set the current story and the canned answers, start
// the script, read to its end and then wait for the next scene, popup or request. The story in
// progress lives in MypageViewController::mypageData.current_story and its saved record in
// AppManager::saveData.currentScenarioData, and both are checked against the server's answers. The
// script below offers two choices: the first leaves through a jump to start/route_a, the second
// reads one more page and reaches @end.
const char* kChoiceScript =
    "#Mio\nGood morning.[p]\n@set,love,3\n@select,q\n@selectadd,Walk,walk\n@selectadd,Run,run\n@selectend\n"
    "*walk\n@goto,start/route_a\n*run\nYou run.[p]\n@end\n";

using LifecycleTest = StoryTest;

TEST_F(LifecycleTest, TheReportCarriesFlagsChoiceAndGotoAndAFreeNextStoryStartsAtOnce) {
  MypageViewController::mypageData.current_story = StoryRecord(1, 1, "One");
  // The next story needs no ticket and has no mission, and this is what lets it start without
  // asking the player.
  server.Answer("api/story/end.json", EndAnswer(Story(1, 2, "Two")));
  server.Answer("api/story/start.json", ScriptAnswer("The second story begins.[p]\n@end\n"));
  StartScenario(kChoiceScript);
  // Pick 1 leads to *walk, whose jump goes to a label this script does not have. Such a start/
  // label ends the reading and is handed to the server as the goto field.
  ReadToEnd(/*pick=*/1);

  // While the scene is loaded anew there may be no screen, so Screen() is tested before the page
  // text is read.
  ASSERT_TRUE(RunUntil([&] { return Screen() && PageText() == "The second story begins."; }))
      << "the free next story loads without a popup";
  EXPECT_FALSE(PopupOpen(StoryFinishPopup::kName));
  auto reports = server.RequestsTo("api/story/end.json");
  ASSERT_EQ(reports.size(), 1u);
  const CannedRequest& r = reports[0];
  // The order of the fields is checked as well as their number, so the form has to be built as
  // flags, choice and goto.
  ASSERT_EQ(r.form.size(), 3u);
  EXPECT_EQ(r.form[0].first, "flags");
  EXPECT_EQ(r.form[1].first, "choice");
  EXPECT_EQ(r.form[2].first, "goto");
  // Values travel as strings, so the 3 set by the script is sent as "3".
  EXPECT_EQ(r.Field("flags"), R"({"flags":[{"key":"love","value":"3"}]})");
  // The code is the name given to @select, and num counts the choices from one, so "Walk" is 1.
  EXPECT_EQ(r.Field("choice"), R"({"choice":[{"code":"q","num":1}]})");
  EXPECT_EQ(r.Field("goto"), "start/route_a");
  EXPECT_EQ(server.RequestsTo("api/story/start.json").size(), 1u);
  EXPECT_EQ(MypageViewController::mypageData.current_story.paragraph_id, 2) << "the cache names the next story";

  // The second story is of the same chapter: its record starts without the first one's reading.
  const CurrentScenarioData& record = AppManager::saveData.currentScenarioData;
  EXPECT_EQ(record.storyData.paragraph_id, 2);
  EXPECT_TRUE(record.flagDatas.empty());
  EXPECT_TRUE(record.choiceDatas.empty());
  EXPECT_TRUE(record.gotoLabel.empty());
  // Only the new story's page is in the backlog. An entry left from "Good morning." would make it
  // two or more.
  ASSERT_EQ(record.backlogDatas.size(), 1u);
  EXPECT_EQ(record.backlogDatas[0].message, "The second story begins.");
}

TEST_F(LifecycleTest, WithoutAStartJumpTheReportHasNoGotoAndATicketedNextStoryShowsStoryFinish) {
  MypageViewController::mypageData.current_story = StoryRecord(1, 1, "Chapter One");
  // The only change from the free case is the ticket, so the popup here is due to it.
  server.Answer("api/story/end.json", EndAnswer(Story(1, 2, "Two", /*useTicket=*/true)));
  StartScenario(kChoiceScript);
  // Pick 2 leads to *run and on to @end without passing a start/ jump, so there is nothing to
  // report as goto.
  ReadToEnd(/*pick=*/2);

  ASSERT_TRUE(RunUntil([] { return PopupShown(StoryFinishPopup::kName); }));
  EXPECT_TRUE(PopupShowsText(StoryFinishPopup::kName, "Chapter One")) << "named after the story just read";
  auto reports = server.RequestsTo("api/story/end.json");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_FALSE(reports[0].Has("goto"));
  EXPECT_EQ(reports[0].Field("choice"), R"({"choice":[{"code":"q","num":2}]})");
  EXPECT_TRUE(server.RequestsTo("api/story/start.json").empty()) << "a ticketed story waits for the player";

  // Taps after the answer repeat the continuation, not the report.
  for (int i = 0; i < 3; ++i) {
    // The page can still be tapped behind the popup. Each tap reaches the finished scenario again
    // and must not send a second report.
    Screen()->OnNextPageButtonClicked();
    RunFrames(2);
  }
  EXPECT_EQ(server.RequestsTo("api/story/end.json").size(), 1u);

  // Home runs the cancel action: every popup closes and home loads.
  ASSERT_NE(PopupButton(StoryFinishPopup::kName, "OnCloseButtonCliked"), nullptr);
  PopupButton(StoryFinishPopup::kName, "OnCloseButtonCliked")->Click();
  EXPECT_TRUE(RunUntil([] { return SceneReady(kHome) && !PopupOpen(StoryFinishPopup::kName); }));
  // The callback is static and would outlive the popup, so a leftover could run on a later,
  // unrelated finish.
  EXPECT_FALSE(static_cast<bool>(StoryFinishPopup::OnCancelCallback)) << "run once, then forgotten";
}

TEST_F(LifecycleTest, StoryFinishOkCarriesTheCancelActionThroughTheSkillMission) {
  MypageViewController::mypageData.current_story = StoryRecord(1, 1, "One");
  MypageViewController::mypageData.player.skill = 1;
  // The next story has a ticket and a mission with target 5 against the player's skill of 1, so
  // both popups come up in turn and the second cannot be confirmed.
  json next = Story(2, 3, "Three", /*useTicket=*/true, /*missionId=*/1, /*target=*/5);
  server.Answer("api/story/end.json", EndAnswer(next));
  StartScenario("Only page.[p]\n");
  ReadToEnd();
  ASSERT_TRUE(RunUntil([] { return PopupShown(StoryFinishPopup::kName); }));

  PopupButton(StoryFinishPopup::kName, "OnOKButtonCliked")->Click();
  ASSERT_TRUE(RunUntil([] { return PopupShown(SkillMissionPopup::kName); }));
  // The action set for StoryFinishPopup has been passed on to the next popup. Without that,
  // cancelling here would leave the player on a finished scenario.
  EXPECT_TRUE(static_cast<bool>(SkillMissionPopup::OnCancelCallback));
  EXPECT_FALSE(PopupButton(SkillMissionPopup::kName, "OKButton")->IsInteractable()) << "skill 1 of 5";
  PopupButton(SkillMissionPopup::kName, "CancelButton")->Click();
  EXPECT_TRUE(RunUntil([] { return SceneReady(kHome) && PopupManager::Instance()->PopupCount() == 0; }))
      << "cancelling anywhere along the chain goes home";
}

TEST_F(LifecycleTest, TheEndOfARouteShowsStoryEndingFinishAndAForcedStoryGoesHome) {
  MypageViewController::mypageData.current_story = StoryRecord(3, 61, "Route A");
  // With isEnding set, the next story is only a blank with chapter and paragraph 0, so the ending
  // popup is shown and nothing is started.
  server.Answer("api/story/end.json", EndAnswer(Story(0, 0, ""), /*isEnding=*/true));
  StartScenario("The last page.[p]\n");
  ReadToEnd();
  ASSERT_TRUE(RunUntil([] { return PopupShown(StoryEndingFinishPopup::kName); }));
  EXPECT_TRUE(PopupShowsText(StoryEndingFinishPopup::kName, "Route A"));
  PopupButton(StoryEndingFinishPopup::kName, "OnOKButtonCliked")->Click();
  EXPECT_TRUE(RunUntil([] { return SceneReady(kHome); }));

  StoryData forced = StoryRecord(1, 1, "One");
  // The answer for this story names a free next one, which would otherwise start at once. The
  // forced flag of the story just read overrides that.
  forced.is_forced = true;
  MypageViewController::mypageData.current_story = forced;
  server.Answer("api/story/end.json", EndAnswer(Story(1, 2, "Two")));
  // Forgets the requests of the first half, so the check on start.json speaks only of the forced
  // story.
  server.Clear();
  StartScenario("A forced page.[p]\n");
  ReadToEnd();
  EXPECT_TRUE(RunUntil([] { return SceneReady(kHome); }));
  EXPECT_TRUE(server.RequestsTo("api/story/start.json").empty()) << "the free next story waits for home";
  // Going home does not lose the answer: the cached story has moved on to paragraph 2 and can be
  // started from there.
  EXPECT_EQ(MypageViewController::mypageData.current_story.paragraph_id, 2);
}

TEST_F(LifecycleTest, TheRouteHelpComesOnceAtTheFirstFinishOfParagraph51AndTheReportAfterIt) {
  MypageViewController::mypageData.current_story = StoryRecord(2, 51, "Before the route");
  server.Answer("api/story/end.json", EndAnswer(Story(2, 52, "The choice")));
  server.Answer("api/story/start.json", ScriptAnswer("Choose.[p]\n"));
  StartScenario("The night before.[p]\n");
  ReadToEnd();
  ASSERT_TRUE(RunUntil([] { return PopupShown("TutorialHelp"); }));
  // The report is sent by code that runs over frames, so an empty list proves something only after
  // some have passed.
  RunFrames(30);
  EXPECT_TRUE(server.RequestsTo("api/story/end.json").empty()) << "the report waits for the help";
  // The flag is cleared when the help is shown and not when it is closed, so the help counts as
  // seen even if the player never finishes it.
  EXPECT_FALSE(AppManager::saveData.is_first_selectRoute);

  auto* help = PopupManager::Instance()->GetPopup<TutorialHelpPopup>("TutorialHelp");
  ASSERT_NE(help, nullptr);
  while (help->currentPage < help->lastPage) help->OnNextButtonCliked();
  // The loop above has brought the help to its last page, and OK there lets the waiting report go
  // out.
  help->OnOkButtonCliked();
  ASSERT_TRUE(RunUntil([&] { return server.RequestsTo("api/story/end.json").size() == 1; }));
  EXPECT_TRUE(RunUntil([] { return Screen() && PageText() == "Choose."; }));

  // Later finishes of paragraph 51 report at once.
  MypageViewController::mypageData.current_story = StoryRecord(2, 51, "Before the route");
  // The count starts from zero again, so the single report expected below belongs to the second
  // reading.
  server.Clear();
  StartScenario("Again.[p]\n");
  ReadToEnd();
  ASSERT_TRUE(RunUntil([&] { return server.RequestsTo("api/story/end.json").size() == 1; }));
  // The story is the same as before, so only the saved flag can have kept the help away.
  EXPECT_FALSE(PopupOpen("TutorialHelp"));
}

TEST_F(LifecycleTest, AScenarioLeftMidwayResumesOnThePageAfterTheLastOneRead) {
  MypageViewController::mypageData.current_story = StoryRecord(1, 1, "One");
  // The script sets a background, a character, music and a flag before the first page, then
  // changes the flag and asks a question. A resume has to bring all of this back without replaying
  // the commands or the choice.
  const std::string script =
      "$bg_room\n@ch,mio,left,1\n@bgm,play,theme\n@set,mood,calm\nPage one.[p]\n@set,mood,happy\n@select,q\n@selectadd,Stay,stay\n@selectend\n*stay\n"
      "Page two.[p]\nPage three.[p]\nPage four.[p]\n";
  StartScenario(script);
  ASSERT_EQ(PageText(), "Page one.");
  TapPage();
  ASSERT_FALSE(Screen()->ChoiceButtons().empty());
  Screen()->ChoiceButtons()[0]->Click();
  WaitStop();
  ASSERT_EQ(PageText(), "Page two.");
  // Page three is on display when the scenario is left. It counts as read, since it is already in
  // the backlog, so the resume goes on with page four.
  TapPage();
  ASSERT_EQ(PageText(), "Page three.");

  // Leaving by the menu's home entry, and coming back to the same story.
  GoTo(kHome);
  ScenarioViewController::flagDatas.clear();  // the story start hands the server's list again
  StartScenario(script);
  EXPECT_EQ(PageText(), "Page four.") << "the page after the last one read";
  const CurrentScenarioData& record = AppManager::saveData.currentScenarioData;
  // The entries are page one, the choice "Stay", page two, page three and now page four, which
  // makes index 1 the choice and index 3 the last page before leaving.
  ASSERT_EQ(record.backlogDatas.size(), 5u) << "the four entries before leaving, and the new page";
  EXPECT_EQ(record.backlogDatas[3].message, "Page three.");
  EXPECT_EQ(record.backlogDatas[1].message, "Stay");
  EXPECT_TRUE(record.backlogDatas[1].isSelect);
  ASSERT_EQ(ScenarioViewController::flagDatas.size(), 1u) << "the saved flags replace the empty list";
  // The flag was "calm" at first and "happy" after page one. One entry with the later value shows
  // that setting a flag again replaces it.
  EXPECT_EQ(ScenarioViewController::flagDatas[0].value, "happy");
  ASSERT_EQ(record.choiceDatas.size(), 1u);
  EXPECT_EQ(Screen()->Reader()->currentChoices.has_value(), false) << "the block already answered is not asked again";
  // The stage and the music are rebuilt from the record.
  EXPECT_NE(Screen()->backgroundRoot->Find("bg_room"), nullptr);
  // The node's name joins the layer and the character, so layer 1 and "mio" from the @ch command
  // give "1:mio".
  EXPECT_NE(Screen()->charaRoot->Find("1:mio"), nullptr);
  // The script says only "theme". The extension is added on the way, and the file name is what the
  // manager keeps.
  EXPECT_EQ(SoundManager::Instance()->currentBgm, "theme.ogg");
}

TEST_F(LifecycleTest, TheRecordIsKeptWithinAChapterAndRenewedForAnother) {
  struct Case {
    int savedChapter;
    int storyChapter;
    bool kept;
  };
  // The same chapter keeps the record, another chapter renews it, and chapter 0, as in a save
  // without a story, counts as another one.
  for (const Case& c : {Case{1, 1, true}, Case{1, 2, false}, Case{0, 3, false}}) {
    CurrentScenarioData saved;
    saved.storyData = StoryRecord(c.savedChapter, 1, "Before");
    // The character and the music stand for the record's contents. The script sets neither, so
    // they can be there afterwards only if the record was kept.
    saved.charaCommands = {"@ch,mio,left,1"};
    saved.bgmName = "theme.ogg";
    AppManager::saveData.currentScenarioData = saved;
    MypageViewController::mypageData.current_story = StoryRecord(c.storyChapter, 2, "Now");
    StartScenario("A page.[p]\n");
    const CurrentScenarioData& record = AppManager::saveData.currentScenarioData;
    // The story named in the record is replaced in every case, also when the rest is kept: chapter
    // 1 paragraph 1 becomes chapter 1 paragraph 2.
    EXPECT_EQ(record.storyData.chapter_id, c.storyChapter);
    EXPECT_EQ(record.storyData.paragraph_id, 2);
    EXPECT_EQ(record.bgmName == "theme.ogg", c.kept) << c.savedChapter << " -> " << c.storyChapter;
    EXPECT_EQ(record.charaCommands.size(), c.kept ? 1u : 0u) << c.savedChapter << " -> " << c.storyChapter;
    // Leaves the scenario screen, so the next case loads it anew and decides about its own record.
    GoTo("BlankScene");
  }
}

TEST_F(LifecycleTest, AMissingContentGroupGoesToTheDownloadScreenFirst) {
  StoryData story = StoryRecord(1, 1, "One");
  // The group is not in the saved downloadedTypes, and that is what sends the scene to the
  // download screen.
  story.download_type_name = "story01";
  MypageViewController::mypageData.current_story = story;
  ScenarioViewController::scriptText = "Never read.[p]\n";
  ScenarioViewController::prevSceneName = "FlowchartScene";
  // The scene is loaded directly, because StartScenario is made for a scenario that gets as far as
  // its first page.
  NavigationManager::Instance()->LoadScene("ScenarioScene", true);
  ASSERT_TRUE(RunUntil([] { return SceneReady("DownloadScene"); }));
  EXPECT_EQ(DownloadViewController::downloadType, "story01");
  EXPECT_EQ(DownloadViewController::completeSceneName, "ScenarioScene");
  // The three names tell the download screen where to go on success, error and refusal. Success
  // leads back to the scenario, which then checks the group again.
  EXPECT_EQ(DownloadViewController::errorSceneName, "TopScene");
  EXPECT_EQ(DownloadViewController::declineSceneName, "FlowchartScene") << "declining goes back where the story was opened";
  ScenarioViewController::prevSceneName.clear();
  EXPECT_EQ(AppManager::saveData.currentScenarioData.storyData.paragraph_id, 0) << "nothing was started";

  // Once the group is there, the story reads.
  AppManager::saveData.downloadedTypes.push_back("story01");
  StartScenario("Now read.[p]\n");
  EXPECT_EQ(PageText(), "Now read.");
  // The static still names ScenarioScene and would outlive this test, so it is pointed at another
  // scene.
  DownloadViewController::completeSceneName = "MypageScene";
}

TEST_F(LifecycleTest, AnAlbumReplaySavesAndSendsNothingAndUnloadsItself) {
  MypageViewController::mypageData.current_story = StoryRecord(2, 3, "Current");
  AppManager::saveData.currentScenarioData.storyData = StoryRecord(2, 3, "Current");
  // An arbitrary count that serves as a mark: if the replay wrote to the record, it would no
  // longer be 7.
  AppManager::saveData.currentScenarioData.readLineCnt = 7;
  // Turns saving off, which is how the screen knows that it is only showing a story. It has to be
  // set before the scene is added.
  ScenarioViewController::isDataSave = false;
  int told = 0;
  ScenarioLifecycle::didFinishViewMode = [&] { ++told; };
  GoTo("AlbumScene");
  // The script sets a flag and shows a page, so there is something that a normal reading would
  // save and report.
  ScenarioViewController::scriptText = "@set,seen,true\nA replayed page.[p]\n";
  // The scene is added on top of the album instead of replacing it, so it can unload itself and
  // leave the album in place.
  NavigationManager::Instance()->AddScene("ScenarioScene");
  ASSERT_TRUE(RunUntil([] { return Screen() != nullptr && PageText() == "A replayed page."; }));
  ReadToEnd();
  ASSERT_TRUE(RunUntil([] { return SceneManager::GetSceneByName("ScenarioScene") == nullptr; }));
  // The end of the replay is announced once. A second call would tell the album twice about the
  // same reading.
  EXPECT_EQ(told, 1);
  EXPECT_TRUE(server.Requests().empty());
  EXPECT_EQ(AppManager::saveData.currentScenarioData.readLineCnt, 7) << "the reading in progress is untouched";
  EXPECT_TRUE(AppManager::saveData.currentScenarioData.backlogDatas.empty());
}

}  // namespace
}  // namespace hl::test
