/*
 * Tests tweens that move node and group values over frames at 60 a second: easing curves, delays,
 * completion callbacks, killing and sequences. A tween is tied to its target, which can end it
 * early by being destroyed or by a Kill call. Frame counts usually run slightly past the nominal
 * end, so rounding in the summed time does not matter.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/Node.h"
#include "engine/Tween.h"
#include "engine/ui/Canvas.h"

namespace hl::test {
namespace {

using TweenTest = EngineTest;

TEST_F(TweenTest, EaseCurvesStartAtZeroAndEndAtOne) {
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic,
                 Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InBack, Ease::OutBack, Ease::InOutBack, Ease::InExpo,
                 Ease::OutExpo, Ease::OutBounce}) {
    EXPECT_NEAR(EaseValue(e, 0), 0, 1e-4) << static_cast<int>(e);
    EXPECT_NEAR(EaseValue(e, 1), 1, 1e-4) << static_cast<int>(e);
  }
  EXPECT_GT(EaseValue(Ease::OutBack, 0.8f), 1.0f);  // overshoots
}

TEST_F(TweenTest, MoveReachesItsTargetAndCompletesOnce) {
  Node* n = Root();
  n->anchoredPosition = {0, 0};
  int done = 0;
  Tweens::Move(n, {100, 50}, 0.5f)->SetEase(Ease::Linear).OnComplete([&] { ++done; });
  // 15 frames are 0.25 s, half of the tween, so linear x is 50.
  Frames(15);
  EXPECT_NEAR(n->anchoredPosition.x, 50, 0.5f);
  Frames(20);
  EXPECT_EQ(n->anchoredPosition, (Vec2{100, 50}));
  EXPECT_EQ(done, 1);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
  Node* n = Root();
  n->localScale = {1, 1};
  Tweens::Scale(n, {2, 2}, 0.1f)->SetDelay(0.5f).SetEase(Ease::Linear);
  Frames(10);
  n->localScale = {0, 0};  // changed during the delay: the tween starts from here
  // The delay takes 30 of the 33 frames and the tween lasts 6, so 3 frames in it is half way from
  // 0 to 2. Starting from 1 would give 1.5.
  Frames(23);              // 0.05 s into the tween: half way from 0, not from 1
  EXPECT_NEAR(n->localScale.x, 1.0f, 0.1f);
  Frames(10);
  EXPECT_NEAR(n->localScale.x, 2, 1e-4);
}

TEST_F(TweenTest, DiesWithItsObjectWithoutCallingBack) {
  Node* n = Root();
  auto* g = n->AddComponent<CanvasGroup>();
  bool called = false;
  Tweens::Fade(g, 0, 1)->OnComplete([&] { called = true; });
  Frames(2);
  n->Destroy();
  // Longer than the 60 frames the fade would have needed, so a surviving tween would have called
  // back.
  Frames(80);
  EXPECT_FALSE(called);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
  Node* n = Root();
  bool called = false;
  auto t = Tweens::Move(n, {10, 10}, 1);
  t->OnComplete([&] { called = true; });
  Frames(1);
  Tweens::Kill(n, true);
  EXPECT_EQ(n->anchoredPosition, (Vec2{10, 10}));
  EXPECT_TRUE(called);
}

TEST_F(TweenTest, SequencePlaysInOrderAndJoinsRunTogether) {
  Node* n = Root();
  std::vector<std::string> log;
  auto seq = Tweens::NewSequence(n);
  auto a = Tweens::Move(n, {100, 0}, 0.5f);
  a->SetEase(Ease::Linear);
  auto b = Tweens::Scale(n, {2, 2}, 0.5f);
  b->SetEase(Ease::Linear);
  seq->Append(a);
  // Join starts b together with a, so both are half done after 15 frames; a second Append would
  // have left the scale at 1.
  seq->Join(b);
  seq->AppendCallback([&] { log.push_back("mid"); });
  seq->AppendInterval(0.5f);
  seq->OnComplete([&] { log.push_back("end"); });
  Frames(15);
  EXPECT_NEAR(n->anchoredPosition.x, 50, 1);
  EXPECT_NEAR(n->localScale.x, 1.5f, 0.05f);
  EXPECT_TRUE(log.empty());
  // 31 frames in all, just past the 0.5 s step, so the callback has run and the interval has
  // begun.
  Frames(16);
  EXPECT_EQ(log, (std::vector<std::string>{"mid"}));
  EXPECT_EQ(n->anchoredPosition.x, 100);
  // 62 frames are about 1.03 s, past the 0.5 s of movement plus the 0.5 s interval.
  Frames(31);
  EXPECT_EQ(log, (std::vector<std::string>{"mid", "end"}));
}

}  // namespace
}  // namespace hl::test
