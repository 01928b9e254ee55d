/*
 * Fills the home record and its album counts from JSON, one key per member, under the same names
 * as the struct's fields.
 */
#include "home/MypageData.h"

namespace hl {

void FromJson(const Json& j, AlbumStatusData& r) {
  ReadField(j, "total", r.total);
  ReadField(j, "open", r.open);
}

void FromJson(const Json& j, MypageData& r) {
  ReadField(j, "player", r.player);
  ReadField(j, "character_image_filepath", r.character_image_filepath);
  ReadField(j, "background_image_filepath", r.background_image_filepath);
  ReadField(j, "bgm_filepath", r.bgm_filepath);
  ReadField(j, "early", r.early);
  ReadField(j, "current_story", r.current_story);
  ReadField(j, "is_ending", r.is_ending);
  ReadField(j, "errand_slots", r.errand_slots);
  ReadField(j, "achieve_badge", r.achieve_badge);
  ReadField(j, "news_count", r.news_count);
  ReadField(j, "is_album_lock", r.is_album_lock);
  ReadField(j, "is_errand_lock", r.is_errand_lock);
  ReadField(j, "is_flowchart_lock", r.is_flowchart_lock);
  // Set only when the key holds an object, so a missing or null album_status leaves the optional
  // as it was. The counts are read into a fresh value first, so none carry over from an earlier
  // record.
  if (auto it = j.find("album_status"); it != j.end() && it->is_object()) {
    AlbumStatusData status;
    FromJson(*it, status);
    r.album_status = status;
  }
  ReadField(j, "bonuses", r.bonuses);
}

}  // namespace hl
