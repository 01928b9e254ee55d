// The flowchart on its real layout: chapter states and pictures, the details of a chapter and of a
// locked one, reading the chapter being read or another, the chapter highlighted on arrival, the
// first-visit help, back, the drift out of the top-left corner and the zoom limits.
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "story/ChapterButton.h"
#include "story/StoryTestSupport.h"
#include "ui/TouchScalingUI.h"

namespace hl::test {
namespace {

// Loads the flowchart scene with a canned chart and drives it as a player would, by clicking
// chapters, reading, cancelling, going back, scrolling and zooming. The chart's JSON comes from
// the two builders, and the fixture's Open() serves it, enters the scene and waits until the
// controller holds the data. Several tests set static state, such as the chapter to highlight, the
// previous scene or the current story, and those that the scene uses on arrival are set before
// Open(). Chapter moves are checked through the requests the canned server has recorded.
json Chapter(int id, const std::string& title, int openStatus, bool reading = false, bool locked = false,
             std::vector<std::string> conditions = {}) {
  json details = json::array();
  for (const auto& c : conditions) details.push_back({{"title", c}, {"is_clear", false}});
  return json{{"chapter_id", id},      {"chapter_title", title}, {"chapter_description", title + " is about..."},
              {"open_status", openStatus}, {"is_reading", reading}, {"is_lock", locked},
              {"lock_detail", {{"details", details}}}};
}

// Chapters 1 to 4 of the chart; chapter 5 of the layout is missing from the answer.
json Chart() {
  // The four chapters cover the states a button can show: read (2), open (1), open and being read,
  // and locked. Chapter 4 carries two conditions so that joining them is checked too.
  return json{{"chapters", json::array({Chapter(1, "Prologue", 2), Chapter(2, "The Fork", 1),
                                        Chapter(3, "Route A", 1, /*reading=*/true),
                                        Chapter(4, "Epilogue", 0, false, /*locked=*/true, {"Read A", "Read B"})})}};
}

// Gives the tests an opened flowchart and a way to find a chapter's button by its id. The rest of
// the setup comes from StoryTest.
class FlowchartTest : public StoryTest {
 protected:
  // The answer is set before the scene is entered, because the scene asks for the chart on its
  // own. If the controller never appears the result is null, so a caller that wants a clear
  // failure checks it first.
  FlowchartViewController* Open() {
    server.Answer("api/story/flowchart.json", Chart());
    GoTo("FlowchartScene");
    FlowchartViewController* fc = nullptr;
    // The active scene is looked up on each try, since the scene change takes frames and the first
    // tries may still see the old one.
    RunUntil([&] {
      Scene* s = SceneManager::GetActiveScene();
      for (auto& root : s->Roots())
        if (auto* c = root->GetComponentInChildren<FlowchartViewController>()) fc = c;
      // Finding the controller is not enough: the chart is an optional that stays empty until the
      // answer has been taken in.
      return fc && fc->flowchartData.has_value();
    });
    RunFrames(3);  // the pictures arrive
    return fc;
  }
  // Returns null when the layout has no button for the id. A button whose chapter is not in the
  // answer is still found, which the check of chapter 5 needs.
  static ChapterButton* ButtonOf(FlowchartViewController* fc, int id) {
    for (ChapterButton* b : fc->Buttons())
      if (b->chapterId == id) return b;
    return nullptr;
  }
};

TEST(ChapterStatus, LockWinsThenReadThenOpenElseClosed) {
  struct Case {
    int openStatus;
    bool locked;
    ChapterButton::STATUS_TYPE status;
  };
  using S = ChapterButton::STATUS_TYPE;
  // The first case is both read and locked and must come out as locked. The values 7 and -1 are
  // outside the known range and fall back to closed.
  for (const Case& c : {Case{2, true, S::locked}, Case{2, false, S::opened}, Case{1, false, S::open},
                        Case{0, false, S::close}, Case{7, false, S::close}, Case{-1, false, S::close}}) {
    FlowchartChapterData d;
    d.open_status = c.openStatus;
    d.is_lock = c.locked;
    EXPECT_EQ(ChapterButton::StatusOf(d), c.status) << c.openStatus << " " << c.locked;
  }
}

TEST_F(FlowchartTest, ButtonsShowTheirChapterStateAndAMissingChapterHidesItsButton) {
  FlowchartViewController* fc = Open();
  ASSERT_NE(fc, nullptr);
  struct Case {
    int id;
    const char* picture;
    bool bookmark;
  };
  // Chapters 2 and 3 have the same open status, yet chapter 2 gets the branch picture, so the
  // picture is not a matter of status alone. The bookmark goes with is_reading, which only chapter
  // 3 has.
  for (const Case& c : {Case{1, "flowchart_chapter_opened.png", false}, Case{2, "flowchart_chapter_branch.png", false},
                        Case{3, "flowchart_chapter_open.png", true}, Case{4, "flowchart_chapter_lock.png", false}}) {
    ChapterButton* b = ButtonOf(fc, c.id);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->node()->ActiveSelf()) << c.id;
    EXPECT_EQ(b->buttonImage->spriteName, c.picture) << c.id;
    EXPECT_TRUE(b->buttonImage->node()->ActiveSelf()) << c.id;
    EXPECT_EQ(b->bookmark->ActiveSelf(), c.bookmark) << c.id;
    EXPECT_FALSE(b->highlight->ActiveSelf());
  }
  // The button exists in the layout but has no data, so it is switched off as a whole and not just
  // left without a picture.
  EXPECT_FALSE(ButtonOf(fc, 5)->node()->ActiveSelf());
  EXPECT_FALSE(fc->chapterDetailPanel->ActiveSelf());
  EXPECT_FALSE(fc->selectCancelButton->node()->ActiveSelf());
  EXPECT_EQ(fc->titleText->text, "Flowchart");
}

TEST_F(FlowchartTest, SelectingShowsTheDetailsOrTheUnlockConditionsAndCancelForgetsIt) {
  FlowchartViewController* fc = Open();
  ButtonOf(fc, 4)->button->Click();
  EXPECT_EQ(fc->chapterDetailTitleText->text, "Epilogue");
  // For a locked chapter the titles from lock_detail, one per line, take the place of the
  // chapter's own description.
  EXPECT_EQ(fc->chapterDetailDescriptionText->text, "Read A\nRead B");
  EXPECT_FALSE(fc->readButton->node()->ActiveSelf()) << "a locked chapter cannot be read";
  EXPECT_TRUE(ButtonOf(fc, 4)->highlight->ActiveSelf());

  // Chapter 1 is chosen without cancelling chapter 4 first, so the Read button has to come back
  // and the old highlight has to go.
  ButtonOf(fc, 1)->button->Click();
  EXPECT_EQ(fc->chapterDetailDescriptionText->text, "Prologue is about...");
  EXPECT_TRUE(fc->readButton->node()->ActiveSelf());
  EXPECT_TRUE(fc->chapterDetailPanel->ActiveSelf());
  EXPECT_TRUE(fc->selectCancelButton->node()->ActiveSelf());
  int lit = 0;
  // Each active highlight adds one, so the sum also catches a button that kept its highlight from
  // the earlier selection.
  for (ChapterButton* b : fc->Buttons()) lit += b->highlight->ActiveSelf();
  EXPECT_EQ(lit, 1);
  EXPECT_GT(fc->chapterDetailLayout->RectSize().y, 0) << "the description's height follows its text";

  fc->selectCancelButton->Click();
  EXPECT_FALSE(fc->activeChapterData.has_value());
  EXPECT_FALSE(fc->chapterDetailPanel->ActiveSelf());
  for (ChapterButton* b : fc->Buttons()) EXPECT_FALSE(b->highlight->ActiveSelf());
  // The handler is called directly because the button's panel is now hidden. It has to cope with
  // an empty activeChapterData by itself.
  fc->OnReadButtonClicked();
  // A popup would need some frames to open, so checking at once would prove nothing.
  RunFrames(10);
  EXPECT_FALSE(PopupOpen(SkillMissionPopup::kName)) << "nothing selected, nothing read";
}

TEST_F(FlowchartTest, ReadingTheChapterBeingReadAsksNothingAndAnotherMovesThePlayerFirst) {
  // Both stories carry a mission with a target of 99999, so reading stops at the skill mission
  // popup and the test can look at the state before any scenario starts.
  StoryData mission = StoryRecord(3, 61, "Route A");
  mission.mission_id = 1;
  mission.skill.target_value = 99999;
  MypageViewController::mypageData.current_story = mission;
  json other = Story(1, 1, "Prologue 1", false, 1, 99999);
  server.Answer("api/story/chapter.json", EndAnswer(other));
  FlowchartViewController* fc = Open();
  // Drops the requests made while opening, so that the lists below hold only what Read causes. The
  // canned answers stay in place.
  server.Clear();

  // Chapter 3 is the one marked as being read in the chart, so the story is taken from the cached
  // current_story without asking the server.
  ButtonOf(fc, 3)->button->Click();
  fc->readButton->Click();
  ASSERT_TRUE(RunUntil([] { return PopupShown(SkillMissionPopup::kName); }));
  EXPECT_TRUE(server.RequestsTo("api/story/chapter.json").empty());
  EXPECT_EQ(ScenarioViewController::prevSceneName, "FlowchartScene");
  // With no cancel action set, cancelling only closes the popup and the player stays on the
  // flowchart, unlike the chain that starts at the end of a story.
  EXPECT_FALSE(static_cast<bool>(SkillMissionPopup::OnCancelCallback));
  PopupButton(SkillMissionPopup::kName, "CancelButton")->Click();
  // All popups must be closed before the next Read, or the second wait would be met by the first
  // popup.
  ASSERT_TRUE(RunUntil([] { return PopupManager::Instance()->PopupCount() == 0; }));

  ButtonOf(fc, 1)->button->Click();
  fc->readButton->Click();
  ASSERT_TRUE(RunUntil([] { return PopupShown(SkillMissionPopup::kName); }));
  auto moves = server.RequestsTo("api/story/chapter.json");
  ASSERT_EQ(moves.size(), 1u);
  // The chapter's id is the whole form. A further field would fail this comparison.
  EXPECT_EQ(moves[0].form, (std::vector<std::pair<std::string, std::string>>{{"chapter_id", "1"}}));
  // The story in the answer replaces the cached one, so paragraph 61 of Route A has become
  // paragraph 1 of the prologue.
  EXPECT_EQ(MypageViewController::mypageData.current_story.paragraph_id, 1);
  EXPECT_EQ(MypageViewController::mypageData.current_story.scenario_name, "Prologue 1");
}

// An answer, good or bad, frees the Read button: after a refused move the player can try again.
TEST_F(FlowchartTest, ARefusedChapterFreesTheReadButton) {
  MypageViewController::mypageData.current_story = StoryRecord(3, 61, "Route A");
  server.Refuse("api/story/chapter.json", "Not yet.");
  FlowchartViewController* fc = Open();
  server.Clear();
  ButtonOf(fc, 1)->button->Click();
  fc->readButton->Click();
  AlertView* alert = nullptr;
  // The condition also stores the first alert in the same step, so the pointer is set whenever the
  // wait succeeds.
  ASSERT_TRUE(RunUntil([&] { return !AlertView::ShownAlerts().empty() && (alert = AlertView::ShownAlerts()[0]); }));
  EXPECT_EQ(alert->messageText->text, "Not yet.");
  // The alert is answered and given a few frames to go before Read is pressed again.
  alert->OnButtonClicked("0");
  RunFrames(3);

  // Replaces the refusal for the same address, so the second try meets a good answer.
  server.Answer("api/story/chapter.json", EndAnswer(Story(1, 1, "Prologue 1", false, 1, 99999)));
  fc->readButton->Click();
  ASSERT_TRUE(RunUntil([] { return PopupShown(SkillMissionPopup::kName); })) << "Read stayed dead";
  // One request is the refused move and the other the retry. The chapter stayed selected in
  // between, as it is not clicked again.
  EXPECT_EQ(server.RequestsTo("api/story/chapter.json").size(), 2u);
}

TEST_F(FlowchartTest, AChapterAskedForOnArrivalIsSelectedAndCentred) {
  // The id is static so that it survives the scene change, and it has to be set before the scene
  // loads.
  FlowchartViewController::highlightChapterId = 3;
  FlowchartViewController* fc = Open();
  ASSERT_TRUE(fc->activeChapterData.has_value());
  EXPECT_EQ(fc->activeChapterData->chapter_id, 3);
  FlowchartData data;
  FromJson(Chart(), data);
  // Handing over the same chart again places the content anew, so the position is read straight
  // after it was worked out and no frame can move it in between.
  fc->DidGetFlowchartData(data);
  Node* view = fc->scrollRect->viewport;
  Vec2 at = ButtonOf(fc, 3)->node()->anchoredPosition;
  Vec2 content = fc->flowchartParent->anchoredPosition;
  // The content is shifted so that the button lands half a view from the left and top edges. With
  // a view of 1000 by 400 and a button at (300, -700), x is 500 - 300 = 200 and y is 700 - 200 =
  // 500.
  EXPECT_FLOAT_EQ(content.x, view->RectSize().x / 2 - at.x);
  EXPECT_FLOAT_EQ(content.y, -at.y - view->RectSize().y / 2);
  // The button's middle is the view's middle.
  Vec2 centre = ButtonOf(fc, 3)->node()->WorldRect().Center();
  Vec2 viewCentre = view->WorldRect().Center();
  EXPECT_NEAR(centre.x, viewCentre.x, 0.5);
  EXPECT_NEAR(centre.y, viewCentre.y, 0.5);
}

TEST_F(FlowchartTest, TheFirstVisitOpensTheHelpOnce) {
  AppManager::saveData.is_first_flowchart = true;
  Open();
  EXPECT_TRUE(RunUntil([] { return PopupOpen("TutorialHelp"); }));
  EXPECT_FALSE(AppManager::saveData.is_first_flowchart);
  PopupManager::Instance()->CloseAllPopup();
  RunFrames(20);
  // Leaving for another scene makes the next Open() a real second visit with a new controller, so
  // only the saved flag can hold the help back.
  GoTo("BlankScene");
  Open();
  // The help opens some frames after arrival, so its absence counts only after a fair wait.
  RunFrames(30);
  EXPECT_FALSE(PopupOpen("TutorialHelp"));
}

TEST_F(FlowchartTest, BackReturnsWhereTheFlowchartWasOpenedFromAndThenHome) {
  FlowchartViewController::prevSceneName = "AlbumScene";
  FlowchartViewController* fc = Open();
  fc->OnBackButtonClicked();
  ASSERT_TRUE(RunUntil([] { return SceneReady("AlbumScene"); }));
  // The name is used up by going back. That is why the second visit, which sets none, leads home.
  EXPECT_TRUE(FlowchartViewController::prevSceneName.empty());
  fc = Open();
  fc->OnBackButtonClicked();
  EXPECT_TRUE(RunUntil([] { return SceneReady(kHome); }));
}

TEST_F(FlowchartTest, TheChartDriftsOutOfItsTopLeftCornerAndZoomsWithinItsLimits) {
  FlowchartViewController* fc = Open();
  // A vertical position of 1 is the top, so (0.1, 0.9) lies in the upper left corner of the chart.
  fc->scrollRect->SetNormalizedPosition({0.1f, 0.9f});
  RunFrames(60);
  Vec2 p = fc->scrollRect->NormalizedPosition();
  // The two bounds enclose the place where the drift ends: it has left 0.9 and come below 0.56,
  // but has not run on past the middle.
  EXPECT_LT(p.y, 0.56f);
  EXPECT_GT(p.y, 0.5f) << "it stops once out of the corner";
  // The height is the same as before and only the horizontal position differs, which shows that
  // both have to be in the corner for the chart to move.
  fc->scrollRect->SetNormalizedPosition({0.5f, 0.9f});
  RunFrames(10);
  EXPECT_NEAR(fc->scrollRect->NormalizedPosition().y, 0.9f, 1e-3) << "elsewhere nothing moves";

  // Zooming acts on the scaling component, so it must be set up and point at the chart before
  // wheel events mean anything.
  ASSERT_TRUE(fc->scroll && fc->scroll->isInit);
  EXPECT_EQ(fc->scroll->target, fc->flowchartParent);
  PointerEvent wheel;
  wheel.scroll = {0, 1};
  // Thirty steps are more than the range needs. The surplus ones check that the scale stays at the
  // limit instead of passing it.
  for (int i = 0; i < 30; ++i) fc->scroll->OnScroll(wheel);
  EXPECT_FLOAT_EQ(fc->flowchartParent->localScale.x, FlowchartViewController::kMaxScale);
  wheel.scroll = {0, -1};
  for (int i = 0; i < 30; ++i) fc->scroll->OnScroll(wheel);
  EXPECT_FLOAT_EQ(fc->flowchartParent->localScale.x, FlowchartViewController::kMinScale);
}

}  // namespace
}  // namespace hl::test
