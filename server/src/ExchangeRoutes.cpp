/*
 * Maps two player requests to the exchange service, listing offers and buying one; the buy
 * arguments are passed on as unparsed text.
 */
#include "GameServer.h"

namespace hlserver {

void GameServer::AddExchangeRoutes() {
  Api("api/exchange/init.json", Access::kPlayer,
      [this](Call& call) { return exchanges_.List(call.player, call.now); });
  Api("api/exchange/buy.json", Access::kPlayer, [this](Call& call) {
    return exchanges_.Buy(call.player, call.Text("exchange_bonus_id"),
                          call.Text("exchange_quantity"), call.now);
  });
}

}  // namespace hlserver
