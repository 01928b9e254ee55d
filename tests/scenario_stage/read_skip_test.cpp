// Skip of read text only, on the real "ScenarioScene": pages read are remembered by paragraph and
// words across runs of the game; with the setting on, skip (the menu's, Ctrl's, a jump's) stops at the
// first page not read before and says why; auto play is untouched; the backlog marks what was read
// before this reading.
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "engine/Input.h"
#include "engine/ui/Selectable.h"
#include "home/MypageViewController.h"
#include "scenario/ScenarioViewController.h"
#include "scenario/modes/ScenarioBacklog.h"
#include "ui/LoadingManager.h"

namespace hl::test {
namespace {

constexpr int32_t kParagraph = 12;
const char* kChapter =
    "#Mika\nOne.\nTwo.\nThree.\nFour.\nFive.\nSix.\n@select,q\n@selectadd,Left,left\n"
    "@selectadd,Right,right\n@selectend\n*left\nWent left.\n@end\n*right\nWent right.\n";

class ReadSkip : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    MypageViewController::mypageData.current_story = StoryData{};
    MypageViewController::mypageData.current_story.paragraph_id = kParagraph;
    ScenarioViewController::flagDatas.clear();
    ScenarioViewController::choicesDatas.clear();
    ScenarioViewController::isDataSave = true;
    ScenarioViewController::trace = &trace;
    ScenarioViewController::sendEndReport = [](const ScenarioEndReport&) {};
    NextRun();
  }
  void TearDown() override {
    ScenarioViewController::trace = nullptr;
    ScenarioViewController::sendEndReport = nullptr;
    StageTest::TearDown();
  }
  // The game starting again on the same data folder: the read pages come from the file, and the
  // chapter is opened afresh (a replay, or the same paragraph on another visit).
  void NextRun() {
    SceneManager::RegisterScene("ReadSkipAway", [](Scene& s) { return s.CreateRoot("Away") != nullptr; });
    SceneManager::LoadScene("ReadSkipAway");
    Frames(2);
    vc = nullptr;
    reader = nullptr;
    AppManager::readPages.Load(dir + "/" + ReadPages::kFileName, AppManager::saveData.player_id);
    AppManager::saveData.currentScenarioData = CurrentScenarioData{};
  }
  void Open(const std::string& script) {
    ScenarioViewController::scriptText = script;
    SceneManager::LoadScene("ScenarioScene");
    Frames(3);
    vc = ScenarioViewController::Current();
    ASSERT_NE(vc, nullptr);
    reader = vc->Reader();
  }
  // Taps on until `text` is the page on screen.
  bool TapUntil(const std::string& text) {
    return SecondsUntil([&] {
      if (reader->currentMessage == text && reader->showingText.empty()) return true;
      if (reader->isWaitClick) vc->OnNextPageButtonClicked();
      return false;
    }, 10) >= 0;
  }
  // Runs until skip (or a jump's skip) has ended; answers the page it ended on.
  std::string SkipEnds() {
    SecondsUntil([&] { return reader->autoSpeed == 0; }, 5);
    Frames(2);
    return reader->currentMessage;
  }
  bool Shown(Node* n) const { return n && n->ActiveInHierarchy(); }
  // A picture for a look (build/screenshots).
  static void Shot(const std::string& name) {
    const std::string out = std::string(HL_BINARY_DIR) + "/screenshots";
    std::filesystem::create_directories(out);
    EXPECT_TRUE(Engine::Get().Screenshot(out + "/" + name + ".png"));
  }
  SaveData& Save() { return AppManager::saveData; }

  ScenarioViewController* vc = nullptr;
  ScenarioInterpreter* reader = nullptr;
};

// The first run reads part of the chapter; the second skips. By default skip passes every page up to
// the choice; read only, it stops at the first page the first run did not reach.
TEST_F(ReadSkip, TheSecondRunSkipsToWhereTheFirstStoppedReadingOnlyWhenAsked) {
  struct Case {
    bool readOnly;
    std::string endsAt;
    bool hint;
  };
  for (const Case& c : {Case{false, "Six.", false}, Case{true, "Four.", true}}) {
    SCOPED_TRACE(c.readOnly ? "read only" : "the default");
    TearDown();
    SetUp();
    Save().is_skip_read_only = c.readOnly;
    Open(kChapter);
    ASSERT_TRUE(TapUntil("Three."));
    NextRun();
    ASSERT_EQ(AppManager::readPages.Count(), 3u) << "the first run's pages, from the file";

    Open(kChapter);
    traceLines.clear();
    vc->OnSelectMenuSkip();
    EXPECT_EQ(SkipEnds(), c.endsAt);
    EXPECT_EQ(reader->IsChoiceBlockOpen(), !c.readOnly);
    EXPECT_EQ(Shown(vc->readSkipNotice), c.hint);
    EXPECT_EQ(Events("skip_stop").size(), c.hint ? 1u : 0u);
    EXPECT_FALSE(Save().is_scenario_skip) << "skip is over either way";
    if (!c.readOnly) continue;
    Shot("read_skip_stopped");
    // The new page waits for the player like any other.
    EXPECT_TRUE(reader->isWaitClick);
    EXPECT_FALSE(Shown(vc->autoStopButton));
    Seconds(ScenarioViewController::kSkipNoticeSeconds + 0.1f);
    EXPECT_FALSE(Shown(vc->readSkipNotice));
    // Skip again passes this page, now read, and stops at the next new one.
    vc->OnSelectMenuSkip();
    EXPECT_EQ(SkipEnds(), "Five.");
  }
}

