// The rewarded advertisements: the house-ad service raises every event on its own thread, and the
// manager hands them to the main thread (time scale, reward) only when the frame runs its queue.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/Engine.h"
#include "engine/Scene.h"
#include "engine/Tween.h"
#include "services/ADManager.h"
#include "services/AdSettings.h"
#include "services/HouseAdService.h"

namespace hl {
namespace {

// Plays a card at once: the test ends the countdown and presses close itself.
class FakePresenter : public HouseAdPresenter {
 public:
  // Keeps both callbacks without running them, so a play stays open until the test calls
  // CountdownEnds or Close. The count goes up on each call, which lets a test tell a refused show
  // from a running one.
  void Present(const HouseAdPlay& play, std::function<void()> earned, std::function<void()> closed) override {
    lastPlay = play;
    earned_ = std::move(earned);
    closed_ = std::move(closed);
    ++shows;
  }
  // Takes the callback out of the member before running it, so the callback does not run from a
  // member that a new Present could overwrite. An empty callback is skipped.
  void CountdownEnds() {
    if (auto e = std::move(earned_)) e();
  }
  // Drops the earned callback first: once a play is closed, its reward can no longer be given. A
  // test that wants the reward has to call CountdownEnds before Close.
  void Close() {
    earned_ = nullptr;
    if (auto c = std::move(closed_)) c();
  }
  HouseAdPlay lastPlay;
  int shows = 0;

 private:
  std::function<void()> earned_, closed_;
};

// Remembers on which thread every event of one advertisement came.
struct EventLog {
  // Guards `events`, which the service's thread fills while the test thread waits on it.
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::pair<std::string, std::thread::id>> events;
  // Runs on the thread that raised the event, so the id stored here is the one the test compares
  // with its own.
  void Add(const std::string& name) {
    std::lock_guard lock(mutex);
    events.emplace_back(name, std::this_thread::get_id());
    changed.notify_all();
  }
  // The predicate looks at the list before sleeping, so events that came before the call count
  // too. Returns false if fewer than `count` have come after five seconds.
  bool WaitFor(size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(5), [&] { return events.size() >= count; });
  }
};

// Fixture for a manager in a headless engine. The engine is a singleton that outlives each test,
// so the time scale is put back to 1 on both sides of a test.
class AdManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EngineSettings s;
    s.headless = true;
    s.noVideo = true;
    Engine::Get().Init(s);
    Engine::Get().timeScale = 1;
  }
  // Runs before the fixture's members are destroyed, so the presenter and the service still exist
  // while the scenes shut down. The time scale is reset because a test that fails halfway may
  // leave it at 0.
  void TearDown() override {
    Engine::Get().timeScale = 1;
    SceneManager::Shutdown();
    Tweens::KillAll();
  }
  // Builds the script for the service: how many loads fail, counted from the first, and how the
  // plays go. A load time of 0 keeps the tests from waiting.
  static HouseAdControl Control(int failLoads, std::deque<std::string> plays) {
    HouseAdControl c;
    c.failLoads = failLoads;
    c.plays = std::move(plays);
    c.loadMs = 0;
    return c;
  }
  // The order matters: the component is added and given one frame, then the service gets its
  // presenter and is handed over, and only then does Init start loading. After Init the loads
  // would already be running without the scripted service.
  ADManager* Manager(HouseAdControl control) {
    Node* n = SceneManager::PersistentScene().CreateRoot("ADManager");
    auto* ads = n->AddComponent<ADManager>();
    Engine::Get().RunFrame();
    service = std::make_shared<HouseAdService>(std::move(control));
    service->SetPresenter(&presenter);
    ads->UseService(service);
    ads->Init();
    return ads;
  }
  // Runs frames until `cond` holds, giving the service's thread its turn between them; gives up
  // after five seconds.
  static bool Until(const std::function<bool()>& cond) {
    // The condition is tested before the first frame, so one that already holds runs no frame. The
    // steady clock keeps the limit independent of changes to the system time.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!cond() && std::chrono::steady_clock::now() < deadline) {
      Engine::Get().RunFrame();
      std::this_thread::yield();
    }
    return cond();
  }
  // The service holds a plain pointer to this. Declared first, it is destroyed after the fixture's
  // own reference to the service.
  FakePresenter presenter;
  std::shared_ptr<HouseAdService> service;
};

