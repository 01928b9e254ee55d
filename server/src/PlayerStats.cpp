/*
 * Keeps one row per player and counter name, created by the first nonzero Add and summed inside
 * the database.
 */
#include "PlayerStats.h"

#include <string>

namespace hlserver {

PlayerStats::PlayerStats(Database& db) : db_(db) {
  // Refers to the players table; on later starts the existing counts stay.
  db_.Exec(R"SQL(
CREATE TABLE IF NOT EXISTS player_stats (
  player INTEGER NOT NULL REFERENCES players(id),
  key TEXT NOT NULL,
  value INTEGER NOT NULL,
  PRIMARY KEY (player, key)
);
)SQL");
}

void PlayerStats::Add(int64_t player_row, std::string_view key, int64_t amount) {
  if (amount == 0) return;
  // Adding 3 and then 2 leaves 5, with no separate read beforehand.
  Statement(db_.Handle(),
            "INSERT INTO player_stats (player, key, value) VALUES (?1, ?2, ?3) "
            "ON CONFLICT (player, key) DO UPDATE SET value = value + excluded.value")
      .Bind(1, player_row)
      .Bind(2, std::string(key))
      .Bind(3, amount)
      .Run();
}

int64_t PlayerStats::Get(int64_t player_row, std::string_view key) const {
  Statement query(db_.Handle(), "SELECT value FROM player_stats WHERE player = ?1 AND key = ?2");
  query.Bind(1, player_row).Bind(2, std::string(key));
  // A counter without a row reads as 0.
  return query.Step() ? query.Int(0) : 0;
}

}  // namespace hlserver
