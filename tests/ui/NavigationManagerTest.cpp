/*
 * Drives scene changes through NavigationManager and checks the fade, the overlay, the number of
 * running changes, the active scene and the history. Each test starts on ScreenA; some record a
 * sample after every frame and count through the list, others run until isFading drops and look at
 * the end state. The speed and the static activeUISceneName are shared state, so tests that depend
 * on them set them first, and those that change the speed put it back.
 */
#include <cmath>
#include <vector>

#include "UiFixture.h"
#include "ui/LoadingManager.h"
#include "ui/NavigationManager.h"

namespace hl::test {
namespace {

// Alpha counts as black within a small tolerance for rounding. The step before black is 17/18,
// about 0.944, so it cannot be taken for black.
constexpr float kBlack = 1 - 1e-4f;

class NavigationTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    StartScene("ScreenA");
    nav = NavigationManager::Instance();
  }
  Node* Overlay() const { return nav->GetNode()->Find("fade"); }
  // The scene's name is copied instead of keeping the scene, because the old scene may be gone by
  // the time the samples are read.
  struct Sample {
    float alpha;
    bool fading;
    bool overlayShown;
    std::string active;
  };
  Sample Now() const {
    Scene* s = SceneManager::GetActiveScene();
    return {nav->fadeAlpha, nav->isFading, Overlay()->ActiveSelf(), s ? s->name : ""};
  }
  // Samples right after the call and after every frame until the change has ended.
  std::vector<Sample> RecordChange(const std::function<void()>& start) {
    std::vector<Sample> out;
    start();
    out.push_back(Now());
    // A normal change gives 40 samples, so 200 frames are ample. The cap makes a change that never
    // ends fail a check instead of hanging the test.
    for (int i = 0; i < 200 && nav->isFading; ++i) {
      Frames(1);
      out.push_back(Now());
    }
    return out;
  }
  NavigationManager* nav = nullptr;
};

TEST_F(NavigationTest, EachHalfOfTheFadeTakesNineteenFramesAtSixtyFramesPerSecond) {
  auto samples = RecordChange([&] { nav->LoadScene("ScreenB"); });
  ASSERT_FALSE(samples.back().fading);
  // Fade out: 0, 1/18, ..., 1 on consecutive frames.
  size_t i = 0;
  while (i < samples.size() && samples[i].alpha < kBlack) ++i;
  // i is the index of the first black sample, and sample 0 was taken before any frame ran. At 60
  // frames per second 0.3 seconds are 18 steps, so black is reached at index 18, the nineteenth
  // value.
  EXPECT_EQ(i + 1, 19u) << "frames of the fade-out";
  for (size_t k = 1; k <= i; ++k) EXPECT_GT(samples[k].alpha, samples[k - 1].alpha);
  // The screen stays black while the new scene loads, then fades in over 19 frames.
  size_t lastBlack = samples.size() - 1;
  while (samples[lastBlack].alpha < kBlack) --lastBlack;
  // With 40 samples the fade-in runs from index 20, the last black one, to index 38, the last one
  // still fading: 38 - 20 + 1 = 19. Index 39 is the frame in which the change ends.
  size_t end = lastBlack;
  while (end + 1 < samples.size() && samples[end + 1].fading) ++end;
  EXPECT_EQ(end - lastBlack + 1, 19u) << "frames of the fade-in";
  EXPECT_NEAR(samples[end].alpha, 0, 1e-4);
  EXPECT_EQ(samples[lastBlack].active, "ScreenB") << "the new scene is active when the fade-in starts";
  // Two samples before the last black one is index 18, where the fade-out has just reached black;
  // index 19 is the frame of loading.
  EXPECT_EQ(samples[lastBlack - 2].active, "ScreenA") << "the old scene stays until the screen is black";
  EXPECT_EQ(samples.size(), 40u) << "19 out, one frame of loading, 19 in, and the frame it ends";
  for (const Sample& s : samples) EXPECT_EQ(s.overlayShown, s.fading) << "the overlay shows exactly while fading";
  EXPECT_EQ(NavigationManager::activeUISceneName, "ScreenB");
}

TEST_F(NavigationTest, APlainChangeShowsTheLoadingIndicatorAndClearsTheActiveNameUntilLoaded) {
  // Set by hand so that the clearing checked below has something to clear.
  NavigationManager::activeUISceneName = "ScreenA";
  nav->LoadScene("ScreenB");
  EXPECT_TRUE(LoadingManager::Instance()->IsShown());
  EXPECT_EQ(NavigationManager::activeUISceneName, "");
  RunUntil([&] { return !nav->isFading; });
  EXPECT_EQ(NavigationManager::activeUISceneName, "ScreenB");
  EXPECT_TRUE(LoadingManager::Instance()->IsShown()) << "the new screen hides it when it is ready";
}

TEST_F(NavigationTest, ASecondPlainChangeInTheSameFrameIsIgnored) {
  nav->LoadScene("ScreenB");
  nav->LoadScene("ScenarioScene");
  EXPECT_EQ(nav->RunningChanges(), 1);
  RunUntil([&] { return !nav->isFading; });
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "ScreenB");
  EXPECT_EQ(SceneManager::GetSceneByName("ScenarioScene"), nullptr);
}

