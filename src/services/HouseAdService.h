#pragma once
// The game's own advertising service: its "advertisement" is a full-screen card of the game's own
// content with a countdown, after which the reward is earned and a close button appears. Like a real
// service it loads and raises every event from a thread of its own; the card itself is drawn by a
// presenter on the main thread (HouseAdView), which reports the countdown's end and the close.
//
// Test control: the file "house_ad.json" in the persistent data folder, read when the service
// starts (or a control given directly):
//   {"fail_load": 1,                              the next N loads fail
//    "plays": ["reward", "close_early", "fail_show"],  one per show, in order; then "reward"
//    "load_ms": 0, "countdown": 5}
// "close_early" shows the close button at once, so the card can be closed before the reward.
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/RewardedAdService.h"

namespace hl {

struct HouseAdControl {
  int failLoads = 0;
  std::deque<std::string> plays;
  int loadMs = 60;         // how long a load takes on the service's thread
  float countdown = 5.0f;  // seconds of the card before the reward

  // Reads the control file; a missing or broken file is the default control.
  static HouseAdControl FromFile(const std::string& path);
};

// How one show is to go.
struct HouseAdPlay {
  std::string unitId;
  float countdown = 5.0f;
  bool closeEarly = false;  // the close button shows at once
};

// Draws the card on the main thread; calls `earned` once when the countdown ends (unless the card
// was closed before) and `closed` once when the player closes it.
class HouseAdPresenter {
 public:
  virtual ~HouseAdPresenter() = default;
  virtual void Present(const HouseAdPlay& play, std::function<void()> earned, std::function<void()> closed) = 0;
};

class HouseAdService : public RewardedAdService {
 public:
  explicit HouseAdService(HouseAdControl control = {});
  ~HouseAdService() override;  // stops the thread; no event is raised afterwards

  void SetPresenter(HouseAdPresenter* presenter) { presenter_ = presenter; }
  void Initialize(std::function<void()> completed) override;
  std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) override;
  // Stops the thread; events still queued are dropped.
  void Stop();
  const HouseAdControl& Control() const { return control_; }

  // Runs `task` on the service's thread.
  void OnServiceThread(std::function<void()> task);
  // Used by the advertisements.
  bool TakeLoadFailure();
  std::string TakePlay();
  HouseAdPresenter* Presenter() const { return presenter_; }

 private:
  void Loop();

  HouseAdControl control_;
  HouseAdPresenter* presenter_ = nullptr;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> tasks_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace hl
