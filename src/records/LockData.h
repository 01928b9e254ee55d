#pragma once
// Why something is locked and what unlocks it: the conditions shown by the flowchart, the album and
// the achievements.
#include <cstdint>
#include <string>
#include <vector>

#include "core/JsonFields.h"
#include "records/ShopProductData.h"

namespace hl {

struct LockDetailData {
  std::string title;  // one unlock condition
  bool is_clear = false;
  ShopProductData product;
  int32_t early_bonus_id = 0;
};

struct LockData {
  std::string name;
  std::string thumbnail;
  std::string chapter_name;
  int32_t chapter_id = 0;
  std::vector<LockDetailData> details;
};

inline void FromJson(const Json& j, LockDetailData& r) {
  ReadField(j, "title", r.title);
  ReadField(j, "is_clear", r.is_clear);
  ReadField(j, "product", r.product);
  ReadField(j, "early_bonus_id", r.early_bonus_id);
}

inline void FromJson(const Json& j, LockData& r) {
  ReadField(j, "name", r.name);
  ReadField(j, "thumbnail", r.thumbnail);
  ReadField(j, "chapter_name", r.chapter_name);
  ReadField(j, "chapter_id", r.chapter_id);
  ReadField(j, "details", r.details);
}

}  // namespace hl
