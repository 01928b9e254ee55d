#pragma once

#include <cstdint>
#include <string>

#include "Json.h"

namespace hlserver {

// Ticket gauge rules: one ticket recovers every kTicketRecoverSeconds until the gauge holds
// kTicketGaugeMax; extra tickets (add_ticket) never recover and are spent after the gauge.
constexpr int kTicketGaugeMax = 5;
constexpr int64_t kTicketRecoverSeconds = 30 * 60;

// One player's row. recover_from is the time the running recovery period started; it only
// means something while free_ticket is below the gauge.
struct Player {
  int64_t row = 0;
  std::string player_id;
  std::string firstname;
  std::string lastname;
  std::string nickname;
  int free_ticket = 0;
  int add_ticket = 0;
  int64_t recover_from = 0;
  int fragment = 0;
  int gold = 0;
  int free_currency = 0;
  int paid_currency = 0;
  int skill = 0;
  int errand_ticket = 0;
  int64_t created_at = 0;
  int current_paragraph = 0;
  bool reading = false;      // the current paragraph was opened (and paid for) by story/start
  bool last_ending = false;  // the last finished paragraph ended a route
  std::string flags = R"({"flags":[]})";     // FlagsList as last reported
  std::string choices = R"({"choice":[]})";  // ChoiceList, latest pick per block code
  // Rubies spent during this request (not stored): the request adds them to the player's counter.
  int64_t rubies_spent = 0;
};

// Credits every ticket recovered by `now`.
void RecoverTickets(Player& player, int64_t now);
// Unix time of the next recovery, or 0 when the gauge is full.
int64_t RecoverNext(const Player& player);
// Unix time at which the gauge is full again, or 0 when it is full.
int64_t RecoverTime(const Player& player);
// Spends one ticket (gauge first, then extra tickets); false when there is none.
bool SpendTicket(Player& player, int64_t now);
// Sets the gauge, starting a recovery period when it drops below full.
void SetFreeTickets(Player& player, int count, int64_t now);
// Takes `cost` rubies, free ones first; false (and nothing taken) when they do not cover it.
bool SpendRubies(Player& player, int64_t cost);

// The PlayerData record, with the recovery times as of the player's last RecoverTickets.
Json PlayerJson(const Player& player);

}  // namespace hlserver
