#include "GameServer.h"

namespace hlserver {

void GameServer::AddAlbumRoutes() {}

}  // namespace hlserver
