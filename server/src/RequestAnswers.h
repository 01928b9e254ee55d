#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Database.h"

namespace hlserver {

// The answers of a player's operations (POSTs) by the request id the client sends with each one
// (header REQUESTID), kept for a day. The same request sent again, because its answer was lost on
// the way and the player pressed retry, gets the first answer instead of acting a second time:
// an exchange, a purchase with rubies or a claim is made once, whatever the network did.
class RequestAnswers {
 public:
  static constexpr int64_t kKeepSeconds = 24 * 60 * 60;

  explicit RequestAnswers(Database& db);
  // 8 to 64 letters, digits and "-"; anything else is not an id and the request runs as one.
  static bool ValidId(const std::string& id);
  std::optional<std::string> Find(int64_t player_row, const std::string& id, const std::string& path) const;
  // Inside the request's transaction, so the answer is kept exactly when what it did is.
  void Keep(int64_t player_row, const std::string& id, const std::string& path, const std::string& body,
            int64_t now);

 private:
  Database& db_;
};

}  // namespace hlserver
