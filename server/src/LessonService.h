#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Database.h"
#include "Json.h"
#include "Player.h"
#include "PlayerStats.h"
#include "PlayerStore.h"

namespace hlserver {

// The lesson rooms: garbage that builds up on the server's clock, prizes paid once per item,
// friendliness per character, and the fever gauge with its interval. One row per player holds the
// garbage clock and the fever; one row per player and character holds the friendliness; every paid
// item id is remembered, so a repeated pickup of the same item pays nothing.
class LessonService {
 public:
  static constexpr int kGarbageMax = 8;
  static constexpr int kGarbageSeconds = 600;  // one new item every ten minutes
  static constexpr int kFeverMax = 6;  // pickups that fill the gauge
  static constexpr int kFeverSeconds = 30;
  static constexpr int kRecastSeconds = 60 * 60;
  static constexpr int kRecastPrice = 50;  // rubies that end the interval at once
  static constexpr int kLevelMax = 5;
  static constexpr int kLockedLevel = 2;  // the level after which closeness waits for the story
  static constexpr const char* kRecastProductId = "lesson_recast";

  // Fever status values as the client reads them.
  static constexpr int kCharging = 0;
  static constexpr int kOn = 1;
  static constexpr int kInterval = 2;

  struct Prize {
    int prize_id;
    int weight;
    const char* text;
    const char* garbage_image;
    const char* item_image;
    int friendly_value;
    const char* pays;  // "gold", "fragment" or "free_currency"
    int amount;
  };
  struct Room {
    int character_id;
    const char* chara;  // picture prefix of the character
    const char* room_name;
    const char* background;
    const char* fever_message;
  };
  static const std::vector<Prize>& Prizes();
  static const std::vector<Room>& Rooms();

  // Points that fill `level` (1-based).
  static int LevelPoints(int level) { return 10 + 10 * level; }

  // The garbage count on the server's clock, as the client counts it: `due` whole intervals since
  // the last spawn, capped at the free room; each spawn restarts the interval, so a partial one is
  // dropped when several come at once. Answers the new count and the new spawn clock.
  struct GarbageClock {
    int count;
    int64_t since;
  };
  static GarbageClock Grow(int count, int64_t since, int64_t now, int max, int seconds);

  // Friendliness after `points` more: level-ups while the next level is open; a locked or top level
  // keeps its points at the level's full mark.
  struct Friendly {
    int level = 1;
    int value = 0;
  };
  static Friendly AddPoints(Friendly friendly, int points, bool story_read);

  LessonService(Database& db, PlayerStore& store, PlayerStats& stats);

  Json Init(const Player& player, int64_t now);
  // Pays the prize of one item, once per garbage id; an unknown kind or character is refused.
  Json Pickup(Player& player, const std::string& prize_id, const std::string& character_id,
              const std::string& garbage_id, int64_t now);
  Json StartFever(const Player& player, int64_t now);
  // The rewarded advertisement: ends a running interval with a full gauge.
  Json Adsense(const Player& player, int64_t now);
  Json RecastShop(const Player& player, int64_t now);
  // Buys the end of the interval; none when `product_id` is not the lesson's.
  std::optional<Json> Buy(Player& player, const std::string& product_id, int64_t now);

 private:
  struct State {
    int garbage = 0;
    int64_t garbage_since = 0;  // 0: never visited (the stage starts full)
    int fever = 0;
    int status = kCharging;
    int64_t fever_end = 0;
    int64_t recast_end = 0;
  };
  State Load(int64_t row, int64_t now);
  void Save(int64_t row, const State& state);
  static void Advance(State& state, int64_t now);
  Friendly LoadFriendly(int64_t row, int character_id);
  void SaveFriendly(int64_t row, int character_id, const Friendly& friendly);
  bool StoryRead(int64_t row);
  Json LessonJson(const Player& player, const State& state, int64_t now);
  Json FeverJson(const State& state);
  Json FriendlyJson(int64_t row, int character_id, bool story_read);

  Database& db_;
  PlayerStore& store_;
  PlayerStats& stats_;
};

}  // namespace hlserver
