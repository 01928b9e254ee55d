#pragma once
// The answer of "api/player/token.json": a transfer code and how long it is valid.
#include <cstdint>
#include <string>

#include "core/JsonFields.h"

namespace hl {

struct DataTransferCodeData {
  std::string token;   // the code to show the player
  int64_t period = 0;  // Unix seconds until which it is valid
};

inline void FromJson(const Json& j, DataTransferCodeData& r) {
  ReadField(j, "token", r.token);
  ReadField(j, "period", r.period);
}

}  // namespace hl
