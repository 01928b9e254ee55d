// Lesson characters on the frame clock: wandering speed, stopping mid-walk, and collecting queued
// garbage in tap order, one action animation each.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "engine/ui/Image.h"
#include "lesson/LessonChara.h"
#include "lesson/LessonGabage.h"
#include "lesson/LessonViewController.h"

namespace hl {
namespace {

// Characters and items are placed under one stage node, and time passes only when a test runs
// frames, sixty to the second. The queue of items to collect is a static member of
// LessonViewController: the tests fill it, MoveAndCleanGabage empties it, and the fixture clears
// it on both sides of a test.
class LessonCharaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineSettings s;
    s.headless = true;
    s.noVideo = true;
    Engine::Get().Init(s);
    Engine::Get().timeScale = 1;
    root = SceneManager::PersistentScene().CreateRoot("Stage");
    LessonViewController::collectGabages.clear();
  }
  void TearDown() override {
    // Comes before the shutdown because the queue holds plain pointers to items in the scene.
    LessonViewController::collectGabages.clear();
    SceneManager::Shutdown();
    Tweens::KillAll();
  }
  static void Frames(int n) {
    for (int i = 0; i < n; ++i) Engine::Get().RunFrame();
  }
  static std::vector<AnimeData> Animations() {
    std::vector<AnimeData> out;
    // Each of three activities needs a picture set for both directions. Four pictures of 150 ms
    // make one pass 0.6 s long, which the collecting test counts on.
    for (const char* name : {"normal_right", "normal_left", "walk_right", "walk_left", "action_right", "action_left"})
      out.push_back(AnimeData{name, 150, {"a.png", "b.png", "c.png", "d.png"}});
    return out;
  }
  LessonChara* Chara(Vec2 at) {
    Node* n = root->CreateChild("chara");
    n->AddComponent<Image>();
    auto* c = n->AddComponent<LessonChara>();
    n->anchoredPosition = at;
    Frames(1);
    return c;
  }
  LessonGabage* Item(Vec2 at) {
    Node* n = root->CreateChild("item");
    auto* g = n->AddComponent<LessonGabage>();
    n->anchoredPosition = at;
    return g;
  }
  Node* root = nullptr;
};

TEST_F(LessonCharaTest, WandersAtAHundredUnitsASecondAndStopsWhereItIs) {
  LessonChara* c = Chara({0, 0});
  c->Init(Animations(), {0, 0}, {0, 0}, true);  // the area is one point: stands, then "walks" there
  EXPECT_EQ(c->status, LessonChara::STATUS::normal_left);
  // Widen the area to a line 300 units to the right of the start: the walk lasts 3 s.
  c->moveCornerLT = {300, 0};
  c->moveCornerRB = {300, 0};
  // The length of the stand varies, so the test waits out the longest one and two frames more.
  Frames(3 * 60 + 2);  // the longest stand is 3 s
  ASSERT_EQ(c->status, LessonChara::STATUS::walk_right);
  // The moment the walk began is not known, so distance is measured from here over exactly sixty
  // frames.
  Vec2 started = c->Position();
  Frames(60);
  float walked = c->Position().x - started.x;
  EXPECT_NEAR(walked, 100, 3) << "one second of walking";
  c->isMove = false;
  Frames(1);
  EXPECT_EQ(c->status, LessonChara::STATUS::normal_right) << "it stops facing the way it walked";
  Vec2 stopped = c->Position();
  Frames(30);
  EXPECT_EQ(c->Position().x, stopped.x);
}

TEST_F(LessonCharaTest, CollectsQueuedItemsInTapOrderWithOneActionEach) {
  LessonChara* c = Chara({0, 0});
  c->Init(Animations(), {0, 0}, {0, 0}, true);
  // The third item lies under the character and is the nearest, yet it must come last: order of
  // tapping counts, not distance.
  std::vector<LessonGabage*> items = {Item({300, 0}), Item({-300, 0}), Item({0, 0})};
  std::vector<std::string> collected;
  int reported = 0;
  items[0]->node()->name = "first";
  items[1]->node()->name = "second";
  items[2]->node()->name = "third";
  for (LessonGabage* g : items) LessonViewController::collectGabages.push_back(g);
  c->MoveAndCleanGabage([&](LessonGabage* g) {
    collected.push_back(g->node()->name);
    ++reported;
  });
  // 300 units at 1000 a second: 0.3 s; then 4 frames of 150 ms: 0.6 s before the report.
  Frames(static_cast<int>(0.3 * 60) + 2);
  EXPECT_EQ(c->status, LessonChara::STATUS::action_right);
  // The action has begun but not ended, and an item is reported only at its end.
  EXPECT_EQ(reported, 0);
  Frames(static_cast<int>(0.6 * 60) + 1);
  EXPECT_EQ(collected, std::vector<std::string>{"first"});
  // The rest takes 2.1 s: 600 units to the second item in 0.6 s, 300 to the third in 0.3 s, and an
  // action of 0.6 s at each.
  Frames(4 * 60);
  EXPECT_EQ(collected, (std::vector<std::string>{"first", "second", "third"}));
  EXPECT_TRUE(LessonViewController::collectGabages.empty());
  EXPECT_TRUE(c->autoMoveAnimeCoroutine.Running()) << "wandering resumes after the last";
  // The last walk went from -300 to 0, so the character faces right.
  EXPECT_EQ(c->status, LessonChara::STATUS::normal_right) << "after action_right";
}

TEST_F(LessonCharaTest, AnItemIsTappedOnce) {
  LessonGabage* g = Item({0, 0});
  int taps = 0;
  g->onClickCallback = [&](LessonGabage*) { ++taps; };
  g->Tap();
  // The first tap has switched hitEnabled off, so this one must not reach the callback.
  g->Tap();
  EXPECT_EQ(taps, 1);
  EXPECT_FALSE(g->hitEnabled);
}

}  // namespace
}  // namespace hl
