#include "app/GameSetup.h"

#include "core/AppManager.h"
#include "engine/ui/Text.h"
#include "home/MypageViewController.h"
#include "scenario/ScenarioViewController.h"
#include "services/NotificationTicker.h"
#include "services/PushNotifications.h"
#include "ui/AlertView.h"
#include "ui/SelfVoicing.h"

namespace hl {

void SetUpGame() {
  Text::SetLocalizer([](const std::string& key) { return AppManager::GetLocalizeText(key); });
  // The scenario player reads the names of the home record's player.
  ScenarioViewController::cachedPlayerRecord = []() -> PlayerData& { return MypageViewController::mypageData.player; };
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    // What the screens keep of an account in memory goes with it, as its save record does: the old
    // account's flags must never be reported to the new one, nor its home record shown.
    AppManager::AccountSwitched().push_back([] {
      ScenarioViewController::flagDatas.clear();
      ScenarioViewController::choicesDatas.clear();
      ScenarioViewController::scriptText.clear();
      MypageViewController::mypageData = MypageData{};
    });
  }
  // A save that fails is told once, over whatever screen is up (the alert outlives a scene change).
  static bool saveFailureHooked = false;
  if (!saveFailureHooked) {
    saveFailureHooked = true;
    AppManager::SaveFailedListeners().push_back([](const std::string& cause) {
      if (AlertView* alert = AlertView::Init(true)) {
        std::string text = AppManager::GetLocalizeText("save_failed");
        auto at = text.find("{data1}");
        if (at != std::string::npos) text.replace(at, 7, cause);
        alert->Create(text, AlertView::AlertType::notice, nullptr);
      }
    });
  }
  // The application manager is the first object of the game: it loads the save record.
  AppManager::Instance();
  PushNotifications::Init();
  NotificationTicker::Instance();
  SelfVoicing::Instance();  // the V key works on every screen
}

}  // namespace hl
