#include "GameServer.h"

namespace hlserver {

void GameServer::AddShopRoutes() {}

}  // namespace hlserver