TEST_F(ReadSkip, AnEditedOrAddedLineIsUnread) {
  Save().is_skip_read_only = true;
  Open(kChapter);
  ASSERT_TRUE(TapUntil("Six."));
  NextRun();
  // The writer changes page three's words and adds a page; page two gets a speaker.
  std::string edited = kChapter;
  edited.replace(edited.find("Three."), 6, "Three, rewritten.");
  edited.replace(edited.find("Five.\n"), 6, "Five.\nFive and a half.\n");
  edited.replace(edited.find("Two.\n"), 5, "#Ren\nTwo.\n");
  Open(edited);
  vc->OnSelectMenuSkip();
  EXPECT_EQ(SkipEnds(), "Two.") << "the same words from another speaker";
  vc->OnSelectMenuSkip();
  EXPECT_EQ(SkipEnds(), "Three, rewritten.");
  vc->OnSelectMenuSkip();
  EXPECT_EQ(SkipEnds(), "Five and a half.");
  vc->OnSelectMenuSkip();
  SkipEnds();
  EXPECT_TRUE(reader->IsChoiceBlockOpen()) << "page six is as it was";
}

TEST_F(ReadSkip, AnotherParagraphsPagesAreNotThisOnes) {
  Save().is_skip_read_only = true;
  Open(kChapter);
  ASSERT_TRUE(TapUntil("Six."));
  NextRun();
  MypageViewController::mypageData.current_story.paragraph_id = kParagraph + 1;
  Open(kChapter);
  vc->OnSelectMenuSkip();
  EXPECT_EQ(SkipEnds(), "Two.") << "page one is on screen before skip starts";
}

TEST_F(ReadSkip, HeldCtrlStopsAtTheNewPageAndWaitsToBePressedAgain) {
  Save().is_skip_read_only = true;
  Open(kChapter);
  ASSERT_TRUE(TapUntil("Two."));
  NextRun();
  Open(kChapter);
  Key(InputEvent::Type::KeyDown, hl::Key::LCtrl);
  Frames(1);
  ASSERT_EQ(reader->autoSpeed, 2);
  EXPECT_EQ(SkipEnds(), "Three.");
  Seconds(1);
  EXPECT_EQ(reader->autoSpeed, 0) << "still held: the new page is not skipped at once";
  EXPECT_EQ(reader->currentMessage, "Three.");
  Key(InputEvent::Type::KeyUp, hl::Key::LCtrl);
  Frames(2);
  Key(InputEvent::Type::KeyDown, hl::Key::LCtrl);
  Frames(1);
  EXPECT_EQ(SkipEnds(), "Four.");
  Key(InputEvent::Type::KeyUp, hl::Key::LCtrl);
  Frames(2);
}

TEST_F(ReadSkip, AJumpThatSkipsStopsTooAndTakesItsLoadingIndicatorAway) {
  Save().is_skip_read_only = true;
  Open(kChapter);
  ASSERT_TRUE(TapUntil("Three."));
  NextRun();
  Open(kChapter);
  vc->OnSelectMenuJump();
  EXPECT_EQ(SkipEnds(), "Four.");
  EXPECT_FALSE(LoadingManager::Instance()->IsShown());
  EXPECT_TRUE(Shown(vc->readSkipNotice));
}

// The skip carried over from the last scenario meets the first page new too, whether that page was
// shown before the skip started (a replay reads at once) or after (a story rebuilds its stage first).
TEST_F(ReadSkip, ASkipCarriedOverStopsAtTheFirstPageWhenItIsNew) {
  for (bool replay : {true, false}) {
    SCOPED_TRACE(replay ? "a replay" : "a story");
    TearDown();
    SetUp();
    ScenarioViewController::isDataSave = !replay;
    Save().is_skip_read_only = true;
    Save().is_scenario_skip = true;
    Open(kChapter);
    EXPECT_EQ(SkipEnds(), "One.");
    EXPECT_TRUE(Shown(vc->readSkipNotice));
    EXPECT_FALSE(Save().is_scenario_skip);
  }
  ScenarioViewController::isDataSave = true;
}

TEST_F(ReadSkip, AutoPlayReadsUnreadPagesAsBefore) {
  Save().is_skip_read_only = true;
  Open(kChapter);
  vc->OnSelectMenuAuto();
  ASSERT_GE(SecondsUntil([&] { return reader->currentMessage == "Three."; }, 10), 0);
  EXPECT_EQ(reader->autoSpeed, 1);
  EXPECT_FALSE(Shown(vc->readSkipNotice));
}

// Rows of pages read before this reading carry the mark; rows of pages new now and of choices do not.
TEST_F(ReadSkip, TheBacklogMarksPagesReadBefore) {
  Open(kChapter);
  ASSERT_TRUE(TapUntil("Three."));
  NextRun();
  Open(kChapter);
  ASSERT_TRUE(TapUntil("Six."));
  vc->OnNextPageButtonClicked();
  ASSERT_GE(SecondsUntil([&] { return reader->IsChoiceBlockOpen(); }, 2), 0);
  vc->ChoiceButtons()[0]->Click();
  ASSERT_TRUE(TapUntil("Went left."));
  vc->OnSelectMenuLog();
  Frames(4);
  Shot("read_skip_backlog");
  ScenarioBacklog* log = vc->backLog;
  ASSERT_EQ(log->EntryCount(), 8);
  const bool marked[] = {true, true, true, false, false, false, false, false};
  for (int i = 0; i < log->EntryCount(); ++i) {
    Node* row = log->RowFor(i);
    if (!row) continue;  // off screen: decided when it is shown
    SCOPED_TRACE(log->Entries()[i].message);
    Node* mark = row->FindDeep("ReadMark");
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->ActiveSelf(), marked[i]);
  }
  ASSERT_NE(log->RowFor(7), nullptr) << "the newest rows are on screen";
  ASSERT_NE(log->RowFor(2), nullptr);
}

}  // namespace
}  // namespace hl::test
