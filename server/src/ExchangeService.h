#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Database.h"
#include "Json.h"
#include "Player.h"
#include "PlayerStats.h"
#include "PlayerStore.h"

namespace hlserver {

// One item of an exchange period: bought with fragments, a few times per allowance.
struct ExchangeItem {
  int exchange_bonus_id = 0;
  int bonus_id = 0;
  std::string title;
  std::string description;
  std::string thumbnail;
  int required_quantity = 0;  // fragments per exchange
  int limit = 0;              // exchanges per allowance
  int reset_days = 0;         // the allowance renews every this many days; 0: never
  std::string reward_type;    // what an exchange credits (free_currency, add_ticket, gold, ...)
  int reward_quantity = 0;
  int lock_chapter_id = 0;    // locked until this chapter is cleared (0: never locked)
  std::string unlock_description;
};

// One tab: a period that is always open, or one that runs `period_days` days and starts again.
struct ExchangePeriod {
  int exchange_id = 0;
  std::string tab_on_filename, tab_off_filename;
  int period_days = 0;
  bool display_end = false;
  std::vector<ExchangeItem> items;
};

// The exchange table (exchange.json in the content folder) and each player's exchanges, counted
// per allowance window in their own table.
class ExchangeService {
 public:
  // Without a table file the exchange is simply empty. Throws on a broken table.
  ExchangeService(Database& db, PlayerStore& store, PlayerStats& stats,
                  const std::filesystem::path& table);

  // ExchangesData.
  Json List(const Player& player, int64_t now);
  // Exchanges one item; answers PlayerData.
  Json Buy(Player& player, const std::string& bonus_id_text, const std::string& quantity_text,
           int64_t now);

  // The date and time text the client reads as its local time ("2026/12/31 23:59:59"), written in
  // this server's own zone: game and server run on one machine.
  static std::string LocalText(int64_t unix_time);
  // The window an allowance of `days` days is in at `now`, and when it ends (days 0: one window
  // that never ends).
  static int64_t WindowOf(int64_t now, int days);
  static int64_t WindowEnd(int64_t window, int days);

 private:
  int Used(int64_t player_row, int bonus_id, int64_t window);
  int64_t CountWindow(const ExchangePeriod& period, const ExchangeItem& item, int64_t now) const;

  Database& db_;
  PlayerStore& store_;
  PlayerStats& stats_;
  Json setting_;
  std::vector<ExchangePeriod> periods_;
};

}  // namespace hlserver
