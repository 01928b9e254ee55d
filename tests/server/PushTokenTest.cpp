/*
 * Registers push tokens over the API and then looks into the server's SQLite file to see what was
 * really kept. The API answer alone would not show whether an older token was replaced or a
 * refused one stored. Stored reads the file while the server is running, and the tests compare its
 * map with the tokens they posted.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "support/ServerProcess.h"

namespace hltest {
namespace {

class PushTokenTest : public ::testing::Test {
 protected:
  // The tokens the server keeps, by player id.
  std::map<std::string, std::string> Stored() const {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    std::string path = server_.data_dir() + "/heartline-server.sqlite3";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return out;
    sqlite3_stmt* st = nullptr;
    // A token row holds the player's internal row id, so the join is needed to get the player_id
    // that NewAccount gives the tests.
    sqlite3_prepare_v2(db,
                       "SELECT players.player_id, push_tokens.token FROM push_tokens "
                       "JOIN players ON players.id = push_tokens.player",
                       -1, &st, nullptr);
    // st stays null if the statement could not be prepared; the loop is then skipped, and
    // finalizing a null statement does nothing.
    while (st && sqlite3_step(st) == SQLITE_ROW) {
      out[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  }

  ServerProcess server_;
  Api api_{server_};
};

TEST_F(PushTokenTest, KeepsTheLatestTokenOfEachAccount) {
  Account a = NewAccount(api_), b = NewAccount(api_);
  ASSERT_TRUE(api_.Post("api/player/push_token.json", {{"token", "0123456789abcdef0123456789abcdef"}}, a.social_id).ok());
  ASSERT_TRUE(api_.Post("api/player/push_token.json", {{"token", "ffffffffffffffffffffffffffffffff"}}, b.social_id).ok());
  Answer again = api_.Post("api/player/push_token.json", {{"token", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}}, a.social_id);
  ASSERT_TRUE(again.ok()) << again.body;
  EXPECT_EQ(again.data().value("player_id", ""), a.player_id);
  auto stored = Stored();
  // Three tokens were posted for two accounts: the second of a replaced its first and left that of
  // b alone.
  EXPECT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[a.player_id], "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
  EXPECT_EQ(stored[b.player_id], "ffffffffffffffffffffffffffffffff");
}

TEST_F(PushTokenTest, RefusesBadTokensAndUnknownCallers) {
  Account a = NewAccount(api_);
  // Empty, too long, with a line break, with a space, and with quotes and semicolons.
  for (const std::string& bad : {std::string(), std::string(300, 'a'), std::string("ab\ncd"), std::string("a b"),
                                std::string("x'; DROP TABLE players; --")}) {
    SCOPED_TRACE(bad);
    Answer answer = api_.Post("api/player/push_token.json", {{"token", bad}}, a.social_id);
    EXPECT_FALSE(answer.ok());
    EXPECT_EQ(answer.act(), 1);
  }
  // This caller is unknown, so after it and the five refusals no token at all may be stored.
  EXPECT_FALSE(api_.Post("api/player/push_token.json", {{"token", "abc"}}, "not-a-player").ok());
  EXPECT_TRUE(Stored().empty());
}

}  // namespace
}  // namespace hltest
