// The backlog view: entries in order with the colour rules, names with their tokens replaced, the
// voice offered again, the wheel that closes it past the newest entry; and the stage rebuilt from the
// save record's lines the way a resumed scenario replays them.
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "engine/ui/RecyclingList.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "scenario/modes/BacklogScrollRect.h"
#include "scenario/modes/ScenarioBacklog.h"

namespace hl::test {
namespace {

BacklogData Entry(std::string name, std::string message, bool isSelect = false, std::string voice = "") {
  BacklogData d;
  d.name = std::move(name);
  d.message = std::move(message);
  d.isSelect = isSelect;
  d.voice_filename = std::move(voice);
  return d;
}

TEST(BacklogText, ColourRules) {
  auto replace = [](const std::string& s) {
    std::string out = s;
    ReplaceAll(out, "[名前置換]", "Hana");
    ReplaceAll(out, "#名前", "Hana");
    return out;
  };
  struct Case {
    BacklogData entry;
    std::string shown;
  } cases[] = {
      {Entry("", "The wind was cold."), "The wind was cold."},
      {Entry("", "Go left", true), "<color=#7afd73>Go left</color>"},
      {Entry("Mika", "Hello, [名前置換]."), "<color=#c1d5fa>Hello, Hana.</color>"},
      {Entry("[名前置換]", "Hi."), "Hi."},
      {Entry("#名前", "Me again."), "Me again."},
      {Entry("[愛称置換]", "A nickname speaks."), "A nickname speaks."},
      {Entry("Mika", "Picked?", true), "<color=#c1d5fa>Picked?</color>"},
  };
  for (const Case& c : cases) EXPECT_EQ(ScenarioBacklog::EntryText(c.entry, replace), c.shown) << c.entry.message;
}

class BacklogTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    AddSound("mika_001", 1);
    Start("");
    std::unique_ptr<Node> made = Layout::Instantiate("Prefab/View/NovelBacklog");
    ASSERT_NE(made, nullptr);
    Node* n = stageNode->Parent()->AddChild(std::move(made));
    backlog = n->GetComponent<ScenarioBacklog>();
    ASSERT_NE(backlog, nullptr);
    backlog->replaceName = [](const std::string& s) {
      std::string out = s;
      ReplaceAll(out, "[名前置換]", "Hana");
      return out;
    };
    Frames(1);
  }
  // The row on screen for entry i (the backlog must be open).
  Node* Item(int i) const { return backlog->RowFor(i); }
  void Open() {
    backlog->Show();
    Frames(1);
  }
  static std::string Label(Node* item, const char* part) {
    return item->FindDeep(part)->GetComponentInChildren<Text>(true)->text;
  }
  ScenarioBacklog* backlog = nullptr;
};

TEST_F(BacklogTest, EntriesShowTheirNameOrNoneAndGrowWithTheirText) {
  backlog->CreateLog(Entry("", "Narration."));
  backlog->CreateLog(Entry("[名前置換]", "My own line."));
  backlog->CreateLog(Entry("Mika", std::string(400, 'x') + " a long line that wraps over several rows"));
  ASSERT_EQ(backlog->EntryCount(), 3);
  EXPECT_EQ(Item(0), nullptr);  // nothing is built while the backlog is closed
  Open();
  EXPECT_FALSE(Item(0)->FindDeep("NameBackImage")->ActiveSelf());
  EXPECT_TRUE(Item(1)->FindDeep("NameBackImage")->ActiveSelf());
  EXPECT_EQ(Label(Item(1), "NameBackImage"), "Hana");
  EXPECT_EQ(Label(Item(1), "TextBackImage"), "My own line.");
  EXPECT_GT(Item(2)->RectSize().y, Item(1)->RectSize().y + 40);
  EXPECT_GT(Item(1)->RectSize().y, Item(0)->RectSize().y);  // the name plate on top
}

