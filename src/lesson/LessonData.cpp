/*
 * Fills the lesson records from the server's JSON, one overload for each record type. Reading is
 * not free of side effects: the two answers that carry server_time also set LessonClock while they
 * are read. Code that receives such a record can therefore compare its fever and garbage times
 * with the clock at once.
 */
#include "lesson/LessonData.h"

#include "lesson/LessonClock.h"

namespace hl {

void FromJson(const Json& j, LessonFeverData& r) {
  ReadField(j, "status", r.status);
  ReadField(j, "fever", r.fever);
  ReadField(j, "fever_max", r.fever_max);
  ReadField(j, "fever_sec", r.fever_sec);
  ReadField(j, "fever_end_sec", r.fever_end_sec);
  ReadField(j, "fever_recast_sec", r.fever_recast_sec);
  ReadField(j, "shortening_currency", r.shortening_currency);
}

void FromJson(const Json& j, LessonFeverStartData& r) {
  ReadField(j, "fever", r.fever);
  ReadField(j, "server_time", r.server_time);
  // The field starts at 0, and syncing to that would throw the lesson's clock back to 1970.
  if (r.server_time > 0) LessonClock::Sync(r.server_time);
}

void FromJson(const Json& j, LessonGabageMasterData& r) {
  ReadField(j, "prize_id", r.prize_id);
  ReadField(j, "weight", r.weight);
  ReadField(j, "text", r.text);
  ReadField(j, "garbage_image", r.garbage_image);
  ReadField(j, "item_image", r.item_image);
  ReadField(j, "friendly_value", r.friendly_value);
}

void FromJson(const Json& j, LessonRoomData& r) {
  ReadField(j, "room_name", r.room_name);
  ReadField(j, "character_id", r.character_id);
  ReadField(j, "icon_filename", r.icon_filename);
  ReadField(j, "background_filename", r.background_filename);
  ReadField(j, "friendly", r.friendly);
  ReadField(j, "animation", r.animation);
}

void FromJson(const Json& j, LessonRoomsData& r) {
  ReadField(j, "max", r.max);
  ReadField(j, "have", r.have);
  ReadField(j, "garbage_max", r.garbage_max);
  ReadField(j, "garbage_sec", r.garbage_sec);
  ReadField(j, "details", r.details);
  ReadField(j, "animation", r.animation);
}

void FromJson(const Json& j, LessonData& r) {
  // Kept apart from the rooms, so that an answer without them can be told from one whose room
  // values are all zero.
  r.has_lesson_rooms = j.is_object() && j.contains("lesson_rooms") && j["lesson_rooms"].is_object();
  ReadField(j, "lesson_rooms", r.lesson_rooms);
  ReadField(j, "fever", r.fever);
  ReadField(j, "garbage_master", r.garbage_master);
  ReadField(j, "server_time", r.server_time);
  // Only an object is taken, so a missing or null player is not mistaken for one with default
  // values.
  if (j.is_object() && j.contains("player") && j["player"].is_object()) {
    PlayerData player;
    FromJson(j["player"], player);
    r.player = player;
  }
  if (r.server_time > 0) LessonClock::Sync(r.server_time);
}

}  // namespace hl
