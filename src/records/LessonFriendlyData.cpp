/*
 * Fills the friendliness and animation records from the server's JSON, one key per field; the lock
 * overload also serves the lock_detail nested in LessonFriendlyData, so the key strings must stay
 * as the server spells them.
 */
#include "records/LessonFriendlyData.h"

namespace hl {

void FromJson(const Json& j, LessonFriendlyLockData& r) {
  ReadField(j, "filename", r.filename);
  ReadField(j, "description", r.description);
}

void FromJson(const Json& j, LessonFriendlyData& r) {
  ReadField(j, "value", r.value);
  ReadField(j, "max", r.max);
  ReadField(j, "level", r.level);
  ReadField(j, "level_max", r.level_max);
  ReadField(j, "lock_detail", r.lock_detail);
  ReadField(j, "fever_message", r.fever_message);
}

void FromJson(const Json& j, AnimeData& r) {
  ReadField(j, "name", r.name);
  ReadField(j, "msec", r.msec);
  ReadField(j, "files", r.files);
}

}  // namespace hl