TEST_F(BacklogTest, AnEntryWithAVoiceOffersItAgain) {
  backlog->CreateLog(Entry("Mika", "Listen.", false, "mika_001.ogg"));
  backlog->CreateLog(Entry("Mika", "Silent."));
  Open();
  Node* voice = Item(0)->FindDeep("VoiceButton");
  EXPECT_TRUE(voice->ActiveSelf());
  EXPECT_FALSE(Item(1)->FindDeep("VoiceButton")->ActiveSelf());
  voice->GetComponent<Button>()->Click();
  auto plays = NewRecords("play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_EQ(plays[0].clip, "mika_001");
}

TEST_F(BacklogTest, RestoringAddsTheSavedEntriesInOrder) {
  Record().backlogDatas = {Entry("", "one"), Entry("", "two", true)};
  backlog->RestoreBackLog();
  ASSERT_EQ(backlog->EntryCount(), 2);
  Open();
  EXPECT_EQ(Label(Item(0), "TextBackImage"), "one");
  EXPECT_EQ(Label(Item(1), "TextBackImage"), "<color=#7afd73>two</color>");
}

TEST_F(BacklogTest, ItOpensAtTheNewestEntryAndAWheelDownThereClosesIt) {
  for (int i = 0; i < 30; ++i) backlog->CreateLog(Entry("", "Page " + std::to_string(i)));
  backlog->Show();
  Frames(3);
  ASSERT_TRUE(backlog->IsShown());
  EXPECT_TRUE(backlog->scroll->AtEnd());
  PointerEvent up;
  up.scroll = {0, 3};
  backlog->scroll->OnScroll(up);
  EXPECT_FALSE(backlog->scroll->AtEnd());
  PointerEvent down;
  down.scroll = {0, -3};
  backlog->scroll->OnScroll(down);
  EXPECT_TRUE(backlog->IsShown());  // scrolled back down first
  backlog->scroll->OnScroll(down);
  EXPECT_FALSE(backlog->IsShown());
}

// A long chapter: only the rows on screen are nodes, and scrolling hands them to the entries that come
// into view, each showing its own entry, in order, without gaps or overlaps.
TEST_F(BacklogTest, ALongBacklogShowsTheRightRowsWhileScrolling) {
  const int count = 5000;
  for (int i = 0; i < count; ++i)
    backlog->CreateLog(i % 7 == 0 ? Entry("Mika", "Line " + std::to_string(i) + std::string(i % 3 * 90, 'w'))
                                  : Entry("", "Line " + std::to_string(i)));
  Open();
  RecyclingList* list = backlog->list;
  ASSERT_NE(list, nullptr);
  const int rowLimit = 20;
  EXPECT_LE(list->RowNodeCount(), rowLimit);
  EXPECT_TRUE(backlog->scroll->AtEnd());
  ASSERT_NE(Item(count - 1), nullptr);
  EXPECT_EQ(Label(Item(count - 1), "TextBackImage"), "Line 4999");

  auto checkShown = [&](const char* where) {
    int shown = 0;
    float lastBottom = -1e9f;
    for (int i = 0; i < count; ++i) {
      Node* row = Item(i);
      if (!row) continue;
      ++shown;
      const BacklogData& e = backlog->Entries()[static_cast<size_t>(i)];
      EXPECT_EQ(Label(row, "TextBackImage"), ScenarioBacklog::EntryText(e, backlog->replaceName)) << where << " " << i;
      EXPECT_EQ(row->FindDeep("NameBackImage")->ActiveSelf(), !e.name.empty()) << where << " " << i;
      float top = -row->anchoredPosition.y;
      EXPECT_GE(top, lastBottom - 0.01f) << where << " rows overlap at " << i;
      lastBottom = top + row->RectSize().y;
    }
    EXPECT_GT(shown, 0) << where;
  };
  checkShown("at the end");
  // Up by wheel from the end to the start, then back down; the view stays filled all the way.
  PointerEvent up;
  up.scroll = {0, 40};
  int steps = 0;
  while (backlog->content->anchoredPosition.y > 0.5f && steps++ < 5000) {
    backlog->scroll->OnScroll(up);
    Frames(1);
    if (steps % 50 == 0) checkShown("going up");
    ASSERT_LE(list->RowNodeCount(), rowLimit);
  }
  ASSERT_NE(Item(0), nullptr);
  EXPECT_EQ(Label(Item(0), "TextBackImage"), "<color=#c1d5fa>Line 0</color>");
  checkShown("at the start");
  // Closing and opening again comes back at the newest entry.
  backlog->Hide();
  backlog->CreateLog(Entry("", "After."));
  Open();
  ASSERT_NE(Item(count), nullptr);
  EXPECT_EQ(Label(Item(count), "TextBackImage"), "After.");
  EXPECT_TRUE(backlog->scroll->AtEnd());
}

TEST_F(BacklogTest, AnEntryAddedWhileOpenAtTheEndComesIntoView) {
  for (int i = 0; i < 40; ++i) backlog->CreateLog(Entry("", "Page " + std::to_string(i)));
  Open();
  backlog->CreateLog(Entry("", "Newest."));
  Frames(1);
  ASSERT_NE(Item(40), nullptr);
  EXPECT_EQ(Label(Item(40), "TextBackImage"), "Newest.");
  EXPECT_TRUE(backlog->scroll->AtEnd());
}

TEST_F(BacklogTest, TheCloseButtonHidesIt) {
  backlog->Show();
  Frames(1);
  backlog->node()->FindDeep("CloseButton")->GetComponent<Button>()->Click();
  EXPECT_FALSE(backlog->IsShown());
}

// --- the stage rebuilt from the save record ---

class RestoreTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    AddPicture("park.jpg", 32, 18);
    AddPicture("mika.png", 20, 40);
    AddPicture("smile.png", 10, 10);
    AddPicture("ren.png", 24, 40);
    AddPicture("flash.png", 8, 8);
  }
  // Replays one line as the resume does: holds until the line's pause is over.
  void Rebuild(const std::string& word, const ScriptRow& row, const std::string& line) {
    interp->restoreWait = true;
    bool timed = stage->Command(word, row, line);
    if (!timed || interp->effectWait < 0) interp->restoreWait = false;
    ASSERT_GE(SecondsUntil([&] { return !interp->restoreWait; }, 12), 0);
  }
};

