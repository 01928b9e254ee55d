/*
 * Registers the two achievement endpoints under player access; both answer with the tab list, a
 * claim after paying its rewards.
 */
#include "GameServer.h"

namespace hlserver {

void GameServer::AddAchievementRoutes() {
  Api("api/achievement/tabs.json", Access::kPlayer,
      [this](Call& call) { return achievements_.Tabs(call.player); });
  Api("api/achievement/receive.json", Access::kPlayer, [this](Call& call) {
    return achievements_.Receive(call.player, call.Text("condition_id"));
  });
}

}  // namespace hlserver
