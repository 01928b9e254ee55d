#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hlserver {

// The errand content of the development server (server/content/errand.json, described in
// server/README.md): who can be sent out, where to, for how long, and what they bring back.

// One character that owns one errand slot, in slot order.
struct ErrandCharacter {
  int character_id = 0;
  std::string name;
  std::string icon;       // the slot's picture
  std::string animation;  // the layout "Prefab/Odekake/<animation>" the client runs while away
  int get_friendly = 0;   // friendliness gained by each finished errand
};

// One thing an errand can bring back.
struct ErrandRewardLine {
  std::string type;  // free_currency, gold, fragment, add_ticket, errand_ticket
  std::string name;
  std::string thumbnail;
  int quantity = 0;
};

// Lines drawn together: all of them with the chance `lottery` (0 to 1).
struct ErrandRewardDraw {
  double lottery = 1;
  std::vector<ErrandRewardLine> detail;
};

struct ErrandPlace {
  int id = 0;
  std::string title;
  std::string description;
  std::string thumbnail;
  std::string background;
  int price_currency = 0;  // rubies paid at the start
  int necessary_sec = 0;
  std::vector<ErrandRewardDraw> rewards;
};

struct ErrandSlotProduct {
  std::string id = "errand_slot";
  std::string title = "Errand Slot";
  std::string description;
  std::string thumbnail;
  int currency_price = 0;
};

class ErrandTable {
 public:
  // Reads and checks the table; throws with the file and the faulty entry named.
  static ErrandTable Load(const std::filesystem::path& file);

  const std::vector<ErrandCharacter>& characters() const { return characters_; }
  const std::vector<ErrandPlace>& places() const { return places_; }
  const ErrandPlace* FindPlace(int id) const;
  int free_slots() const { return free_slots_; }
  int welcome_tickets() const { return welcome_tickets_; }
  int friendly_per_level() const { return friendly_per_level_; }
  int friendly_level_max() const { return friendly_level_max_; }
  const ErrandSlotProduct& slot_product() const { return slot_product_; }

 private:
  std::vector<ErrandCharacter> characters_;
  std::vector<ErrandPlace> places_;
  int free_slots_ = 0;
  int welcome_tickets_ = 0;
  int friendly_per_level_ = 100;
  int friendly_level_max_ = 10;
  ErrandSlotProduct slot_product_;
};

}  // namespace hlserver
