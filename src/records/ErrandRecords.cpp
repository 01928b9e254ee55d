/*
 * Fills the errand records from JSON, each function reading one level of the nesting under keys
 * equal to the member names. Slots hold a status, the status holds the errand under way, and that
 * errand is the same place record that the list of places uses.
 */
#include "records/ErrandRecords.h"

namespace hl {

void FromJson(const Json& j, ErrandRewardDetailData& r) {
  ReadField(j, "type", r.type);
  ReadField(j, "name", r.name);
  ReadField(j, "thumbnail", r.thumbnail);
  ReadField(j, "quantity", r.quantity);
}

// One lottery value belongs to a whole list of items, not to a single one.
void FromJson(const Json& j, ErrandRewardData& r) {
  ReadField(j, "lottery", r.lottery);
  ReadField(j, "detail", r.detail);
}

void FromJson(const Json& j, ErrandPlaceData& r) {
  ReadField(j, "id", r.id);
  ReadField(j, "title", r.title);
  ReadField(j, "description", r.description);
  ReadField(j, "thumbnail_filename", r.thumbnail_filename);
  ReadField(j, "background_filename", r.background_filename);
  ReadField(j, "price_currency", r.price_currency);
  ReadField(j, "necessary_sec", r.necessary_sec);
  ReadField(j, "rewards", r.rewards);
  ReadField(j, "animation", r.animation);
}

void FromJson(const Json& j, ErrandPlacesData& r) { ReadField(j, "errands", r.errands); }

void FromJson(const Json& j, ErrandSlotDetailData& r) {
  ReadField(j, "title", r.title);
  ReadField(j, "is_running", r.is_running);
  ReadField(j, "is_finish", r.is_finish);
  ReadField(j, "start_sec", r.start_sec);
  ReadField(j, "end_sec", r.end_sec);
  ReadField(j, "shortening_currency", r.shortening_currency);
  ReadField(j, "errand", r.errand);
}

void FromJson(const Json& j, ErrandSlotData& r) {
  ReadField(j, "slot_no", r.slot_no);
  ReadField(j, "filename", r.filename);
  ReadField(j, "animation_filename", r.animation_filename);
  ReadField(j, "is_lock", r.is_lock);
  ReadField(j, "friendly", r.friendly);
  ReadField(j, "get_friendly", r.get_friendly);
  // An object with times and flags, unlike the plain number that EarlyClearData keeps under the
  // same key.
  ReadField(j, "status", r.status);
}

void FromJson(const Json& j, ErrandSlotsData& r) {
  ReadField(j, "max", r.max);
  ReadField(j, "have", r.have);
  ReadField(j, "details", r.details);
}

}  // namespace hl
