#include "app/GameSetup.h"

#include "core/AppManager.h"
#include "ui/AlertView.h"
#include "engine/ui/Text.h"
#include "services/NotificationTicker.h"
#include "services/PushNotifications.h"

namespace hl {

void SetUpGame() {
  Text::SetLocalizer([](const std::string& key) { return AppManager::GetLocalizeText(key); });
  // The application manager is the first object of the game: it loads the save record.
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
  AppManager::Instance();
  PushNotifications::Init();
  NotificationTicker::Instance();
}

}  // namespace hl
