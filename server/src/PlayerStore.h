#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "Database.h"
#include "Player.h"

namespace hlserver {

// What a player has read and cleared, loaded once per request that needs it.
struct Progress {
  std::map<int, bool> paragraphs;  // paragraph id -> finished (absent: never reached)
  std::set<int> chapters_cleared;
  std::set<int> early_cleared;

  bool Reached(int paragraph_id) const { return paragraphs.count(paragraph_id) != 0; }
  bool Finished(int paragraph_id) const {
    auto it = paragraphs.find(paragraph_id);
    return it != paragraphs.end() && it->second;
  }
};

struct TransferCode {
  std::string token;
  int64_t period = 0;
};

// Players, their identities and everything stored per player. Every call runs inside the
// caller's transaction; nothing here locks.
class PlayerStore {
 public:
  explicit PlayerStore(Database& db) : db_(db) {}

  enum class IdentityStatus { kUnknown, kActive, kTransferred };
  struct Identity {
    IdentityStatus status = IdentityStatus::kUnknown;
    int64_t row = 0;
  };

  // A new player with a fresh identity; returns the social id (known only to the caller).
  std::string CreatePlayer(Player& player);
  Identity FindIdentity(const std::string& social_id);
  // A fresh identity for an existing player; every earlier identity of the player stops working.
  std::string ReplaceIdentity(int64_t row, int64_t now);

  Player Load(int64_t row);
  void Save(const Player& player);

  TransferCode IssueTransferCode(int64_t row, int64_t now, int64_t lifetime);
  // The player the code belongs to; throws ApiError for a wrong or expired code.
  int64_t RedeemTransferCode(const std::string& token, int64_t now);

  Progress LoadProgress(int64_t row);
  void MarkReached(int64_t row, int paragraph_id);
  void MarkFinished(int64_t row, int paragraph_id);
  void MarkChapterCleared(int64_t row, int chapter_id);
  void MarkEarlyCleared(int64_t row, int bonus_id, int64_t now);

 private:
  void InsertIdentity(int64_t row, const std::string& social_id, int64_t now);

  Database& db_;
};

}  // namespace hlserver