TEST_F(AdManagerTest, EventsComeFromTheServiceThread) {
  HouseAdService house(Control(0, {}));
  house.SetPresenter(&presenter);
  EventLog log;
  auto ad = house.CreateRewardedAd("unit");
  ad->OnAdLoaded = [&] { log.Add("loaded"); };
  ad->OnAdOpening = [&] { log.Add("opening"); };
  ad->OnUserEarnedReward = [&](const std::string&, double) { log.Add("reward"); };
  ad->OnAdClosed = [&] { log.Add("closed"); };
  ad->LoadAd();
  // The load is answered on another thread, so IsLoaded means something only after the event has
  // come.
  ASSERT_TRUE(log.WaitFor(1));
  ASSERT_TRUE(ad->IsLoaded());
  ad->Show();
  presenter.CountdownEnds();
  presenter.Close();
  // Four in total: the "loaded" from before plus opening, reward and closed.
  ASSERT_TRUE(log.WaitFor(4));
  std::vector<std::string> names;
  for (auto& [name, thread] : log.events) {
    names.push_back(name);
    EXPECT_NE(thread, std::this_thread::get_id()) << name << " came on the calling thread";
  }
  EXPECT_EQ(names, (std::vector<std::string>{"loaded", "opening", "reward", "closed"}));
  EXPECT_FALSE(ad->IsLoaded()) << "one show per load";
}

TEST_F(AdManagerTest, TheRewardAndTheTimeScaleWaitForTheMainThread) {
  ADManager* ads = Manager(Control(0, {}));
  ASSERT_TRUE(Until([&] { return ads->IsReadyFeverAd() && ads->IsReadyLogBoAd(); }));
  std::thread::id rewardedOn;
  int rewards = 0;
  ads->ShowFeverAD([&] {
    rewardedOn = std::this_thread::get_id();
    ++rewards;
  });
  // No frame has run since the call, so the presenter was reached inside ShowFeverAD itself; only
  // the events wait for the queue.
  EXPECT_EQ(presenter.shows, 1);
  ASSERT_TRUE(Until([&] { return Engine::Get().timeScale == 0; })) << "the game's clock stops while it shows";
  presenter.CountdownEnds();
  // Earned before the close: the reward runs while the clock still stands.
  ASSERT_TRUE(Until([&] { return rewards == 1; }));
  EXPECT_EQ(rewardedOn, std::this_thread::get_id());
  EXPECT_EQ(Engine::Get().timeScale, 0);
  presenter.Close();
  ASSERT_TRUE(Until([&] { return Engine::Get().timeScale == 1; }));
  EXPECT_TRUE(Until([&] { return ads->IsReadyFeverAd(); })) << "a fresh advertisement loads after the close";
  // Checked again after the frames of the reload, which would have run a second payment.
  EXPECT_EQ(rewards, 1);
}

TEST_F(AdManagerTest, ClosedEarlyPaysNothingAndTheClockRunsAgain) {
  ADManager* ads = Manager(Control(0, {"close_early"}));
  ASSERT_TRUE(Until([&] { return ads->IsReadyFeverAd(); }));
  int rewards = 0;
  ads->ShowFeverAD([&] { ++rewards; });
  EXPECT_TRUE(presenter.lastPlay.closeEarly);
  ASSERT_TRUE(Until([&] { return Engine::Get().timeScale == 0; }));
  // The countdown has not ended, so Close throws the earned callback away and only "closed" is
  // raised.
  presenter.Close();
  ASSERT_TRUE(Until([&] { return Engine::Get().timeScale == 1; }));
  EXPECT_TRUE(Until([&] { return ads->IsReadyFeverAd(); }));
  // Gives a reward that was wrongly queued twenty frames in which to show up.
  for (int i = 0; i < 20; ++i) Engine::Get().RunFrame();
  EXPECT_EQ(rewards, 0);
  // The callback stays stored and is paid by the next advertisement watched to its end.
  ads->ShowFeverAD([&] { ++rewards; });
  presenter.CountdownEnds();
  presenter.Close();
  ASSERT_TRUE(Until([&] { return rewards == 1; }));
}

