#include "GameServer.h"

namespace hlserver {

void GameServer::AddExchangeRoutes() {}

}  // namespace hlserver
