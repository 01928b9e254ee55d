#pragma once

#include <cstdint>
#include <string_view>

#include "Database.h"

namespace hlserver {

// Running counts of what each player has done (stories finished, garbage picked up, ...), kept in
// their own table so that achievements can measure progress without reading every feature's rows.
// Each feature adds to its counter inside the request's transaction, so a failed request counts
// nothing.
class PlayerStats {
 public:
  static constexpr std::string_view kStoriesFinished = "stories_finished";
  static constexpr std::string_view kGarbagePicked = "garbage_picked";
  static constexpr std::string_view kErrandsFinished = "errands_finished";
  static constexpr std::string_view kRubiesSpent = "rubies_spent";
  static constexpr std::string_view kExchanges = "exchanges";

  explicit PlayerStats(Database& db);

  void Add(int64_t player_row, std::string_view key, int64_t amount);
  int64_t Get(int64_t player_row, std::string_view key) const;

 private:
  Database& db_;
};

}  // namespace hlserver
