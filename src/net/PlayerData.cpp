/*
 * Converts the player records to and from JSON, one key per field. Each reader has a writer using
 * the same keys in the same order, so a field added to one side must be added to the other or it
 * is lost on a round trip.
 */
#include "net/PlayerData.h"

namespace hl {

// Nothing here resets `r` first; ReadEnvelope, for one, passes in a record it has just made fresh.
void FromJson(const Json& j, PlayerData& r) {
  ReadField(j, "player_id", r.player_id);
  ReadField(j, "firstname", r.firstname);
  ReadField(j, "lastname", r.lastname);
  ReadField(j, "nickname", r.nickname);
  ReadField(j, "free_ticket", r.free_ticket);
  ReadField(j, "add_ticket", r.add_ticket);
  ReadField(j, "recover_next", r.recover_next);
  ReadField(j, "recover_time", r.recover_time);
  ReadField(j, "fragment", r.fragment);
  ReadField(j, "gold", r.gold);
  ReadField(j, "free_currency", r.free_currency);
  ReadField(j, "paid_currency", r.paid_currency);
  ReadField(j, "skill", r.skill);
  ReadField(j, "errand_ticket", r.errand_ticket);
}

void FromJson(const Json& j, PlayerCreateData& r) {
  // The credential sits beside the player object, not inside it: {"social_id": ..., "player":
  // {...}}.
  ReadField(j, "social_id", r.social_id);
  ReadField(j, "player", r.player);
}

OrderedJson ToJson(const PlayerData& r) {
  OrderedJson j = OrderedJson::object();
  WriteField(j, "player_id", r.player_id);
  WriteField(j, "firstname", r.firstname);
  WriteField(j, "lastname", r.lastname);
  WriteField(j, "nickname", r.nickname);
  WriteField(j, "free_ticket", r.free_ticket);
  WriteField(j, "add_ticket", r.add_ticket);
  WriteField(j, "recover_next", r.recover_next);
  WriteField(j, "recover_time", r.recover_time);
  WriteField(j, "fragment", r.fragment);
  WriteField(j, "gold", r.gold);
  WriteField(j, "free_currency", r.free_currency);
  WriteField(j, "paid_currency", r.paid_currency);
  WriteField(j, "skill", r.skill);
  WriteField(j, "errand_ticket", r.errand_ticket);
  return j;
}

OrderedJson ToJson(const PlayerCreateData& r) {
  OrderedJson j = OrderedJson::object();
  WriteField(j, "social_id", r.social_id);
  WriteField(j, "player", r.player);
  return j;
}

}  // namespace hl
