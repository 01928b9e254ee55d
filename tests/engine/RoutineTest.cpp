/*
 * Tests coroutine routines that a behaviour starts and the engine resumes frame by frame. A
 * routine runs up to its first wait inside StartRoutine, then goes on when its wait is over,
 * unless it is stopped or its node is deactivated or destroyed. Expected frame counts assume 60
 * frames a second.
 */
#include <gtest/gtest.h>

#include <vector>

#include "EngineFixture.h"
#include "engine/Component.h"
#include "engine/Node.h"

namespace hl::test {
namespace {

class Recorder : public Behaviour {
 public:
  std::vector<std::string> log;
  Routine Waits() {
    log.push_back("start");
    co_await NextFrame();
    log.push_back("frame");
    co_await WaitSeconds(0.5f);
    log.push_back("half");
    co_await Child();
    log.push_back("after-child");
  }
  Routine Child() {
    log.push_back("child");
    co_await NextFrame();
    log.push_back("child-end");
  }
};

using RoutineTest = EngineTest;

TEST_F(RoutineTest, RunsToFirstWaitAtOnceThenOnePieceAFrame) {
  auto* r = Root()->AddComponent<Recorder>();
  r->StartRoutine(r->Waits());
  EXPECT_EQ(r->log, (std::vector<std::string>{"start"}));
  Frames(1);
  EXPECT_EQ(r->log.back(), "frame");
  // 0.5 s at 60 frames a second: 30 frames after the wait began.
  Frames(29);
  // 29 frames are about 0.483 s, one frame short of the wait.
  EXPECT_EQ(r->log.back(), "frame");
  Frames(1);
  // The nested routine starts in the same frame the parent awaited it.
  EXPECT_EQ(r->log, (std::vector<std::string>{"start", "frame", "half", "child"}));
  Frames(1);
  // The child ends and its parent resumes within the same frame, so two entries appear at once.
  EXPECT_EQ(r->log, (std::vector<std::string>{"start", "frame", "half", "child", "child-end", "after-child"}));
  EXPECT_FALSE(r->HasRoutines());
}

TEST_F(RoutineTest, TimeScaleSlowsGameTimeWaitsButNotRealtimeWaits) {
  auto* r = Root()->AddComponent<Recorder>();
  bool game = false, real = false;
  auto gameWait = [&]() -> Routine {
    co_await WaitSeconds(1);
    game = true;
  };
  auto realWait = [&]() -> Routine {
    co_await WaitRealtime(1);
    real = true;
  };
  r->StartRoutine(gameWait());
  r->StartRoutine(realWait());
  Engine::Get().timeScale = 0.5f;
  // 61 frames are just over 1 s of real time but only about 0.51 s of game time at half speed.
  // After 60 more, game time is about 1.01 s.
  Frames(61);
  EXPECT_TRUE(real);
  EXPECT_FALSE(game);
  Frames(60);
  EXPECT_TRUE(game);
}

TEST_F(RoutineTest, StopsWithItsNodeAndWhenDeactivated) {
  Node* n = Root();
  auto* r = n->AddComponent<Recorder>();
  RoutineHandle h = r->StartRoutine(r->Waits());
  EXPECT_TRUE(h.Running());
  n->SetActive(false);
  EXPECT_FALSE(h.Running());

  n->SetActive(true);
  h = r->StartRoutine(r->Waits());
  n->Destroy();
  // The node goes at the end of the frame, and its routine with it.
  Frames(1);
  EXPECT_FALSE(h.Running());
}

TEST_F(RoutineTest, ARoutineMayStopItselfAndStartAnother) {
  auto* r = Root()->AddComponent<Recorder>();
  RoutineHandle self;
  int after = 0;
  auto body = [&]() -> Routine {
    co_await NextFrame();
    r->StopRoutine(self);
    // This routine has no wait, so it finishes inside StartRoutine, while the temporary lambda
    // holding its captures still exists.
    r->StartRoutine([&]() -> Routine {
      ++after;
      co_return;
    }());
    co_await NextFrame();
    after += 100;  // never reached: stopped above
  };
  // The body reads self only after its first wait, by which time this assignment has been made.
  self = r->StartRoutine(body());
  Frames(3);
  EXPECT_EQ(after, 1);
}

TEST_F(RoutineTest, WaitUntilIsCheckedOncePerFrame) {
  auto* r = Root()->AddComponent<Recorder>();
  int checks = 0;
  bool flag = false, done = false;
  // A coroutine lambda must outlive its routine: its captures live in the lambda object.
  auto body = [&]() -> Routine {
    co_await WaitUntil([&] {
      ++checks;
      return flag;
    });
    done = true;
  };
  r->StartRoutine(body());
  Frames(5);
  EXPECT_EQ(checks, 5);
  flag = true;
  Frames(1);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace hl::test
