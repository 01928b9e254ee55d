#include <filesystem>

#include "ApiError.h"
#include "ErrandService.h"
#include "GameServer.h"

namespace hlserver {

namespace fs = std::filesystem;

Json GameServer::ErrandSlots(Call& call) { return errands_->Slots(call.player, call.now); }

Json GameServer::BuyErrandSlot(Call& call) {
  if (!errands_->IsSlotProduct(call.Text("product_id"))) throw ApiError("This item is not on sale.");
  // Its rubies are counted by the request itself (GameServer::Api), as for every purchase.
  errands_->BuySlot(call.player);
  return PlayerJson(call.player);
}

void GameServer::AddErrandRoutes() {
  // A content folder without an errand table simply has no errands.
  fs::path file = fs::path(options_.content_dir) / "errand.json";
  errands_ = std::make_shared<ErrandService>(
      db_, fs::exists(file) ? ErrandTable::Load(file) : ErrandTable());

  // The errand answers are home records: the player and the slots change with them.
  auto home = [this](Call& call, Json bonuses) {
    Json slots = errands_->Slots(call.player, call.now);  // first: the player may change
    Json data = stories_.Mypage(call.player, call.now);
    data["errand_slots"] = std::move(slots);
    data["bonuses"] = std::move(bonuses);
    return data;
  };

  Api("api/errand/slots.json", Access::kPlayer,
      [home](Call& call) { return home(call, Json::array()); });
  Api("api/errand/list.json", Access::kPlayer, [this](Call&) { return errands_->Places(); });
  Api("api/errand/start.json", Access::kPlayer, [this, home](Call& call) {
    errands_->Start(call.player, call.Text("slot_no"), call.Text("errand_id"), call.now);
    return home(call, Json::array());
  });
  Api("api/errand/finish.json", Access::kPlayer, [this, home](Call& call) {
    bool paid = false;
    Json bonuses = errands_->Finish(call.player, call.Text("slot_no"), call.now, paid);
    if (paid) stats_.Add(call.player.row, PlayerStats::kErrandsFinished, 1);
    return home(call, std::move(bonuses));
  });
  Api("api/shop/errand_slots.json", Access::kPlayer,
      [this](Call& call) { return errands_->SlotShop(call.player); });
}

}  // namespace hlserver
