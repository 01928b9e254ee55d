/*
 * Fills the early clear records from JSON field by field, under keys equal to the member names;
 * the bonus carries its rewards as a list of the record the first function reads.
 */
#include "records/EarlyClearData.h"

namespace hl {

void FromJson(const Json& j, EarlyClearRewardData& r) {
  ReadField(j, "id", r.id);
  ReadField(j, "name", r.name);
  ReadField(j, "thumbnail", r.thumbnail);
  ReadField(j, "quantity", r.quantity);
  ReadField(j, "type", r.type);
}

void FromJson(const Json& j, EarlyClearData& r) {
  ReadField(j, "id", r.id);
  ReadField(j, "route_name", r.route_name);
  ReadField(j, "chapter_name", r.chapter_name);
  ReadField(j, "status", r.status);
  ReadField(j, "expire_second", r.expire_second);
  ReadField(j, "rewards", r.rewards);
  ReadField(j, "is_receive", r.is_receive);
}

}  // namespace hl
