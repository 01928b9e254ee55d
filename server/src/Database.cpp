/*
 * Wraps one SQLite connection, its prepared statements and its transactions in objects that
 * release them on destruction, and reports SQLite errors as std::runtime_error. Opening a Database
 * also creates the tables. A Statement is bound, then stepped, then read; it must be destroyed
 * before its Database.
 */
#include "Database.h"

#include <stdexcept>

namespace hlserver {

namespace {

[[noreturn]] void Fail(sqlite3* db, const char* what) {
  throw std::runtime_error(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

// Runs at every open, so each statement must be harmless on a database that already has data.
// Because of IF NOT EXISTS, a column added here does not reach a table that already exists.
constexpr const char* kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS players (
  id INTEGER PRIMARY KEY,
  player_id TEXT NOT NULL UNIQUE,
  firstname TEXT NOT NULL,
  lastname TEXT NOT NULL,
  nickname TEXT NOT NULL,
  free_ticket INTEGER NOT NULL,
  add_ticket INTEGER NOT NULL,
  recover_from INTEGER NOT NULL,
  fragment INTEGER NOT NULL,
  gold INTEGER NOT NULL,
  free_currency INTEGER NOT NULL,
  paid_currency INTEGER NOT NULL,
  skill INTEGER NOT NULL,
  errand_ticket INTEGER NOT NULL,
  created_at INTEGER NOT NULL,
  current_paragraph INTEGER NOT NULL,
  reading INTEGER NOT NULL,
  last_ending INTEGER NOT NULL,
  flags TEXT NOT NULL,
  choices TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS identities (
  digest TEXT PRIMARY KEY,
  player INTEGER NOT NULL REFERENCES players(id),
  status INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE INDEX IF NOT EXISTS identities_player ON identities(player);
CREATE TABLE IF NOT EXISTS transfer_codes (
  code TEXT PRIMARY KEY,
  player INTEGER NOT NULL REFERENCES players(id),
  expires_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS paragraphs_read (
  player INTEGER NOT NULL REFERENCES players(id),
  paragraph_id INTEGER NOT NULL,
  finished INTEGER NOT NULL,
  PRIMARY KEY (player, paragraph_id)
);
CREATE TABLE IF NOT EXISTS chapters_cleared (
  player INTEGER NOT NULL REFERENCES players(id),
  chapter_id INTEGER NOT NULL,
  PRIMARY KEY (player, chapter_id)
);
CREATE TABLE IF NOT EXISTS early_cleared (
  player INTEGER NOT NULL REFERENCES players(id),
  bonus_id INTEGER NOT NULL,
  cleared_at INTEGER NOT NULL,
  PRIMARY KEY (player, bonus_id)
);
PRAGMA user_version = 1;
)SQL";

}  // namespace

// When this throws, the destructor does not run, but SQLite leaves the handle null after a failed
// prepare, so nothing leaks.
Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
  if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail(db, "prepare");
}

Statement::~Statement() { sqlite3_finalize(stmt_); }

// Parameters count from 1, while the columns read by Int and Text count from 0.
Statement& Statement::Bind(int index, int64_t value) {
  if (sqlite3_bind_int64(stmt_, index, value) != SQLITE_OK) Fail(db_, "bind");
  return *this;
}

Statement& Statement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be passed. The explicit
  // size keeps embedded zero bytes.
  if (sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    Fail(db_, "bind");
  }
  return *this;
}

bool Statement::Step() {
  int rc = sqlite3_step(stmt_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  Fail(db_, "step");
}

void Statement::Run() {
  while (Step()) {
  }
}

int64_t Statement::Int(int column) const { return sqlite3_column_int64(stmt_, column); }

std::string Statement::Text(int column) const {
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  // Asked after the text, because reading a column as text may convert it and change its size.
  // NULL reads as an empty string.
  int size = sqlite3_column_bytes(stmt_, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size))
              : std::string();
}

Database::Database(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
      SQLITE_OK) {
    // SQLite usually supplies a handle even when opening fails; the message must be copied before
    // that handle is closed.
    std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
    sqlite3_close(db_);
    db_ = nullptr;
    throw std::runtime_error("cannot open " + path + ": " + message);
  }
  // A locked database is waited for up to 5 seconds before a statement fails.
  sqlite3_busy_timeout(db_, 5000);
  Exec("PRAGMA journal_mode = WAL;");
  Exec("PRAGMA synchronous = NORMAL;");
  // SQLite keeps this setting per connection, and the REFERENCES clauses are not enforced without
  // it.
  Exec("PRAGMA foreign_keys = ON;");
  Exec(kSchema);
}

Database::~Database() { sqlite3_close(db_); }

void Database::Exec(const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    std::string message = error ? error : "unknown error";
    sqlite3_free(error);
    throw std::runtime_error("sqlite: " + message);
  }
}

// IMMEDIATE takes the write lock at once, so a request that reads first cannot fail later when it
// starts to write. SQLite does not nest BEGIN, so a second Transaction on the same connection
// throws.
Transaction::Transaction(Database& db) : db_(db) { db_.Exec("BEGIN IMMEDIATE;"); }

// Leaving the scope without Commit, by exception or early return, undoes the changes. A destructor
// must not throw, hence the catch.
Transaction::~Transaction() {
  if (!done_) {
    try {
      db_.Exec("ROLLBACK;");
    } catch (...) {
      // Nothing more can be done; the connection rolls back on its own when it closes.
    }
  }
}

void Transaction::Commit() {
  db_.Exec("COMMIT;");
  // Set only after COMMIT succeeds; if it throws, the destructor still rolls back.
  done_ = true;
}

}  // namespace hlserver
