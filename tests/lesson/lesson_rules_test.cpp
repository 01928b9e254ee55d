// The lesson's arithmetic: garbage due over time, the kind a roll picks, the gauges, the lock and the
// status label.
#include <gtest/gtest.h>

#include "lesson/LessonFeverButton.h"
#include "lesson/LessonRules.h"

namespace hl {
namespace {

TEST(LessonRules, GarbageDue) {
  struct Case {
    double elapsed;
    int32_t sec, max, lying;
    bool fever;
    int due;
  };
  const Case cases[] = {
      {1.9e9, 600, 8, 0, false, 8},  // first visit: the clock was never set, the stage fills
      {1800, 600, 5, 4, false, 1},   // 3 intervals, room for 1
      {1799, 600, 8, 2, false, 2},   // whole intervals only
      {599.9, 600, 8, 0, false, 0},
      {600, 600, 8, 8, false, 0},    // full
      {600, 600, 8, 9, false, 0},    // more than full (a lowered limit) is not negative
      {0, 0, 6, 2, false, 4},        // no interval: every free place at once
      {0, 600, 8, 7, true, 1},       // a fever keeps the stage full at once
      {-50, 600, 8, 0, false, 0},    // a clock set back spawns nothing
  };
  for (const Case& c : cases)
    EXPECT_EQ(LessonRules::DueGarbage(c.elapsed, c.sec, c.max, c.lying, c.fever), c.due)
        << c.elapsed << "s of " << c.sec << ", " << c.lying << "/" << c.max << (c.fever ? " fever" : "");
}

TEST(LessonRules, KindsByWeight) {
  auto kinds = [](std::vector<int32_t> weights) {
    std::vector<LessonGabageMasterData> out;
    for (int32_t w : weights) {
      LessonGabageMasterData kind;
      kind.prize_id = static_cast<int32_t>(out.size() + 1);
      kind.weight = w;
      out.push_back(kind);
    }
    return out;
  };
  struct Case {
    std::vector<int32_t> weights;
    int64_t roll;
    int kind;
  };
  const Case cases[] = {
      {{1, 1}, 0, 0}, {{1, 1}, 1, 1}, {{50, 30, 20}, 49, 0}, {{50, 30, 20}, 50, 1},
      {{50, 30, 20}, 79, 1}, {{50, 30, 20}, 80, 2}, {{50, 30, 20}, 99, 2}, {{0, 5}, 0, 1},
      {{0, 0}, 0, -1},  // nothing can be drawn
  };
  for (const Case& c : cases) EXPECT_EQ(LessonRules::PickKind(kinds(c.weights), c.roll), c.kind) << c.roll;
  EXPECT_EQ(LessonRules::TotalWeight(kinds({50, 30, 20})), 100);
  EXPECT_EQ(LessonRules::TotalWeight(kinds({0, 0})), 0) << "no weight: the spawner never starts";
  EXPECT_EQ(LessonRules::TotalWeight(kinds({-5, 3})), 3);
  // Weights 1 and 1: every roll of the range picks each kind half of the time.
  int first = 0;
  for (int64_t r = 0; r < 2; ++r) first += LessonRules::PickKind(kinds({1, 1}), r) == 0;
  EXPECT_EQ(first, 1);
}

TEST(LessonRules, StoredGarbageCutToTheLimit) {
  EXPECT_EQ(LessonRules::FirstKept(10, 8), 2u) << "the two oldest go";
  EXPECT_EQ(LessonRules::FirstKept(8, 8), 0u);
  EXPECT_EQ(LessonRules::FirstKept(3, 8), 0u);
  EXPECT_EQ(LessonRules::FirstKept(3, 0), 3u);
  EXPECT_EQ(LessonRules::FirstKept(3, -1), 3u);
}

// Garbage keeps clear of the controls over the stage: an area of item positions, what an item covers
// around its position, and the controls' rects give the positions left.
TEST(LessonRules, GarbageAreaClearOfControls) {
  const Rect area{-700, -90, 1300, 90};      // x -700..600, y -90..0
  const Rect reach{-110, -80, 220, 145};     // picture and prize label: x -110..110, y -80..65
  struct Case {
    const char* what;
    std::vector<Rect> covers;
    Rect clear;
  };
  const Case cases[] = {
      {"no controls", {}, area},
      {"a control far away", {{-960, 400, 300, 100}}, area},
      {"a panel along the bottom: only the band above it", {{-550, -290, 1100, 170}}, {-700, -40, 1300, 40}},
      {"a panel whose top an item just touches", {{-550, -290, 1100, 120}}, area},
      {"a button at the right: the part to its left", {{650, -200, 200, 400}}, {-700, -90, 1240, 90}},
      {"a panel and a button", {{-550, -290, 1100, 170}, {650, -200, 200, 400}}, {-700, -40, 1240, 40}},
      {"a control over everything: nothing", {{-2000, -1000, 4000, 2000}}, {-700, -90, -1, -1}},
  };
  for (const Case& c : cases) {
    Rect got = LessonRules::ClearSpawnArea(area, reach, c.covers);
    EXPECT_NEAR(got.x, c.clear.x, 0.01f) << c.what;
    EXPECT_NEAR(got.y, c.clear.y, 0.01f) << c.what;
    EXPECT_NEAR(got.w, c.clear.w, 0.01f) << c.what;
    EXPECT_NEAR(got.h, c.clear.h, 0.01f) << c.what;
    // Wherever an item lies in what is left, it touches no control.
    if (got.w < 0) continue;
    for (Vec2 p : {got.Min(), got.Max(), got.Center(), Vec2{got.x, got.y + got.h}, Vec2{got.x + got.w, got.y}})
      for (const Rect& cover : c.covers) {
        Rect item{p.x + reach.x, p.y + reach.y, reach.w, reach.h};
        Rect overlap = item.Intersect(cover);
        EXPECT_FALSE(overlap.w > 0 && overlap.h > 0) << c.what << ": an item at " << p.x << "," << p.y;
      }
  }
  // A stored item from an older layout comes back inside the clear area.
  const Rect clear{-700, -40, 1300, 40};
  EXPECT_EQ(LessonRules::ClampInto({100, -90}, clear), Vec2(100, -40));
  EXPECT_EQ(LessonRules::ClampInto({-900, 10}, clear), Vec2(-700, 0));
  EXPECT_EQ(LessonRules::ClampInto({0, -20}, clear), Vec2(0, -20));
}

TEST(LessonRules, FriendlinessGaugeLockAndLabel) {
  struct Case {
    int32_t value, max;
    float fill;
  };
  for (const Case& c : std::vector<Case>{{10, 50, 0.2f}, {15, 50, 0.3f}, {50, 50, 1}, {70, 50, 1}, {0, 0, 0}, {-3, 10, 0}})
    EXPECT_FLOAT_EQ(LessonRules::Fill(c.value, c.max), c.fill) << c.value << "/" << c.max;

  struct Lock {
    std::string description;
    int32_t levelMax, shown;
    bool locked;
  };
  for (const Lock& c : std::vector<Lock>{{"", 5, 2, false}, {"Finish a story", 5, 2, true}, {"", 5, 5, true},
                                         {"", 5, 6, true}, {"", 5, 4, false}}) {
    LessonFriendlyData f;
    f.level_max = c.levelMax;
    f.lock_detail.description = c.description;
    EXPECT_EQ(LessonRules::IsLocked(f, c.shown), c.locked) << "level " << c.shown << " '" << c.description << "'";
  }

  LessonFriendlyData f;
  f.level = 3;
  f.value = 12;
  f.max = 40;
  EXPECT_EQ(LessonRules::FriendlyInfo("Closeness", f), "Closeness: <color=#FFFAA6>3</color>\n12/40");
}

TEST(LessonRules, WalksAndFeverFill) {
  EXPECT_FLOAT_EQ(LessonRules::WalkSeconds(300, 100), 3.0f) << "wandering";
  EXPECT_FLOAT_EQ(LessonRules::WalkSeconds(300, 1000), 0.3f) << "to garbage";
  EXPECT_FLOAT_EQ(LessonRules::FeverStartFill(30, 60), 0.5f) << "30 s left of a 60 s fever";
  EXPECT_FLOAT_EQ(LessonRules::FeverStartFill(90, 60), 1.0f);
  EXPECT_FLOAT_EQ(LessonRules::FeverStartFill(-1, 60), 0.0f);
}

TEST(LessonRules, FeverButtonLooks) {
  struct Case {
    int32_t status;
    float fill;
    int style;  // 0 off, 1 on, 2 interval
  };
  for (const Case& c : std::vector<Case>{{0, 0.8f, 0}, {0, 1, 1}, {1, 0.3f, 1}, {2, 0, 2}, {2, 1, 2}, {7, 1, 0}}) {
    LessonFeverData d;
    d.status = c.status;
    EXPECT_EQ(LessonFeverButton::StyleOf(d, c.fill), c.style) << c.status << " at " << c.fill;
  }
}

}  // namespace
}  // namespace hl
