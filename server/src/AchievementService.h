#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Database.h"
#include "Json.h"
#include "Player.h"
#include "PlayerStats.h"

namespace hlserver {

struct AchievementReward {
  std::string name, filename, description;
  std::string type;  // what it credits: free_currency, add_ticket, fragment, gold, ...
  int quantity = 0;
};

// One achievement: reached when the player's counter `counter` (PlayerStats) gets to `max`.
struct Achievement {
  int condition_id = 0;
  std::string name;
  std::string counter;
  int max = 0;
  std::vector<AchievementReward> rewards;
};

struct AchievementTab {
  int id = 0;
  std::string title;
  std::vector<Achievement> items;
};

// The achievement table (achievement.json in the content folder): progress read from the
// player's counters, and each reward paid once, recorded in its own table.
class AchievementService {
 public:
  AchievementService(Database& db, PlayerStats& stats, const std::filesystem::path& table);

  // AchievesData.
  Json Tabs(const Player& player);
  // Pays a reached achievement's rewards once; answers the updated AchievesData.
  Json Receive(Player& player, const std::string& condition_text);
  // Achievements reached and not yet claimed (the home badge).
  int Claimable(const Player& player);

 private:
  bool Received(int64_t player_row, int condition_id);
  int64_t Value(const Player& player, const Achievement& achievement);

  Database& db_;
  PlayerStats& stats_;
  std::vector<AchievementTab> tabs_;
};

}  // namespace hlserver
