#pragma once
// What the game expects of a rewarded-video advertising service: initialise it, create an
// advertisement for a unit id, subscribe to its events, load it, ask whether it has loaded and show
// it. Events may arrive on any thread (a real service raises them from its own); whoever handles
// them must move the work to the main thread.
#include <functional>
#include <memory>
#include <string>

namespace hl {

class RewardedAd {
 public:
  virtual ~RewardedAd() = default;
  std::function<void()> OnAdLoaded;
  std::function<void(const std::string& error)> OnAdFailedToLoad;
  std::function<void()> OnAdOpening;
  std::function<void(const std::string& error)> OnAdFailedToShow;
  std::function<void(const std::string& type, double amount)> OnUserEarnedReward;
  std::function<void()> OnAdClosed;

  virtual const std::string& UnitId() const = 0;
  // Starts loading with a default request; the answer comes as OnAdLoaded or OnAdFailedToLoad.
  virtual void LoadAd() = 0;
  virtual bool IsLoaded() const = 0;
  // Shows a loaded advertisement (main thread); a failure comes as OnAdFailedToShow.
  virtual void Show() = 0;
};

class RewardedAdService {
 public:
  virtual ~RewardedAdService() = default;
  virtual void Initialize(std::function<void()> completed) = 0;
  // Subscribe to the events before LoadAd.
  virtual std::shared_ptr<RewardedAd> CreateRewardedAd(const std::string& unitId) = 0;
};

}  // namespace hl
