/*
 * Keeps timed errands in SQLite: Start charges a ticket and rubies and inserts a run with its end
 * time, Finish turns that run into rewards once the clock reaches the end, and Slots reports where
 * each slot stands. Tickets and rewards change on the Player object in memory, while runs,
 * friendliness and bought slots are written to the tables at once, so the caller must save both
 * together. Slots, Start, Finish and BuySlot call EnsurePlayer first, so the player's row exists
 * before the rest of the method relies on it.
 */
#include "ErrandService.h"

#include <algorithm>
#include <random>

#include "ApiError.h"
#include "Records.h"

namespace hlserver {

namespace {

// A whole decimal number and nothing else; none otherwise.
std::optional<int> ParseWhole(const std::string& text) {
  // Nine digits at most keep the result at 999999999 or below, so the int cannot overflow in the
  // loop. Signs and spaces fail the digit test, while leading zeros pass: "007" gives 7.
  if (text.empty() || text.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// Credits one reward line to the balance its type names. An unknown type is ignored without an
// error; ErrandTable::Load refuses such types, so a new type needs a branch here as well as an
// entry there.
void Pay(Player& player, const ErrandRewardLine& line) {
  // The sum is made in 64 bits and then capped, so a large reward cannot wrap the int: 999999990
  // plus 20 is stored as 999999999.
  auto add = [&](int& field) {
    int64_t sum = static_cast<int64_t>(field) + line.quantity;
    field = static_cast<int>(std::min<int64_t>(sum, 999999999));
  };
  if (line.type == "free_currency") add(player.free_currency);
  else if (line.type == "gold") add(player.gold);
  else if (line.type == "fragment") add(player.fragment);
  else if (line.type == "add_ticket") add(player.add_ticket);
  else if (line.type == "errand_ticket") add(player.errand_ticket);
}

}  // namespace

// The database is held by reference and must outlive the service; the table is moved in and owned.
ErrandService::ErrandService(Database& db, ErrandTable table) : db_(db), table_(std::move(table)) {
  // The partial unique index allows one unfinished run per player and slot, while finished runs
  // pile up freely. AUTOINCREMENT never reuses an id, which matters because Finish seeds its draw
  // with the id and takes the highest id as the latest run.
  db_.Exec(R"SQL(
CREATE TABLE IF NOT EXISTS errand_players (
  player INTEGER PRIMARY KEY REFERENCES players(id),
  slots_bought INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS errand_friendly (
  player INTEGER NOT NULL REFERENCES players(id),
  character_id INTEGER NOT NULL,
  points INTEGER NOT NULL,
  PRIMARY KEY (player, character_id)
);
CREATE TABLE IF NOT EXISTS errand_runs (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player INTEGER NOT NULL REFERENCES players(id),
  slot_no INTEGER NOT NULL,
  place_id INTEGER NOT NULL,
  start_sec INTEGER NOT NULL,
  end_sec INTEGER NOT NULL,
  finished INTEGER NOT NULL,
  bonuses TEXT NOT NULL
);
CREATE UNIQUE INDEX IF NOT EXISTS errand_runs_running ON errand_runs (player, slot_no)
  WHERE finished = 0;
)SQL");
}

// The insert is ignored when the row already exists, so the welcome tickets are credited only on
// the call that creates it.
void ErrandService::EnsurePlayer(Player& player) {
  Statement insert(db_.Handle(),
                   "INSERT OR IGNORE INTO errand_players (player, slots_bought) VALUES (?, 0)");
  insert.Bind(1, player.row).Run();
  // Must directly follow the insert, because the change count belongs to the latest write on the
  // connection.
  if (db_.Changes() == 1) player.errand_ticket += table_.welcome_tickets();
}

// Slots open in order from 1, so the count alone says which are open: 1 free and 2 bought of 5
// characters gives 3, meaning slots 1 to 3. The cap keeps the count within the character list, and
// a player without a row counts as having bought none.
int ErrandService::OpenSlots(const Player& player) const {
  Statement query(db_.Handle(), "SELECT slots_bought FROM errand_players WHERE player = ?");
  query.Bind(1, player.row);
  int bought = query.Step() ? static_cast<int>(query.Int(0)) : 0;
  int count = static_cast<int>(table_.characters().size());
  return std::min(count, table_.free_slots() + bought);
}

// The errand_runs_running index guarantees at most one matching row, so a single step is enough.
// The columns are read in the order of the Run fields.
std::optional<ErrandService::Run> ErrandService::Running(const Player& player, int slot_no) const {
  Statement query(db_.Handle(),
                  "SELECT id, place_id, start_sec, end_sec FROM errand_runs "
                  "WHERE player = ? AND slot_no = ? AND finished = 0");
  query.Bind(1, player.row).Bind(2, slot_no);
  if (!query.Step()) return std::nullopt;
  return Run{query.Int(0), static_cast<int>(query.Int(1)), query.Int(2), query.Int(3)};
}

int ErrandService::Friendliness(const Player& player, int character_id) const {
  Statement query(db_.Handle(),
                  "SELECT points FROM errand_friendly WHERE player = ? AND character_id = ?");
  query.Bind(1, player.row).Bind(2, character_id);
  return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

// A slot number is the 1-based position in the character list, and runs are stored under it, so
// reordering the characters in the content gives existing runs to other characters. This checks
// only that the slot exists; Start tests for a lock separately.
int ErrandService::SlotOf(const std::string& text) const {
  std::optional<int> slot = ParseWhole(text);
  if (!slot || *slot < 1 || *slot > static_cast<int>(table_.characters().size())) {
    throw ApiError("There is no such errand slot.");
  }
  return *slot;
}

Json ErrandService::FriendlyJson(int points) const {
  const int per = table_.friendly_per_level();
  const int level_max = table_.friendly_level_max();
  // With 100 points per level and 10 levels, 250 points give level 3 with 50 of 100. The last
  // level keeps filling instead of wrapping to 0: 950 points show 50 at level 10, and 1200 points
  // stop at 100.
  int level = std::min(level_max, 1 + points / per);
  int value = level == level_max ? std::min(per, points - (level_max - 1) * per) : points % per;
  return Json{{"value", value},
              {"max", per},
              {"level", level},
              {"level_max", level_max},
              {"lock_detail", Json{{"filename", ""}, {"description", ""}}},
              {"fever_message", ""}};
}

Json ErrandService::PlaceJson(const ErrandPlace& place) const {
  Json rewards = Json::array();
  for (const ErrandRewardDraw& draw : place.rewards) {
    Json detail = Json::array();
    for (const ErrandRewardLine& line : draw.detail) {
      detail.push_back(Json{{"type", line.type},
                            {"name", line.name},
                            {"thumbnail", line.thumbnail},
                            {"quantity", line.quantity}});
    }
    rewards.push_back(Json{{"lottery", draw.lottery}, {"detail", detail}});
  }
  return Json{{"id", place.id},
              {"title", place.title},
              {"description", place.description},
              {"thumbnail_filename", place.thumbnail},
              {"background_filename", place.background},
              {"price_currency", place.price_currency},
              {"necessary_sec", place.necessary_sec},
              {"rewards", rewards},
              {"animation", Json::array()}};
}

// Locked slots are listed too, so "details" has as many entries as "max". This is not a pure read:
// EnsurePlayer may add tickets to the player.
Json ErrandService::Slots(Player& player, int64_t now) {
  EnsurePlayer(player);
  const int open = OpenSlots(player);
  Json details = Json::array();
  const auto& characters = table_.characters();
  for (size_t i = 0; i < characters.size(); ++i) {
    const ErrandCharacter& c = characters[i];
    const int slot_no = static_cast<int>(i) + 1;
    std::optional<Run> run = Running(player, slot_no);
    // Null when the slot is idle, and also when the run's place has since left the content. In
    // both cases a default ErrandPlace is sent below, so "errand" keeps the same keys, while the
    // times still come from the run.
    const ErrandPlace* place = run ? table_.FindPlace(run->place_id) : nullptr;
    Json status{{"title", place ? place->title : ""},
                {"is_running", run.has_value()},
                {"is_finish", run && ErrandIsBack(run->end_sec, now)},
                {"start_sec", run ? run->start_sec : 0},
                {"end_sec", run ? run->end_sec : 0},
                {"shortening_currency", 0},
                {"errand", PlaceJson(place ? *place : ErrandPlace{})}};
    details.push_back(Json{{"slot_no", slot_no},
                           {"filename", c.icon},
                           {"animation_filename", c.animation},
                           {"is_lock", slot_no > open},
                           {"friendly", FriendlyJson(Friendliness(player, c.character_id))},
                           {"get_friendly", c.get_friendly},
                           {"status", status}});
  }
  return Json{{"max", static_cast<int>(characters.size())}, {"have", open}, {"details", details}};
}

Json ErrandService::Places() const {
  Json errands = Json::array();
  for (const ErrandPlace& place : table_.places()) errands.push_back(PlaceJson(place));
  return Json{{"errands", errands}};
}

// Every refusal comes before the ticket is taken and the run is inserted.
void ErrandService::Start(Player& player, const std::string& slot_text,
                          const std::string& errand_text, int64_t now) {
  EnsurePlayer(player);
  const int slot_no = SlotOf(slot_text);
  std::optional<int> place_id = ParseWhole(errand_text);
  const ErrandPlace* place = place_id ? table_.FindPlace(*place_id) : nullptr;
  if (place == nullptr) throw ApiError("This errand is not available.");
  if (slot_no > OpenSlots(player)) throw ApiError("This errand slot is locked.");
  // Tested before the tickets, so a repeated start succeeds even when the first one used the last
  // ticket.
  if (std::optional<Run> run = Running(player, slot_no)) {
    // The same start again (its answer was lost): already under way and paid for.
    if (run->place_id == place->id) return;
    throw ApiError("This character is already out on an errand.");
  }
  if (player.errand_ticket < 1) {
    throw ApiError("You have no errand tickets left. Errands bring some back, and the shop sells them.");
  }
  // The last check that can refuse, so the ticket is taken only after the rubies have been paid.
  if (!SpendRubies(player, place->price_currency)) throw ApiError("You do not have enough rubies.");
  player.errand_ticket -= 1;
  // The end time is fixed here; a later change of necessary_sec in the content does not move
  // errands already under way.
  Statement(db_.Handle(),
            "INSERT INTO errand_runs (player, slot_no, place_id, start_sec, end_sec, finished, "
            "bonuses) VALUES (?, ?, ?, ?, ?, 0, '[]')")
      .Bind(1, player.row)
      .Bind(2, slot_no)
      .Bind(3, place->id)
      .Bind(4, now)
      .Bind(5, now + place->necessary_sec)
      .Run();
}

// An unfinished run is paid and closed, and without one the last stored answer is returned. `paid`
// becomes true only at the very end, so the caller counts each errand once.
Json ErrandService::Finish(Player& player, const std::string& slot_text, int64_t now, bool& paid) {
  paid = false;
  EnsurePlayer(player);
  const int slot_no = SlotOf(slot_text);
  std::optional<Run> run = Running(player, slot_no);
  if (!run) {
    // Collected already: the same rewards again, paid nothing.
    Statement last(db_.Handle(),
                   "SELECT bonuses FROM errand_runs WHERE player = ? AND slot_no = ? AND finished = 1 "
                   "ORDER BY id DESC LIMIT 1");
    last.Bind(1, player.row).Bind(2, slot_no);
    if (!last.Step()) throw ApiError("There is no errand in this slot.");
    // Parsing without exceptions turns unreadable text into a discarded value, which is not an
    // array and so answers as an empty list.
    Json bonuses = Json::parse(last.Text(0), nullptr, false);
    return bonuses.is_array() ? bonuses : Json::array();
  }
  if (!ErrandIsBack(run->end_sec, now)) throw ApiError("This errand has not come back yet.");

  Json bonuses = Json::array();
  // A place removed from the content yields no draws, but the run is still closed and the
  // friendliness still counted, so the slot does not stay blocked.
  if (const ErrandPlace* place = table_.FindPlace(run->place_id)) {
    // Drawn from the run's own number, so the same errand always brings back the same things.
    std::mt19937_64 random(static_cast<uint64_t>(run->id) * 0x9E3779B97F4A7C15ull + 1);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    for (const ErrandRewardDraw& draw : place->rewards) {
      // One roll decides a whole draw, and it is taken even for a certain draw, so changing one
      // chance does not shift the rolls of the draws after it.
      double roll = chance(random);
      // The roll is at least 0 and below 1. A chance of 0.25 pays on 0.2 and skips on 0.3, and a
      // chance of 0 never pays.
      if (draw.lottery < 1 && roll >= draw.lottery) continue;
      for (const ErrandRewardLine& line : draw.detail) {
        Pay(player, line);
        bonuses.push_back(Json{{"name", line.name + " x" + std::to_string(line.quantity)},
                               {"amount", line.quantity}});
      }
    }
  }
  // SlotOf has limited slot_no to 1 up to the number of characters, so the index is within the
  // list.
  const ErrandCharacter& c = table_.characters()[static_cast<size_t>(slot_no - 1)];
  if (c.get_friendly > 0) {
    // The first errand inserts the points and later ones add to them: 40 stored and 5 gained
    // become 45. The key is the character, not the slot.
    Statement(db_.Handle(),
              "INSERT INTO errand_friendly (player, character_id, points) VALUES (?1, ?2, ?3) "
              "ON CONFLICT (player, character_id) DO UPDATE SET points = points + excluded.points")
        .Bind(1, player.row)
        .Bind(2, c.character_id)
        .Bind(3, c.get_friendly)
        .Run();
    bonuses.push_back(Json{{"name", c.name + "'s friendliness +" + std::to_string(c.get_friendly)},
                           {"amount", c.get_friendly}});
  }
  // Setting the flag and the stored list in one update frees the slot in the partial index and
  // leaves a repeated finish the list to answer with.
  Statement(db_.Handle(), "UPDATE errand_runs SET finished = 1, bonuses = ? WHERE id = ?")
      .Bind(1, Dump(bonuses))
      .Bind(2, run->id)
      .Run();
  paid = true;
  return bonuses;
}

// Does not create the player's row; without one, OpenSlots counts no bought slots. A price of 0
// means slots are not for sale, and the product list is then empty.
Json ErrandService::SlotShop(const Player& player) {
  Json products = Json::array();
  const int count = static_cast<int>(table_.characters().size());
  const int open = OpenSlots(player);
  if (open < count && table_.slot_product().currency_price > 0) {
    const ErrandSlotProduct& p = table_.slot_product();
    Product product;
    product.id = p.id;
    product.title = p.title;
    product.description = p.description;
    product.thumbnail = p.thumbnail;
    product.have_cnt = open;
    product.quantity = 1;
    product.currency_price = p.currency_price;
    product.set_cnt = 1;
    products.push_back(ProductJson(product));
  }
  return ShopsJson("errand_slots", table_.slot_product().title, false, products);
}

void ErrandService::BuySlot(Player& player) {
  EnsurePlayer(player);
  // The same condition under which SlotShop offers nothing, so what can be bought matches what is
  // shown.
  if (OpenSlots(player) >= static_cast<int>(table_.characters().size()) ||
      table_.slot_product().currency_price <= 0) {
    throw ApiError("Every errand slot is open already.");
  }
  if (!SpendRubies(player, table_.slot_product().currency_price)) {
    throw ApiError("You do not have enough rubies.");
  }
  // An update changes nothing without a row, which is why EnsurePlayer runs first. Adding 1 opens
  // the next slot in order: 1 free and 0 bought becomes 2 open slots.
  Statement(db_.Handle(), "UPDATE errand_players SET slots_bought = slots_bought + 1 WHERE player = ?")
      .Bind(1, player.row)
      .Run();
}

}  // namespace hlserver
