#include "app/GameSetup.h"

#include "core/AppManager.h"
#include "engine/ui/Text.h"
#include "services/NotificationTicker.h"
#include "services/PushNotifications.h"

namespace hl {

void SetUpGame() {
  Text::SetLocalizer([](const std::string& key) { return AppManager::GetLocalizeText(key); });
  // The application manager is the first object of the game: it loads the save record.
  AppManager::Instance();
  PushNotifications::Init();
  NotificationTicker::Instance();
}

}  // namespace hl
