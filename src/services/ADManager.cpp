#include "services/ADManager.h"

#include <filesystem>

#include "core/AppManager.h"
#include "core/Debug.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Platform.h"
#include "services/AdSettings.h"
#include "services/HouseAdService.h"
#include "services/HouseAdView.h"

namespace hl {

HL_REGISTER_COMPONENT(ADManager);

bool ADManager::debugFlag = AppManager::isDebug;

void ADManager::Awake() {
  CheckInstance();
  view = node()->GetComponentInChildren<HouseAdView>(true);
}

void ADManager::Init() {
  if (isInit) return;
  isInit = true;
  context = std::make_unique<MainThreadDispatcher>();
  if (!service_) {
    std::string file = (std::filesystem::path(Platform::PersistentDataPath()) / "house_ad.json").string();
    auto house = std::make_shared<HouseAdService>(HouseAdControl::FromFile(file));
    house->SetPresenter(view);
    service_ = house;
  }
  service_->Initialize([] {});
  CreateAndLoad(rewardedAdFever, FeverUnitID(), true);
  CreateAndLoad(rewardedAdLogBo, LoginBonusUnitID(), false);
}

std::string ADManager::FeverUnitID() const { return debugFlag ? AdSettings::TEST_UNITID : AdSettings::UNITID_FEVER; }

std::string ADManager::LoginBonusUnitID() const {
  return debugFlag ? AdSettings::TEST_UNITID : AdSettings::UNITID_LOGBO;
}

void ADManager::CreateAndLoad(std::atomic<std::shared_ptr<RewardedAd>>& placement, const std::string& unitId,
                              bool fever) {
  std::shared_ptr<RewardedAd> ad = service_->CreateRewardedAd(unitId);
  if (!ad) return;
  MainThreadDispatcher* main = context.get();
  RewardedAd* raw = ad.get();
  // The handlers run on the service's thread: they touch nothing but the dispatcher, the placement
  // fields (atomic) and the service.
  ad->OnAdLoaded = [] { Debug::Log("OnAdLoaded"); };
  ad->OnAdFailedToLoad = [](const std::string&) {};
  ad->OnAdFailedToShow = [](const std::string&) {};
  ad->OnAdOpening = [main] { main->Post([] { Engine::Get().timeScale = 0; }); };
  ad->OnUserEarnedReward = [this, main](const std::string&, double) {
    main->Post([this] {
      std::function<void()> reward = std::move(rewardCallback);
      rewardCallback = nullptr;
      if (reward) reward();
    });
  };
  ad->OnAdClosed = [this, main, raw, fever] {
    main->Post([] { Engine::Get().timeScale = 1; });
    if (fever && rewardedAdFever.load().get() == raw) CreateAndLoad(rewardedAdFever, FeverUnitID(), true);
    if (!fever && rewardedAdLogBo.load().get() == raw) CreateAndLoad(rewardedAdLogBo, LoginBonusUnitID(), false);
  };
  placement.store(ad);
  ad->LoadAd();
}

bool ADManager::IsReadyFeverAd() const {
  std::shared_ptr<RewardedAd> ad = rewardedAdFever.load();
  return ad && ad->IsLoaded();
}

bool ADManager::IsReadyLogBoAd() const {
  std::shared_ptr<RewardedAd> ad = rewardedAdLogBo.load();
  return ad && ad->IsLoaded();
}

void ADManager::ShowFeverAD(std::function<void()> callback) {
  rewardCallback = std::move(callback);
  std::shared_ptr<RewardedAd> ad = rewardedAdFever.load();
  if (ad && ad->IsLoaded()) ad->Show();
}

void ADManager::ShowLogBoAD(std::function<void()> callback) {
  rewardCallback = std::move(callback);
  std::shared_ptr<RewardedAd> ad = rewardedAdLogBo.load();
  if (ad && ad->IsLoaded()) ad->Show();
}

void ADManager::Update(float) {
  if (context) context->RunPending();
}

void ADManager::Shutdown() {
  // The service's thread must be gone before the handlers' manager and dispatcher.
  if (auto house = std::dynamic_pointer_cast<HouseAdService>(service_)) house->Stop();
  rewardedAdFever.store(nullptr);
  rewardedAdLogBo.store(nullptr);
  service_.reset();
}

void ADManager::OnDestroy() {
  Shutdown();
  context.reset();
  view = nullptr;
}

}  // namespace hl
