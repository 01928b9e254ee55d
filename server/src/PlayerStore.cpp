/*
 * Maps players, their identities, transfer codes and reading progress to database rows. A Player
 * is a copy of its row: Load reads it, the caller changes it, and nothing is kept until Save
 * writes it back. A device proves who it is with a random social id, of which only the SHA-256
 * digest is stored. To move an account, a short-lived code leads to the player's row, and
 * ReplaceIdentity then gives that row a new social id.
 */
#include "PlayerStore.h"

#include <cctype>

#include "ApiError.h"
#include "Crypto.h"

namespace hlserver {

namespace {

constexpr size_t kSocialIdBytes = 32;  // 256 bits
constexpr size_t kPlayerIdLength = 9;
// No 0/O or 1/I, so a code read off one screen and typed into another survives.
constexpr std::string_view kTransferAlphabet = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
// Ten characters from an alphabet of 32 give 32^10 = 2^50 possible codes.
constexpr size_t kTransferCodeLength = 10;

// Brings a typed code into the stored form, so "abcd-efgh 23" matches ABCDEFGH23. Upper case is
// needed because the transfer alphabet has no small letters.
std::string NormaliseToken(const std::string& token) {
  std::string code;
  for (unsigned char c : token) {
    if (std::isspace(c) || c == '-') continue;
    code.push_back(static_cast<char>(std::toupper(c)));
  }
  return code;
}

}  // namespace

// Status 0 marks the identity as active. Since only the digest is kept, a lost social id cannot be
// read back from the table, only replaced.
void PlayerStore::InsertIdentity(int64_t row, const std::string& social_id, int64_t now) {
  Statement(db_.Handle(),
            "INSERT INTO identities (digest, player, status, created_at) VALUES (?, ?, 0, ?)")
      .Bind(1, Sha256Hex(social_id))
      .Bind(2, row)
      .Bind(3, now)
      .Run();
}

// The caller sets the names, created_at and starting balances beforehand; player_id and row are
// filled in here. The returned social id has to reach the player, as this is the one time it is
// available in plain form.
std::string PlayerStore::CreatePlayer(Player& player) {
  // Player ids are public and short, so collisions are possible: draw again until one is free.
  for (int attempt = 0;; ++attempt) {
    player.player_id = RandomText(kPlayerIdLength, "0123456789");
    if (player.player_id[0] == '0') continue;  // reads like a number everywhere it is shown
    Statement probe(db_.Handle(), "SELECT 1 FROM players WHERE player_id = ?");
    probe.Bind(1, player.player_id);
    if (!probe.Step()) break;
    // Checked only after a collision; draws rejected for a leading zero count as attempts too.
    if (attempt > 1000) throw std::runtime_error("no free player id");
  }
  // Balances go in as zeros here, and the Save below writes the real starting values, so that list
  // of columns is bound in one place.
  Statement insert(db_.Handle(),
                   "INSERT INTO players (player_id, firstname, lastname, nickname, free_ticket, "
                   "add_ticket, recover_from, fragment, gold, free_currency, paid_currency, skill, "
                   "errand_ticket, created_at, current_paragraph, reading, last_ending, flags, "
                   "choices) VALUES (?, ?, ?, ?, 0, 0, 0, 0, 0, 0, 0, 0, 0, ?, 0, 0, 0, ?, ?)");
  insert.Bind(1, player.player_id)
      .Bind(2, player.firstname)
      .Bind(3, player.lastname)
      .Bind(4, player.nickname)
      .Bind(5, player.created_at)
      .Bind(6, player.flags)
      .Bind(7, player.choices)
      .Run();
  // Has to be read before InsertIdentity adds a row of its own, which would change the last insert
  // id. Save needs it as well to find the row.
  player.row = db_.LastInsertId();
  Save(player);
  std::string social_id = RandomHex(kSocialIdBytes);
  InsertIdentity(player.row, social_id, player.created_at);
  return social_id;
}

// An empty or unknown id gives kUnknown with row 0. A replaced one still gives its player's row,
// with kTransferred, so callers must check the status and not just the row.
PlayerStore::Identity PlayerStore::FindIdentity(const std::string& social_id) {
  Identity identity;
  if (social_id.empty()) return identity;
  Statement query(db_.Handle(), "SELECT player, status FROM identities WHERE digest = ?");
  query.Bind(1, Sha256Hex(social_id));
  if (!query.Step()) return identity;
  identity.row = query.Int(0);
  identity.status = query.Int(1) == 0 ? IdentityStatus::kActive : IdentityStatus::kTransferred;
  return identity;
}

std::string PlayerStore::ReplaceIdentity(int64_t row, int64_t now) {
  // Runs before the insert; the other way round, the new identity would be retired along with the
  // old ones. Retired rows stay, which lets FindIdentity tell a moved account from an unknown one.
  Statement(db_.Handle(), "UPDATE identities SET status = 1 WHERE player = ?").Bind(1, row).Run();
  std::string social_id = RandomHex(kSocialIdBytes);
  InsertIdentity(row, social_id, now);
  return social_id;
}

// Column numbers below follow the order of the SELECT list, so a new column belongs at its end or
// shifts the ones after it. Throws when the row does not exist.
Player PlayerStore::Load(int64_t row) {
  Statement query(db_.Handle(),
                  "SELECT player_id, firstname, lastname, nickname, free_ticket, add_ticket, "
                  "recover_from, fragment, gold, free_currency, paid_currency, skill, "
                  "errand_ticket, created_at, current_paragraph, reading, last_ending, flags, "
                  "choices FROM players WHERE id = ?");
  query.Bind(1, row);
  if (!query.Step()) throw std::runtime_error("player row vanished");
  Player p;
  p.row = row;
  p.player_id = query.Text(0);
  p.firstname = query.Text(1);
  p.lastname = query.Text(2);
  p.nickname = query.Text(3);
  p.free_ticket = static_cast<int>(query.Int(4));
  p.add_ticket = static_cast<int>(query.Int(5));
  p.recover_from = query.Int(6);
  p.fragment = static_cast<int>(query.Int(7));
  p.gold = static_cast<int>(query.Int(8));
  p.free_currency = static_cast<int>(query.Int(9));
  p.paid_currency = static_cast<int>(query.Int(10));
  p.skill = static_cast<int>(query.Int(11));
  p.errand_ticket = static_cast<int>(query.Int(12));
  p.created_at = query.Int(13);
  p.current_paragraph = static_cast<int>(query.Int(14));
  p.reading = query.Int(15) != 0;
  p.last_ending = query.Int(16) != 0;
  p.flags = query.Text(17);
  p.choices = query.Text(18);
  return p;
}

// Writes the whole row except player_id and created_at, which stay as created. An older copy saved
// late overwrites newer values, so a request should work on a single Player. As an UPDATE it adds
// no row when p.row is unknown.
void PlayerStore::Save(const Player& p) {
  Statement update(db_.Handle(),
                   "UPDATE players SET firstname = ?, lastname = ?, nickname = ?, free_ticket = ?, "
                   "add_ticket = ?, recover_from = ?, fragment = ?, gold = ?, free_currency = ?, "
                   "paid_currency = ?, skill = ?, errand_ticket = ?, current_paragraph = ?, "
                   "reading = ?, last_ending = ?, flags = ?, choices = ? WHERE id = ?");
  update.Bind(1, p.firstname)
      .Bind(2, p.lastname)
      .Bind(3, p.nickname)
      .Bind(4, p.free_ticket)
      .Bind(5, p.add_ticket)
      .Bind(6, p.recover_from)
      .Bind(7, p.fragment)
      .Bind(8, p.gold)
      .Bind(9, p.free_currency)
      .Bind(10, p.paid_currency)
      .Bind(11, p.skill)
      .Bind(12, p.errand_ticket)
      .Bind(13, p.current_paragraph)
      .Bind(14, p.reading ? 1 : 0)
      .Bind(15, p.last_ending ? 1 : 0)
      .Bind(16, p.flags)
      .Bind(17, p.choices)
      .Bind(18, p.row)
      .Run();
}

TransferCode PlayerStore::IssueTransferCode(int64_t row, int64_t now, int64_t lifetime) {
  // One code per player: a new one replaces the earlier one.
  Statement(db_.Handle(), "DELETE FROM transfer_codes WHERE player = ?").Bind(1, row).Run();
  TransferCode code;
  // Issued at 1000 with a lifetime of 600, the code still works at 1600 and is refused from 1601.
  code.period = now + lifetime;
  // The code alone identifies the player on redeeming, so it must not match another player's open
  // code.
  for (;;) {
    code.token = RandomText(kTransferCodeLength, kTransferAlphabet);
    Statement probe(db_.Handle(), "SELECT 1 FROM transfer_codes WHERE code = ?");
    probe.Bind(1, code.token);
    if (!probe.Step()) break;
  }
  Statement(db_.Handle(), "INSERT INTO transfer_codes (code, player, expires_at) VALUES (?, ?, ?)")
      .Bind(1, code.token)
      .Bind(2, row)
      .Bind(3, code.period)
      .Run();
  return code;
}

int64_t PlayerStore::RedeemTransferCode(const std::string& token, int64_t now) {
  std::string code = NormaliseToken(token);
  Statement query(db_.Handle(), "SELECT player, expires_at FROM transfer_codes WHERE code = ?");
  query.Bind(1, code);
  // A code of nothing but spaces and dashes is empty by now and gets the same answer as an unknown
  // one.
  if (code.empty() || !query.Step()) {
    throw ApiError("This transfer code is not valid. Please check it and enter it again.");
  }
  int64_t row = query.Int(0);
  int64_t expires_at = query.Int(1);
  if (now > expires_at) {
    // Kept, so the player keeps being told it expired rather than that it is wrong; the caller's
    // rollback would undo a delete here anyway.
    throw ApiError("This transfer code has expired. Please issue a new code on your old device.");
  }
  // Makes the code usable once. Identities are untouched here: the old device stays active until
  // ReplaceIdentity runs for the returned row.
  Statement(db_.Handle(), "DELETE FROM transfer_codes WHERE code = ?").Bind(1, code).Run();
  return row;
}

// A paragraph present with false was reached but not finished. The result is a snapshot, so later
// Mark calls do not show up in it.
Progress PlayerStore::LoadProgress(int64_t row) {
  Progress progress;
  Statement paragraphs(db_.Handle(),
                       "SELECT paragraph_id, finished FROM paragraphs_read WHERE player = ?");
  paragraphs.Bind(1, row);
  while (paragraphs.Step()) {
    progress.paragraphs[static_cast<int>(paragraphs.Int(0))] = paragraphs.Int(1) != 0;
  }
  Statement chapters(db_.Handle(), "SELECT chapter_id FROM chapters_cleared WHERE player = ?");
  chapters.Bind(1, row);
  while (chapters.Step()) progress.chapters_cleared.insert(static_cast<int>(chapters.Int(0)));
  Statement early(db_.Handle(), "SELECT bonus_id FROM early_cleared WHERE player = ?");
  early.Bind(1, row);
  while (early.Step()) progress.early_cleared.insert(static_cast<int>(early.Int(0)));
  return progress;
}

// Ignoring an existing row keeps finished at 1 when a paragraph is opened again.
void PlayerStore::MarkReached(int64_t row, int paragraph_id) {
  Statement(db_.Handle(),
            "INSERT OR IGNORE INTO paragraphs_read (player, paragraph_id, finished) "
            "VALUES (?, ?, 0)")
      .Bind(1, row)
      .Bind(2, paragraph_id)
      .Run();
}

// Works without an earlier MarkReached: a missing row is inserted as finished, an existing one is
// raised to 1.
void PlayerStore::MarkFinished(int64_t row, int paragraph_id) {
  Statement(db_.Handle(),
            "INSERT INTO paragraphs_read (player, paragraph_id, finished) VALUES (?, ?, 1) "
            "ON CONFLICT (player, paragraph_id) DO UPDATE SET finished = 1")
      .Bind(1, row)
      .Bind(2, paragraph_id)
      .Run();
}

// Clearing the same chapter again on a replay is no error.
void PlayerStore::MarkChapterCleared(int64_t row, int chapter_id) {
  Statement(db_.Handle(),
            "INSERT OR IGNORE INTO chapters_cleared (player, chapter_id) VALUES (?, ?)")
      .Bind(1, row)
      .Bind(2, chapter_id)
      .Run();
}

// A repeat that meets an existing row is dropped, so cleared_at keeps the time of the first clear.
void PlayerStore::MarkEarlyCleared(int64_t row, int bonus_id, int64_t now) {
  Statement(db_.Handle(),
            "INSERT OR IGNORE INTO early_cleared (player, bonus_id, cleared_at) VALUES (?, ?, ?)")
      .Bind(1, row)
      .Bind(2, bonus_id)
      .Bind(3, now)
      .Run();
}

}  // namespace hlserver
