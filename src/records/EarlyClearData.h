#pragma once
// The early clear bonus: a route to finish before a deadline, with its rewards.
#include <cstdint>
#include <string>
#include <vector>

#include "core/JsonFields.h"

namespace hl {

struct EarlyClearRewardData {
  std::string id;
  std::string name;
  std::string thumbnail;
  int32_t quantity = 0;
  std::string type;
};

struct EarlyClearData {
  int32_t id = 0;  // 0: no bonus
  std::string route_name;
  std::string chapter_name;  // the chapter to clear
  int32_t status = 0;        // 0 open, 1 cleared
  int64_t expire_second = 0;
  std::vector<EarlyClearRewardData> rewards;
  bool is_receive = false;
};

void FromJson(const Json& j, EarlyClearRewardData& r);
void FromJson(const Json& j, EarlyClearData& r);

}  // namespace hl
