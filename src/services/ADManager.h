#pragma once
// The rewarded advertisements: one loaded advertisement for the fever placement (the lesson
// screen's restart of the fever gauge) and one for the login-bonus placement, shown on request.
// The service raises its events on its own thread; everything that touches the game (the time
// scale, the reward callback) is posted to the main thread. While an advertisement covers the
// screen the game's clock stands still; after each one closes a fresh one loads.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "core/SingletonManager.h"
#include "engine/Component.h"
#include "services/MainThreadDispatcher.h"
#include "services/RewardedAdService.h"

namespace hl {

class HouseAdService;
class HouseAdView;

class ADManager : public Behaviour, public SingletonManager<ADManager> {
 public:
  bool isInit = false;
  std::atomic<std::shared_ptr<RewardedAd>> rewardedAdFever;
  std::atomic<std::shared_ptr<RewardedAd>> rewardedAdLogBo;
  std::unique_ptr<MainThreadDispatcher> context;
  std::function<void()> rewardCallback;
  HouseAdView* view = nullptr;

  // Tests give the manager a service of their own before Init; otherwise Init starts the house-ad
  // service with the control file of the data folder.
  void UseService(std::shared_ptr<RewardedAdService> service) { service_ = std::move(service); }
  static bool debugFlag;  // the application's debug flag (a build setting; tests flip it)

  void Init();
  std::string FeverUnitID() const;
  std::string LoginBonusUnitID() const;
  bool IsReadyFeverAd() const;
  bool IsReadyLogBoAd() const;
  void ShowFeverAD(std::function<void()> callback);
  void ShowLogBoAD(std::function<void()> callback);

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "ADManager"; }

 private:
  // Creates, subscribes and loads one advertisement; it replaces the placement's previous one.
  void CreateAndLoad(std::atomic<std::shared_ptr<RewardedAd>>& placement, const std::string& unitId, bool fever);
  void Shutdown();
  std::shared_ptr<RewardedAdService> service_;
};

}  // namespace hl
