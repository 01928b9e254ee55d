#pragma once

#include <nlohmann/json.hpp>

namespace hlserver {

// Answers keep their fields in the order they are written, which makes them easy to read
// next to the records the client declares.
using Json = nlohmann::ordered_json;

// Text that may come from files or players is dumped with invalid UTF-8 replaced, so a bad
// byte in a script can never turn an answer into a server failure.
inline std::string Dump(const Json& json) {
  return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace hlserver
