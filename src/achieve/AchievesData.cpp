/*
 * Fills the achievement records from JSON level by level, tabs holding items and items holding
 * rewards, with one FromJson overload per record type.
 */
#include "achieve/AchievesData.h"

namespace hl {

void FromJson(const Json& j, AchieveRewardData& r) {
  ReadField(j, "name", r.name);
  ReadField(j, "filename", r.filename);
  ReadField(j, "quantity", r.quantity);
  ReadField(j, "description", r.description);
}

// The keys are the names used in the server's answer. A member added to the struct keeps its
// default until a ReadField line is added here too.
void FromJson(const Json& j, AchieveItemData& r) {
  ReadField(j, "condition_id", r.condition_id);
  ReadField(j, "name", r.name);
  ReadField(j, "value", r.value);
  ReadField(j, "max", r.max);
  ReadField(j, "is_received", r.is_received);
  ReadField(j, "rewards", r.rewards);
}

void FromJson(const Json& j, AchieveTabData& r) {
  ReadField(j, "id", r.id);
  ReadField(j, "title", r.title);
  ReadField(j, "on_filename", r.on_filename);
  ReadField(j, "off_filename", r.off_filename);
  ReadField(j, "items", r.items);
  ReadField(j, "end_sec", r.end_sec);
}

void FromJson(const Json& j, AchievesData& r) { ReadField(j, "tabs", r.tabs); }

}  // namespace hl
