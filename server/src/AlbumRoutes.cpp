#include "GameServer.h"

namespace hlserver {

// The album's early unlocks are bought through "api/shop/buy.json" (see AddStoryRoutes), with the
// product ids AlbumService hands out.
void GameServer::AddAlbumRoutes() {
  Api("api/album/list.json", Access::kPlayer,
      [this](Call& call) { return albums_.List(call.player); });
}

}  // namespace hlserver
