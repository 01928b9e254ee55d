#pragma once
// One reward line as the server names it.
#include <cstdint>
#include <string>

#include "core/JsonFields.h"

namespace hl {

struct BonusData {
  std::string name;  // display text
  int32_t amount = 0;
};

inline void FromJson(const Json& j, BonusData& r) {
  ReadField(j, "name", r.name);
  ReadField(j, "amount", r.amount);
}

}  // namespace hl
