#include "GameServer.h"

namespace hlserver {

void GameServer::AddErrandRoutes() {}

}  // namespace hlserver