TEST_F(AdManagerTest, FailuresLeaveThePlacementWithoutAnAdvertisement) {
  // One failing load and one failing show: the load failure falls on the fever placement, the show
  // failure on the login bonus.
  ADManager* ads = Manager(Control(1, {"fail_show"}));
  // The fever placement loads first and fails; the login-bonus one loads.
  ASSERT_TRUE(Until([&] { return ads->IsReadyLogBoAd(); }));
  for (int i = 0; i < 20; ++i) Engine::Get().RunFrame();
  EXPECT_FALSE(ads->IsReadyFeverAd());
  int rewards = 0;
  ads->ShowFeverAD([&] { ++rewards; });
  EXPECT_EQ(presenter.shows, 0) << "nothing to show";
  ads->ShowLogBoAD([&] { ++rewards; });
  EXPECT_EQ(presenter.shows, 0) << "the show failed";
  for (int i = 0; i < 20; ++i) Engine::Get().RunFrame();
  EXPECT_EQ(Engine::Get().timeScale, 1);
  EXPECT_EQ(rewards, 0);
}

TEST_F(AdManagerTest, UnitIdsAndASecondInit) {
  ADManager* ads = Manager(Control(0, {}));
  // The flag is static and would leak into later tests, so its value is kept and put back. The
  // checks between are EXPECTs, which do not leave the test early.
  bool debug = ADManager::debugFlag;
  ADManager::debugFlag = true;
  EXPECT_EQ(ads->FeverUnitID(), AdSettings::TEST_UNITID);
  EXPECT_EQ(ads->LoginBonusUnitID(), AdSettings::TEST_UNITID);
  ADManager::debugFlag = false;
  EXPECT_EQ(ads->FeverUnitID(), AdSettings::UNITID_FEVER);
  EXPECT_EQ(ads->LoginBonusUnitID(), AdSettings::UNITID_LOGBO);
  ADManager::debugFlag = debug;
  // Init would replace the advertisement if it loaded again, so an unchanged pointer shows that it
  // did nothing.
  auto before = ads->rewardedAdFever.load();
  ads->Init();
  EXPECT_EQ(ads->rewardedAdFever.load(), before) << "a second Init loads nothing";
}

TEST(HouseAdControlTest, ReadsTheControlFile) {
  std::string path = ::testing::TempDir() + "/house_ad_control.json";
  FILE* f = std::fopen(path.c_str(), "w");
  // The 3 among the plays is not a string and is skipped, leaving two entries. The load time of
  // 99999 is cut to 10000.
  std::fputs(R"({"fail_load": 2, "plays": ["close_early", 3, "fail_show"], "load_ms": 99999, "countdown": 2.5})", f);
  std::fclose(f);
  HouseAdControl c = HouseAdControl::FromFile(path);
  EXPECT_EQ(c.failLoads, 2);
  EXPECT_EQ(c.plays, (std::deque<std::string>{"close_early", "fail_show"}));
  EXPECT_EQ(c.loadMs, 10000) << "capped";
  EXPECT_FLOAT_EQ(c.countdown, 2.5f);
  // A file that does not exist gives the defaults: no failing loads and no scripted plays.
  HouseAdControl missing = HouseAdControl::FromFile(path + ".none");
  EXPECT_EQ(missing.failLoads, 0);
  EXPECT_TRUE(missing.plays.empty());
}

}  // namespace
}  // namespace hl
