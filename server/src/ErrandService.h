#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Database.h"
#include "ErrandTable.h"
#include "Json.h"
#include "Player.h"

namespace hlserver {

// Errands of each player: the slots (one per character of the table, the first ones free, the
// rest bought with rubies), the errand under way in each slot on the server's clock, and the
// rewards of each finished errand, which are drawn and paid once and kept, so that a repeated
// finish answers the same rewards without paying again.
class ErrandService {
 public:
  ErrandService(Database& db, ErrandTable table);

  const ErrandTable& table() const { return table_; }

  // ErrandSlotsData as of `now`. The first time a player is seen, the welcome errand tickets
  // are credited to `player`.
  Json Slots(Player& player, int64_t now);
  // ErrandPlacesData.
  Json Places() const;
  // Sends the slot's character to a place: one errand ticket and the place's rubies. A start
  // for a slot already running that very place (a start sent again) pays nothing and succeeds.
  void Start(Player& player, const std::string& slot_no, const std::string& errand_id, int64_t now);
  // Collects a slot's errand once its time is up; answers the list of BonusData. Repeated after
  // a paid finish, it answers the same list and pays nothing. `paid` tells which it was.
  Json Finish(Player& player, const std::string& slot_no, int64_t now, bool& paid);
  // ShopsData of "api/shop/errand_slots.json": the slot product while a slot is still locked.
  Json SlotShop(const Player& player);
  // Opens the next locked slot for its price; throws when none is left or rubies are short.
  void BuySlot(Player& player);
  bool IsSlotProduct(const std::string& product_id) const {
    return product_id == table_.slot_product().id;
  }

 private:
  struct Run {
    int64_t id = 0;
    int place_id = 0;
    int64_t start_sec = 0;
    int64_t end_sec = 0;
  };
  void EnsurePlayer(Player& player);
  int OpenSlots(const Player& player) const;
  std::optional<Run> Running(const Player& player, int slot_no) const;
  int Friendliness(const Player& player, int character_id) const;
  int SlotOf(const std::string& text) const;  // the slot number, or throws
  Json FriendlyJson(int points) const;
  Json PlaceJson(const ErrandPlace& place) const;

  Database& db_;
  ErrandTable table_;
};

// The countdown rule both ends agree on: an errand is back once the clock reaches its end.
inline bool ErrandIsBack(int64_t end_sec, int64_t now) { return now >= end_sec; }

}  // namespace hlserver
