// The installation's push token, kept per account so that messages could reach it. Nothing is
// sent from here: the development server only keeps what the game registers.
#include "ApiError.h"
#include "GameServer.h"

namespace hlserver {

namespace {

// A token is what the game's messaging service handed out: a short run of letters and digits.
bool ValidToken(const std::string& token) {
  if (token.empty() || token.size() > 256) return false;
  for (unsigned char c : token) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == ':' || c == '.';
    if (!ok) return false;
  }
  return true;
}

}  // namespace

void GameServer::AddPushRoutes() {
  db_.Exec(R"SQL(
CREATE TABLE IF NOT EXISTS push_tokens (
  player INTEGER PRIMARY KEY REFERENCES players(id),
  token TEXT NOT NULL,
  updated_at INTEGER NOT NULL
);
)SQL");
  Api("api/player/push_token.json", Access::kPlayer, [this](Call& call) {
    std::string token = call.Text("token");
    if (!ValidToken(token)) throw ApiError("This push token is not valid.");
    Statement(db_.Handle(),
              "INSERT INTO push_tokens (player, token, updated_at) VALUES (?1, ?2, ?3) "
              "ON CONFLICT (player) DO UPDATE SET token = excluded.token, updated_at = excluded.updated_at")
        .Bind(1, call.player.row)
        .Bind(2, token)
        .Bind(3, call.now)
        .Run();
    return PlayerJson(call.player);
  });
}

}  // namespace hlserver