TEST_F(RestoreTest, SavedLinesRebuildTheStageWithoutReadingOn) {
  Start("first page\nsecond page\n");
  ASSERT_TRUE(ReadUntilPage("first page", 1));
  Record().charaCommands = {"@ch,mika:smile,left,1,300", "@ch,ren,right,2"};
  Record().backgroundCommands = {"$park", "fadein", "500"};
  for (const std::string& line : std::vector<std::string>(Record().charaCommands))
    Rebuild("ch", SplitFields(line), line);
  Rebuild("$", Record().backgroundCommands, "$park,fadein,500");
  stage->Command("cutin", {"@cutin", "flash.png"}, "@cutin,flash.png");
  Frames(2);
  EXPECT_NE(Chara("1:mika"), nullptr);
  EXPECT_NE(Chara("1:mika")->Find("smile"), nullptr);
  EXPECT_NE(Chara("2:ren"), nullptr);
  EXPECT_EQ(LiveNames("BackgroundRoot"), (std::vector<std::string>{"park"}));
  EXPECT_EQ(Root("CutinRoot")->ChildCount(), 1);
  // The pauses of the rebuild never moved the reading on.
  EXPECT_EQ(screen.labels[0], "first page");
  EXPECT_EQ(Record().charaCommands, (std::vector<std::string>{"@ch,mika:smile,left,1,300", "@ch,ren,right,2"}));
}

}  // namespace
}  // namespace hl::test
