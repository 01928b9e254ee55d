#include "GameServer.h"

namespace hlserver {

void GameServer::AddAchievementRoutes() {}

}  // namespace hlserver
