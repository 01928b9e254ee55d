/*
 * Checks the server's player accounts from outside, by sending requests to a running process and
 * reading its answers. The long social_id issued by init goes with later requests and selects the
 * player, while the short player_id is the public one. A refusal still arrives with status 200 and
 * is told by its message, its act value and the absence of data, so the tests read the envelope
 * and not just the status. The fixture's tests each get a server of their own; the others start
 * the binary themselves, to restart it on one data folder or to look at its exit status.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <regex>
#include <set>

#include "support/ServerProcess.h"

namespace hltest {
namespace {

// The order of the members matters: api_ is built from server_, so the server has to be declared
// first. It is then also destroyed last.
class AccountTest : public ::testing::Test {
 protected:
  ServerProcess server_;
  Api api_{server_};
};

TEST_F(AccountTest, InitIssuesLongRandomIdentityAndShortPublicId) {
  std::set<std::string> social_ids, player_ids;
  for (int i = 0; i < 5; ++i) {
    Answer init = api_.Get("api/player/init.json");
    ASSERT_TRUE(init.ok()) << init.body;
    std::string social_id = init.data().at("social_id");
    std::string player_id = init.data().at("player").at("player_id");
    // 256 bits as hex; the public id is nine characters.
    EXPECT_TRUE(std::regex_match(social_id, std::regex("[0-9a-f]{64}"))) << social_id;
    EXPECT_EQ(player_id.size(), 9u);
    social_ids.insert(social_id);
    player_ids.insert(player_id);
  }
  // A set drops duplicates, so five entries from five calls mean that no id was repeated.
  EXPECT_EQ(social_ids.size(), 5u);
  EXPECT_EQ(player_ids.size(), 5u);
}

TEST_F(AccountTest, CreateAnswersThePlayerOfTheIdentityWithEveryField) {
  Answer init = api_.Get("api/player/init.json");
  ASSERT_TRUE(init.ok());
  Answer create = api_.Get("api/player/create.json", init.data()["social_id"]);
  ASSERT_TRUE(create.ok()) << create.body;
  const json& player = create.data();
  EXPECT_EQ(player["player_id"], init.data()["player"]["player_id"]);
  for (const char* key : {"player_id", "firstname", "lastname", "nickname", "free_ticket",
                          "add_ticket", "recover_next", "recover_time", "fragment", "gold",
                          "free_currency", "paid_currency", "skill", "errand_ticket"}) {
    EXPECT_TRUE(player.contains(key)) << key;
  }
  EXPECT_EQ(player["free_ticket"], 5);
  EXPECT_EQ(player["recover_next"], 0);
}

// Every endpoint that works on a player refuses a request without a known identity, and says
// nothing about any player in its answer.
TEST_F(AccountTest, UnknownOrMissingIdentityIsRefusedEverywhere) {
  NewAccount(api_);  // someone else exists, whose data must not leak
  const std::vector<std::string> paths = {
      "api/player/create.json", "api/player/token.json",   "api/player/rename.json",
      "api/resource/list.json", "api/mypage/init.json",    "api/story/flowchart.json",
      "api/story/chapter.json", "api/story/start.json",    "api/story/end.json",
      "api/shop/ticket.json",   "api/shop/buy.json",       "api/early/list.json",
      "api/lesson/init.json",   "api/album/list.json",     "api/achievement/tabs.json"};
  // No identity, one that is hexadecimal but has 32 digits where issued ones have 64, and one
  // whose quote would change a query if it were pasted into the SQL text.
  const std::vector<std::string> identities = {"", "0123456789abcdef0123456789abcdef",
                                               "' OR 1=1 --"};
  for (const std::string& path : paths) {
    for (const std::string& identity : identities) {
      // Valid names go to every path, so that rename is refused for the identity and not for a
      // missing field. The other paths get them too, which keeps the loop uniform.
      Answer answer = api_.Post(path, {{"firstname", "A"}, {"nickname", "B"}}, identity);
      EXPECT_EQ(answer.status, 200) << path;
      EXPECT_FALSE(answer.msg().empty()) << path << " with \"" << identity << "\"";
      EXPECT_EQ(answer.act(), 1) << path;
      EXPECT_FALSE(answer.envelope.contains("data")) << path << ": " << answer.body;
    }
  }
}

TEST_F(AccountTest, OpenEndpointsNeedNoIdentity) {
  // A new client has no identity before init has answered, so init can't ask for one.
  EXPECT_TRUE(api_.Get("api/resource/init.json").ok());
  EXPECT_TRUE(api_.Get("api/player/init.json").ok());
}

TEST_F(AccountTest, RenameChecksBothNames) {
  // All the cases rename this one account in turn, so the order of the table decides which name is
  // left at the end.
  Account account = NewAccount(api_);
  struct Case {
    std::string firstname, nickname;
    bool accepted;
  };
  // The joiner and the variation selector are accepted inside an emoji but refused when only a
  // space goes with them: a name needs something visible. The direction controls are refused even
  // next to ordinary letters.
  const std::vector<Case> cases = {
      {"Aki", "Akkun", true},
      {"  Rin  ", "Rinrin", true},                 // trimmed
      {"\xe2\x9d\xa4\xef\xb8\x8f", "\xf0\x9f\x91\xa9\xe2\x80\x8d\xf0\x9f\x92\xbb", true},  // emoji sequences
      {"\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89", "\xe3\x81\x95\xe3\x81\x8f", true},  // Japanese
      {"", "Nick", false},
      {"Aki", "   ", false},
      {"ABCDEFGHIJKLM", "Nick", false},            // 13 characters
      {"Aki\nRin", "Nick", false},                 // control character
      {"\xff\xfe", "Nick", false},                 // not UTF-8
      {"Aki\xc2\x85", "Nick", false},             // C1 control character (next line)
      {"\xe2\x80\x8b\xe2\x80\x8b", "Nick", false},  // only zero-width spaces
      {"\xef\xbb\xbf", "Nick", false},              // only a byte-order mark
      {"\xe3\x80\x80\xe2\x80\x8d\xef\xb8\x8f", "Nick", false},  // ideographic space, joiner, selector
      {"Aki\xe2\x80\xaeniR", "Nick", false},       // right-to-left override
      {"Aki\xe2\x81\xa7", "Nick", false},          // first strong isolate
      {"Aki\xe2\x80\x8f", "Nick", false},          // right-to-left mark
      {"Aki", "\xe2\x80\xa8", false},              // line separator
  };
  for (const Case& c : cases) {
    Answer answer = api_.Post("api/player/rename.json",
                              {{"firstname", c.firstname}, {"nickname", c.nickname}},
                              account.social_id);
    EXPECT_EQ(answer.ok(), c.accepted) << c.firstname << "/" << c.nickname << ": " << answer.body;
  }
  Answer home = api_.Get("api/mypage/init.json", account.social_id);
  ASSERT_TRUE(home.ok());
  // The last accepted rename stands; refused ones changed nothing.
  EXPECT_EQ(home.data()["player"]["firstname"], "\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89");
  EXPECT_EQ(home.data()["player"]["nickname"], "\xe3\x81\x95\xe3\x81\x8f");
  // The requests carried no lastname, so rename has to leave it as it was.
  EXPECT_EQ(home.data()["player"]["lastname"], "Mizuki");
}

TEST(AccountPersistence, AccountSurvivesARestartOnTheSameDataFolder) {
  // The folder and the account are declared outside the inner block because both must outlive the
  // first server: the second one opens the same folder and is asked for the same identity.
  TempDir data;
  Account account;
  {
    ServerProcess first({}, data.path());
    Api api(first);
    account = NewAccount(api);
    ASSERT_TRUE(api.Post("api/player/rename.json", {{"firstname", "Kei"}, {"nickname", "K"}},
                         account.social_id)
                    .ok());
    EXPECT_EQ(first.Stop(), 0);  // a clean exit on SIGTERM
  }
  ServerProcess second({}, data.path());
  Api api(second);
  Answer home = api.Get("api/mypage/init.json", account.social_id);
  ASSERT_TRUE(home.ok()) << home.body;
  EXPECT_EQ(home.data()["player"]["player_id"], account.player_id);
  EXPECT_EQ(home.data()["player"]["firstname"], "Kei");
}

TEST(ServerCommandLine, BadOptionsFailWithUsage) {
  // A port above 65535, an unknown option, and an option without its value.
  for (const char* args : {"--port 70000", "--bogus", "--port"}) {
    std::string command = std::string(HL_BINARY_DIR "/heartline-server ") + args + " 2>/dev/null";
    int status = std::system(command.c_str());
    EXPECT_NE(status, 0) << args;
  }
}

TEST(ServerCommandLine, ABusyPortIsAnError) {
  ServerProcess first{std::vector<std::string>{}};
  TempDir data;
  // Without the guard a second server would share the port and take half the connections.
  std::string command = "timeout 10 " HL_BINARY_DIR "/heartline-server --port " +
                        std::to_string(first.port()) + " --data " + data.path() +
                        " >/dev/null 2>&1";
  int status = std::system(command.c_str());
  // WEXITSTATUS has a meaning only after a normal exit, hence the ASSERT. Status 1 also tells a
  // refusal from a server that kept running, since timeout would end that one after ten seconds
  // and return 124.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
}  // namespace hltest
