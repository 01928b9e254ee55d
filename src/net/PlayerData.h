#pragma once
// The player's account state, returned by many endpoints alone or inside larger records, and the
// answer of account creation and takeover.
#include <cstdint>
#include <string>

#include "core/JsonFields.h"

namespace hl {

struct PlayerData {
  std::string player_id;   // the public id, shown on the title screen
  std::string firstname;
  std::string lastname;
  std::string nickname;
  int32_t free_ticket = 0;
  int32_t add_ticket = 0;
  int64_t recover_next = 0;  // Unix seconds of the next ticket; <= 0 when nothing recovers
  int64_t recover_time = 0;  // Unix seconds at which the gauge is full; <= 0 when it is full
  int32_t fragment = 0;
  int32_t gold = 0;
  int32_t free_currency = 0;
  int32_t paid_currency = 0;
  int32_t skill = 0;
  int32_t errand_ticket = 0;
};

struct PlayerCreateData {
  std::string social_id;  // the account's credential; stored in the save record, sent with every request
  PlayerData player;
};

void FromJson(const Json& j, PlayerData& r);
void FromJson(const Json& j, PlayerCreateData& r);
OrderedJson ToJson(const PlayerData& r);
OrderedJson ToJson(const PlayerCreateData& r);

}  // namespace hl
