/*
 * Plays the game's own advertisements behind the rewarded-ad interface. The service owns one
 * worker thread and a queue of tasks; each ad puts its events on that queue, so listeners run on
 * the worker and in the order queued. A show asks the control for its script, then hands the card
 * to the presenter, whose two callbacks come back through the same queue. The mutex guards the
 * queue, the stop flag and the control's counters.
 */
#include "services/HouseAdService.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>

#include <nlohmann/json.hpp>

namespace hl {

namespace {

class HouseAd : public RewardedAd, public std::enable_shared_from_this<HouseAd> {
 public:
  HouseAd(HouseAdService& service, std::string unitId) : service_(service), unitId_(std::move(unitId)) {}

  const std::string& UnitId() const override { return unitId_; }
  bool IsLoaded() const override { return loaded_.load(); }

  // Only a weak pointer is queued, so an ad released before its load comes due raises no event and
  // uses up none of the scripted load failures.
  void LoadAd() override {
    std::weak_ptr<HouseAd> weak = weak_from_this();
    int ms = service_.Control().loadMs;
    service_.OnServiceThread([weak, ms, this_service = &service_] {
      if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      auto self = weak.lock();
      if (!self) return;
      if (this_service->TakeLoadFailure()) {
        if (self->OnAdFailedToLoad) self->OnAdFailedToLoad("no fill");
        return;
      }
      self->loaded_ = true;
      if (self->OnAdLoaded) self->OnAdLoaded();
    });
  }

  // A play is taken from the script only when the ad is loaded. The failure path returns before
  // loaded_ is cleared, so a show that failed this way leaves a loaded ad loaded.
  void Show() override {
    std::shared_ptr<HouseAd> self = shared_from_this();
    std::string play = loaded_ ? service_.TakePlay() : "not_loaded";
    HouseAdPresenter* presenter = service_.Presenter();
    if (play == "fail_show" || play == "not_loaded" || !presenter) {
      std::string why = play == "not_loaded" ? "not loaded" : "cannot show";
      service_.OnServiceThread([self, why] {
        if (self->OnAdFailedToShow) self->OnAdFailedToShow(why);
      });
      return;
    }
    loaded_ = false;  // one show per load
    HouseAdPlay how{unitId_, service_.Control().countdown, play == "close_early"};
    // Queued before Present is called, so the opening event precedes the reward and close events
    // even if the presenter calls back at once.
    service_.OnServiceThread([self] {
      if (self->OnAdOpening) self->OnAdOpening();
    });
    HouseAdService* service = &service_;
    presenter->Present(
        how,
        [self, service] {
          service->OnServiceThread([self] {
            if (self->OnUserEarnedReward) self->OnUserEarnedReward("heart", 1);
          });
        },
        [self, service] {
          service->OnServiceThread([self] {
            if (self->OnAdClosed) self->OnAdClosed();
          });
        });
  }

 private:
  HouseAdService& service_;
  std::string unitId_;
  std::atomic<bool> loaded_{false};
};

}  // namespace

HouseAdControl HouseAdControl::FromFile(const std::string& path) {
  HouseAdControl control;
  std::ifstream in(path);
  if (!in) return control;
  // With exceptions turned off, broken JSON gives a discarded value, which is not an object and so
  // yields the default control.
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (!j.is_object()) return control;
  if (auto it = j.find("fail_load"); it != j.end() && it->is_number_integer()) control.failLoads = it->get<int>();
  // Clamped to 0..10000 ms: 20000 becomes 10000 and -5 becomes 0.
  if (auto it = j.find("load_ms"); it != j.end() && it->is_number_integer())
    control.loadMs = std::max(0, std::min(it->get<int>(), 10000));
  if (auto it = j.find("countdown"); it != j.end() && it->is_number())
    control.countdown = std::max(0.0f, std::min(it->get<float>(), 60.0f));
  if (auto it = j.find("plays"); it != j.end() && it->is_array())
    for (const auto& p : *it)
      if (p.is_string()) control.plays.push_back(p.get<std::string>());
  return control;
}

HouseAdService::HouseAdService(HouseAdControl control) : control_(std::move(control)) {
  thread_ = std::thread([this] { Loop(); });
}

HouseAdService::~HouseAdService() { Stop(); }

void HouseAdService::Stop() {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ && !thread_.joinable()) return;
    stopping_ = true;
  }
  // The lock is released before the join, because Loop needs the mutex to wake and see stopping_.
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void HouseAdService::Initialize(std::function<void()> completed) {
  OnServiceThread([completed = std::move(completed)] {
    if (completed) completed();
  });
}

std::shared_ptr<RewardedAd> HouseAdService::CreateRewardedAd(const std::string& unitId) {
  return std::make_shared<HouseAd>(*this, unitId);
}

void HouseAdService::OnServiceThread(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_) return;
    tasks_.push_back(std::move(task));
  }
  wake_.notify_one();
}

bool HouseAdService::TakeLoadFailure() {
  std::lock_guard lock(mutex_);
  if (control_.failLoads <= 0) return false;
  --control_.failLoads;
  return true;
}

// With plays holding just "close_early", the first show closes early and later ones get "reward".
std::string HouseAdService::TakePlay() {
  std::lock_guard lock(mutex_);
  if (control_.plays.empty()) return "reward";
  std::string play = control_.plays.front();
  control_.plays.pop_front();
  return play;
}

void HouseAdService::Loop() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
      // Tested before the queue is read, so tasks still waiting at a stop are dropped.
      if (stopping_) return;
      task = std::move(tasks_.front());
      tasks_.pop_front();
    }
    // Run without the lock: a task may itself call OnServiceThread or TakeLoadFailure, which lock
    // the same non-recursive mutex.
    task();
  }
}

}  // namespace hl
