/*
 * Stores the answer given to a player's request and hands the same text back when that request
 * comes again. Find is meant to run before the work and Keep after it, both on the database passed
 * in, and each Keep also clears that player's expired rows.
 */
#include "RequestAnswers.h"

namespace hlserver {

RequestAnswers::RequestAnswers(Database& db) : db_(db) {
  // The path is part of the key, so one id used on two paths keeps two separate answers.
  db_.Exec(R"SQL(
CREATE TABLE IF NOT EXISTS request_answers (
  player INTEGER NOT NULL REFERENCES players(id),
  request_id TEXT NOT NULL,
  path TEXT NOT NULL,
  body TEXT NOT NULL,
  kept_at INTEGER NOT NULL,
  PRIMARY KEY (player, request_id, path)
);
)SQL");
}

bool RequestAnswers::ValidId(const std::string& id) {
  if (id.size() < 8 || id.size() > 64) return false;
  for (char c : id) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Age is not checked here: an expired row is still found until the player's next Keep deletes it.
std::optional<std::string> RequestAnswers::Find(int64_t player_row, const std::string& id,
                                                const std::string& path) const {
  Statement query(db_.Handle(),
                  "SELECT body FROM request_answers WHERE player = ?1 AND request_id = ?2 AND path = ?3");
  query.Bind(1, player_row).Bind(2, id).Bind(3, path);
  if (!query.Step()) return std::nullopt;
  return query.Text(0);
}

void RequestAnswers::Keep(int64_t player_row, const std::string& id, const std::string& path,
                          const std::string& body, int64_t now) {
  // With now = 100000 the limit is 13600: a row kept at 13599 goes, one at 13600 stays.
  Statement(db_.Handle(), "DELETE FROM request_answers WHERE player = ?1 AND kept_at < ?2")
      .Bind(1, player_row)
      .Bind(2, now - kKeepSeconds)
      .Run();
  Statement(db_.Handle(),
            "INSERT OR REPLACE INTO request_answers (player, request_id, path, body, kept_at) "
            "VALUES (?1, ?2, ?3, ?4, ?5)")
      .Bind(1, player_row)
      .Bind(2, id)
      .Bind(3, path)
      .Bind(4, body)
      .Bind(5, now)
      .Run();
}

}  // namespace hlserver