TEST_F(NavigationTest, AForcedChangeDuringAFadeRunsASecondChangeAndStaysFadingUntilBothEnd) {
  nav->LoadScene("ScreenB");
  // Ten frames are fewer than the 18 steps of the fade-out, so the first change is still running
  // when the forced one starts.
  Frames(10);
  nav->LoadScene("ScenarioScene", true);
  EXPECT_EQ(nav->RunningChanges(), 2);
  int frames = 0;
  while (nav->RunningChanges() > 0 && frames < 300) {
    EXPECT_TRUE(nav->isFading) << "frame " << frames << ": a change is still running";
    // Both changes work on the one fadeAlpha of the manager, so it is checked in every frame in
    // which they overlap.
    EXPECT_TRUE(std::isfinite(nav->fadeAlpha));
    Frames(1);
    ++frames;
  }
  EXPECT_FALSE(nav->isFading);
  EXPECT_FALSE(Overlay()->ActiveSelf());
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "ScenarioScene");
  EXPECT_EQ(NavigationManager::activeUISceneName, "ScenarioScene");
}

// Two changes started in one frame (a plain one, then a forced one elsewhere) both settle, at the
// normal speed and at once; a plain change after them is not ignored.
TEST_F(NavigationTest, ChangesStartedInOneFrameSettleAndTheForcedOneWins) {
  // Each round ends back on ScreenA, which is where the next speed has to start from.
  for (float speed : {0.3f, 0.f}) {
    SCOPED_TRACE(speed);
    nav->SetSpeed(speed);
    nav->LoadScene("ScreenB");
    nav->LoadScene("ScenarioScene", true);
    RunUntil([&] { return !nav->isFading; });
    EXPECT_FALSE(nav->isFading);
    EXPECT_EQ(nav->RunningChanges(), 0);
    EXPECT_FALSE(Overlay()->ActiveSelf());
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "ScenarioScene");
    EXPECT_EQ(NavigationManager::activeUISceneName, "ScenarioScene");

    nav->LoadScene("ScreenA");
    EXPECT_TRUE(nav->isFading) << "a later plain change runs";
    RunUntil([&] { return !nav->isFading; });
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "ScreenA");
  }
  nav->SetDefaultSpeed();
}

TEST_F(NavigationTest, ASpeedOfZeroChangesAtOnce) {
  nav->SetSpeed(0);
  auto samples = RecordChange([&] { nav->LoadScene("ScreenB"); });
  // That is the sample right after the call and at most two frames more.
  EXPECT_LE(samples.size(), 3u);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "ScreenB");
  for (const Sample& s : samples) EXPECT_EQ(s.alpha, 0) << "no fade, and no division by zero";
  nav->SetDefaultSpeed();
  EXPECT_FLOAT_EQ(nav->speed, 0.3f);
}

TEST_F(NavigationTest, AnUnknownSceneChangesNothing) {
  NavigationManager::activeUISceneName = "ScreenA";
  // Hidden first, so that the check below shows that a refused change did not bring the indicator
  // up.
  LoadingManager::Instance()->Hide();
  nav->LoadScene("NoSuchScene");
  nav->AddScene("NoSuchScene");
  nav->UnloadScene("NoSuchScene");
  EXPECT_FALSE(nav->isFading);
  EXPECT_EQ(nav->RunningChanges(), 0);
  EXPECT_EQ(NavigationManager::activeUISceneName, "ScreenA");
  EXPECT_FALSE(LoadingManager::Instance()->IsShown());
  // The checks above look at the moment of the calls; these frames would bring out a change that
  // had only been queued.
  Frames(3);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "ScreenA");
}

TEST_F(NavigationTest, AnAddedSceneComesOnTopAndIsUnloadedAgain) {
  nav->AddScene("ScenarioScene");
  RunUntil([&] { return !nav->isFading; });
  // Adding keeps ScreenA loaded beneath the new scene, where LoadScene would have replaced it.
  EXPECT_EQ(SceneManager::LoadedScenes().size(), 2u);
  EXPECT_EQ(SceneManager::GetActiveScene()->name, "ScenarioScene");
  nav->UnloadScene("ScenarioScene");
  EXPECT_TRUE(nav->isFading);
  RunUntil([&] { return !nav->isFading; });
  ASSERT_EQ(SceneManager::LoadedScenes().size(), 1u);
  EXPECT_EQ(SceneManager::LoadedScenes()[0]->name, "ScreenA");
}

TEST_F(NavigationTest, HistoryKeepsEachSceneOnceAndAnswersNoneWhenEmpty) {
  EXPECT_EQ(nav->GetLastHistory(), std::nullopt);
  EXPECT_TRUE(nav->sceneHistory.empty());
  nav->AddHistory("MypageScene");
  nav->AddHistory("AlbumScene");
  nav->AddHistory("MypageScene");
  // Adding MypageScene again neither repeats it nor moves it to the end, so AlbumScene remains the
  // last entry.
  EXPECT_EQ(nav->sceneHistory, (std::vector<std::string>{"MypageScene", "AlbumScene"}));
  // Asking for the last entry also removes it, as the shorter list on the next line shows.
  EXPECT_EQ(nav->GetLastHistory(), "AlbumScene");
  EXPECT_EQ(nav->sceneHistory, (std::vector<std::string>{"MypageScene"}));
  nav->DeleteAllHistory();
  EXPECT_EQ(nav->GetLastHistory(), std::nullopt);
}

}  // namespace
}  // namespace hl::test
