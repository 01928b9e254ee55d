#include "GameServer.h"

namespace hlserver {

void GameServer::AddLessonRoutes() {}

}  // namespace hlserver
