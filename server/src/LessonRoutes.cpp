/*
 * Registers the five lesson endpoints, each for an identified player, and passes the caller and
 * the request time to lessons_. Pickup's fields go on as raw text, "" when absent, so
 * LessonService does the parsing and the refusing.
 */
#include "GameServer.h"

namespace hlserver {

void GameServer::AddLessonRoutes() {
  Api("api/lesson/init.json", Access::kPlayer,
      [this](Call& call) { return lessons_.Init(call.player, call.now); });
  Api("api/lesson/pickup.json", Access::kPlayer, [this](Call& call) {
    return lessons_.Pickup(call.player, call.Text("prize_id"), call.Text("character_id"),
                           call.Text("garbage_id"), call.now);
  });
  Api("api/lesson/fever.json", Access::kPlayer,
      [this](Call& call) { return lessons_.StartFever(call.player, call.now); });
  Api("api/lesson/adsense.json", Access::kPlayer,
      [this](Call& call) { return lessons_.Adsense(call.player, call.now); });
  Api("api/shop/lesson_recast.json", Access::kPlayer,
      [this](Call& call) { return lessons_.RecastShop(call.player, call.now); });
}

}  // namespace hlserver
