/*
 * Keeps the ticket gauge and the ruby balance of a Player in memory; saving is left to the caller.
 * Recovery is worked out from recover_from on demand, without a timer, so RecoverTickets has to
 * run before the gauge is read or spent.
 */
#include "Player.h"

namespace hlserver {

void RecoverTickets(Player& player, int64_t now) {
  if (player.free_ticket >= kTicketGaugeMax) {
    player.recover_from = 0;
    return;
  }
  int64_t elapsed = now - player.recover_from;
  if (elapsed < kTicketRecoverSeconds) return;  // also covers a clock set backwards
  // With 2 tickets, recover_from 1000 and now 5000, 4000 seconds give 2 tickets; recover_from
  // moves to 4600, so the 400 seconds left over count towards the next one.
  int64_t gained = elapsed / kTicketRecoverSeconds;
  int64_t missing = kTicketGaugeMax - player.free_ticket;
  if (gained >= missing) {
    player.free_ticket = kTicketGaugeMax;
    player.recover_from = 0;
  } else {
    player.free_ticket += static_cast<int>(gained);
    player.recover_from += gained * kTicketRecoverSeconds;
  }
}

int64_t RecoverNext(const Player& player) {
  if (player.free_ticket >= kTicketGaugeMax) return 0;
  return player.recover_from + kTicketRecoverSeconds;
}

// With 3 tickets and recover_from 1000, two periods are missing: 1000 + 2 * 1800 = 4600.
int64_t RecoverTime(const Player& player) {
  if (player.free_ticket >= kTicketGaugeMax) return 0;
  return player.recover_from + (kTicketGaugeMax - player.free_ticket) * kTicketRecoverSeconds;
}

void SetFreeTickets(Player& player, int count, int64_t now) {
  bool was_full = player.free_ticket >= kTicketGaugeMax;
  player.free_ticket = count < 0 ? 0 : count;
  if (player.free_ticket >= kTicketGaugeMax) {
    // A count above the gauge is kept, and spending from 7 to 6 starts no recovery. Below the
    // gauge, a period already running goes on undisturbed.
    player.recover_from = 0;
  } else if (was_full) {
    player.recover_from = now;
  }
}

bool SpendTicket(Player& player, int64_t now) {
  RecoverTickets(player, now);
  if (player.free_ticket > 0) {
    SetFreeTickets(player, player.free_ticket - 1, now);
    return true;
  }
  if (player.add_ticket > 0) {
    --player.add_ticket;
    return true;
  }
  return false;
}

bool SpendRubies(Player& player, int64_t cost) {
  if (cost < 0) return false;
  // Added in 64 bits so that two large balances cannot overflow an int.
  if (static_cast<int64_t>(player.free_currency) + player.paid_currency < cost) return false;
  // A cost of 50 with 30 free and 40 paid rubies takes 30 free and 20 paid.
  int64_t from_free = cost < player.free_currency ? cost : player.free_currency;
  player.free_currency -= static_cast<int>(from_free);
  player.paid_currency -= static_cast<int>(cost - from_free);
  player.rubies_spent += cost;
  return true;
}

Json PlayerJson(const Player& player) {
  return Json{
      {"player_id", player.player_id},
      {"firstname", player.firstname},
      {"lastname", player.lastname},
      {"nickname", player.nickname},
      {"free_ticket", player.free_ticket},
      {"add_ticket", player.add_ticket},
      {"recover_next", RecoverNext(player)},
      {"recover_time", RecoverTime(player)},
      {"fragment", player.fragment},
      {"gold", player.gold},
      {"free_currency", player.free_currency},
      {"paid_currency", player.paid_currency},
      {"skill", player.skill},
      {"errand_ticket", player.errand_ticket},
  };
}

}  // namespace hlserver
