/*
 * Loads achievement tabs from a JSON table at construction and then measures players against them.
 * Progress is not stored here: it is computed at each request from the PlayerStats counters, while
 * achievement_received holds one row per claimed reward. The tab list and the claimable count
 * combine both sources; a claim checks the counter, writes the row, pays, and answers with a fresh
 * tab list.
 */
#include "AchievementService.h"

#include <charconv>
#include <set>

#include "ApiError.h"
#include "TableReader.h"

namespace hlserver {

namespace {

// Limits the table to the counters listed here, so a new one must be added to this list before an
// achievement may name it.
bool KnownCounter(const std::string& key) {
  for (std::string_view known : {PlayerStats::kStoriesFinished, PlayerStats::kGarbagePicked,
                                 PlayerStats::kErrandsFinished, PlayerStats::kRubiesSpent,
                                 PlayerStats::kExchanges}) {
    if (key == known) return true;
  }
  return false;
}

}  // namespace

AchievementService::AchievementService(Database& db, PlayerStats& stats,
                                       const std::filesystem::path& table)
    : db_(db), stats_(stats) {
  // The primary key on the pair lets Receive tell a first claim from a repeat; without it INSERT
  // OR IGNORE would add a second row and pay again.
  db_.Exec(R"SQL(
CREATE TABLE IF NOT EXISTS achievement_received (
  player INTEGER NOT NULL REFERENCES players(id),
  condition_id INTEGER NOT NULL,
  PRIMARY KEY (player, condition_id)
);
)SQL");
  nlohmann::json file = TableReader::LoadFile(table, true);
  // With no table tabs_ stays empty: Tabs lists nothing, Claimable is 0 and Receive refuses every
  // id.
  if (file.is_null()) return;
  const std::string name = table.filename().string();
  // One set for the whole file, not one per tab: receipts are stored by condition_id alone, so an
  // id repeated in another tab would share its receipt.
  std::set<int> ids;
  for (const nlohmann::json& t : TableReader::List(file, "tabs", name)) {
    AchievementTab tab;
    std::string where = name + ": tab " + std::to_string(tabs_.size() + 1);
    tab.id = TableReader::Int(t, "id", where);
    tab.title = TableReader::Text(t, "title", where);
    for (const nlohmann::json& a : TableReader::List(t, "items", where)) {
      Achievement item;
      item.condition_id = TableReader::Int(a, "condition_id", where);
      std::string at = where + ": achievement " + std::to_string(item.condition_id);
      TableReader::UniqueId(ids, item.condition_id, at, "needs a \"condition_id\" of its own above 0");
      item.name = TableReader::Text(a, "name", at);
      item.counter = TableReader::Text(a, "counter", at);
      item.max = TableReader::Int(a, "max", at);
      if (!KnownCounter(item.counter)) TableReader::Fail(at, "unknown \"counter\" " + item.counter);
      // A max of 0 would already be reached by a counter at 0, making the reward claimable without
      // any progress.
      if (item.max <= 0) TableReader::Fail(at, "\"max\" must be above 0");
      for (const nlohmann::json& r : TableReader::List(a, "rewards", at)) {
        AchievementReward reward;
        reward.name = TableReader::Text(r, "name", at);
        reward.filename = TableReader::Text(r, "filename", at);
        reward.description = TableReader::Text(r, "description", at);
        reward.type = TableReader::Text(r, "type", at);
        reward.quantity = TableReader::Int(r, "quantity", at);
        // Checked at load because Receive passes type and quantity on to GrantReward without a
        // check of its own.
        if (!KnownRewardType(reward.type) || reward.quantity <= 0) {
          TableReader::Fail(at, "a reward needs a known \"type\" and a \"quantity\" above 0");
        }
        item.rewards.push_back(reward);
      }
      if (item.rewards.empty()) TableReader::Fail(at, "needs at least one reward");
      tab.items.push_back(item);
    }
    tabs_.push_back(tab);
  }
}

bool AchievementService::Received(int64_t player_row, int condition_id) {
  Statement query(db_.Handle(),
                  "SELECT 1 FROM achievement_received WHERE player = ?1 AND condition_id = ?2");
  query.Bind(1, player_row).Bind(2, static_cast<int64_t>(condition_id));
  return query.Step();
}

// Caps the counter at max: with a max of 10, a counter of 37 gives 10 and one of 4 gives 4. A
// value equal to max therefore means reached.
int64_t AchievementService::Value(const Player& player, const Achievement& achievement) {
  int64_t value = stats_.Get(player.row, achievement.counter);
  return value > achievement.max ? achievement.max : value;
}

Json AchievementService::Tabs(const Player& player) {
  Json tabs = Json::array();
  for (const AchievementTab& tab : tabs_) {
    Json items = Json::array();
    for (const Achievement& a : tab.items) {
      Json rewards = Json::array();
      for (const AchievementReward& r : a.rewards) {
        rewards.push_back(Json{{"name", r.name}, {"filename", r.filename},
                               {"quantity", r.quantity}, {"description", r.description}});
      }
      items.push_back(Json{{"condition_id", a.condition_id}, {"name", a.name},
                           {"value", Value(player, a)}, {"max", a.max},
                           {"is_received", Received(player.row, a.condition_id)},
                           {"rewards", rewards}});
    }
    tabs.push_back(Json{{"id", tab.id}, {"title", tab.title}, {"on_filename", ""},
                        {"off_filename", ""}, {"items", items}, {"end_sec", 0}});
  }
  return Json{{"tabs", tabs}};
}

Json AchievementService::Receive(Player& player, const std::string& condition_text) {
  int id = 0;
  auto [ptr, ec] = std::from_chars(condition_text.data(),
                                   condition_text.data() + condition_text.size(), id);
  // The whole text must be a number. For "12x" from_chars stores 12 but stops at the x, so the id
  // is reset to 0, which no achievement may use, and the lookup below fails.
  if (ec != std::errc() || ptr != condition_text.data() + condition_text.size()) id = 0;
  const Achievement* found = nullptr;
  for (const AchievementTab& tab : tabs_) {
    for (const Achievement& a : tab.items) {
      if (a.condition_id == id) found = &a;
    }
  }
  if (found == nullptr) throw ApiError("Unknown achievement.");
  if (Value(player, *found) < found->max) throw ApiError("This achievement is not reached yet.");
  // The row is the receipt: a second claim finds it and pays nothing.
  Statement(db_.Handle(),
            "INSERT OR IGNORE INTO achievement_received (player, condition_id) VALUES (?1, ?2)")
      .Bind(1, player.row)
      .Bind(2, static_cast<int64_t>(found->condition_id))
      .Run();
  // Must directly follow the insert, as another write would replace the count: 1 means a new row,
  // 0 an existing one. Throwing here keeps a repeat from reaching the grants.
  if (db_.Changes() != 1) throw ApiError("This reward has already been received.");
  for (const AchievementReward& r : found->rewards) GrantReward(player, r.type, r.quantity);
  // Built after the insert, so the claimed item already shows as received.
  return Tabs(player);
}

int AchievementService::Claimable(const Player& player) {
  int count = 0;
  for (const AchievementTab& tab : tabs_) {
    for (const Achievement& a : tab.items) {
      // The same two conditions under which Receive pays; keep them in step, or the count will
      // promise rewards that a claim refuses.
      if (Value(player, a) >= a.max && !Received(player.row, a.condition_id)) ++count;
    }
  }
  return count;
}

}  // namespace hlserver
