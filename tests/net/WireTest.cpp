// The bytes the client puts on the wire, read by a bare socket listener: the common headers in their
// order, the form in the caller's order, and a repeated POST identical to the first.
#include <mutex>
#include <optional>

#include "NetTestSupport.h"
#include "support/LoopbackListener.h"

namespace hl::test {
namespace {

// Accepts connections one after another; each gets the next canned answer and is recorded.
class RawServer {
 public:
  // The count handed to the listener is read from answers_, not from the parameter, which has
  // already been moved from. That works because answers_ is declared, and so built, before
  // listener_.
  explicit RawServer(std::vector<std::string> answers)
      : answers_(std::move(answers)),
        listener_(
            [this](const std::string& request) {
              // The listener calls this on its own thread while the test reads through Requests(),
              // so both sides take the mutex.
              std::lock_guard lock(mutex_);
              requests_.push_back(request);
              // The request is already stored, so the first one makes the size 1 and gets
              // answers_[0]. There must be an answer for each request, or the index runs past the
              // end.
              return answers_[requests_.size() - 1];
            },
            answers_.size()) {}
  std::string BaseUrl() const { return listener_.base(); }
  std::vector<std::string> Requests() {
    std::lock_guard lock(mutex_);
    return requests_;
  }

  static std::string Head(const std::string& request) { return hltest::LoopbackListener::Head(request); }
  static std::string Body(const std::string& request) { return hltest::LoopbackListener::Body(request); }
  // Header lines after the request line, in the order sent.
  static std::vector<std::string> HeaderLines(const std::string& request) {
    // For a head "G\r\nA: 1\r\nB: 2" pos is 1 and next is 7, which cuts four characters, "A: 1".
    // The last line has no line end after it, so it takes the rest.
    std::vector<std::string> lines;
    std::string head = Head(request);
    size_t pos = head.find("\r\n");
    while (pos != std::string::npos) {
      size_t next = head.find("\r\n", pos + 2);
      lines.push_back(head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2));
      pos = next;
    }
    return lines;
  }

 private:
  std::vector<std::string> answers_;
  std::mutex mutex_;
  std::vector<std::string> requests_;
  hltest::LoopbackListener listener_;  // last: its thread ends before the records go
};

std::string Answer(int status, const std::string& body) { return hltest::LoopbackListener::JsonAnswer(status, body); }

// Our own headers (not curl's Host and Accept), in the order they were sent.
std::vector<std::string> OwnHeaders(const std::string& request) {
  // Names are compared exactly, case included. A header not named here, such as an Expect added by
  // curl, stays in the list and makes an exact comparison fail.
  std::vector<std::string> out;
  for (const std::string& line : RawServer::HeaderLines(request)) {
    std::string name = line.substr(0, line.find(':'));
    if (name != "Host" && name != "Accept" && name != "Content-Length" && name != "Content-Type") out.push_back(line);
  }
  return out;
}

class Wire : public NetGameTest {
 protected:
  void SetUp() override {
    SetUpGameOnce();
    Settle();
    // saveData is static, so it is copied before the reset and put back in TearDown; otherwise one
    // test's social_id would reach the next.
    saved_ = AppManager::saveData;
    AppManager::saveData = SaveData{};
    AppManager::InitLocalResource();
  }
  void TearDown() override {
    Settle();
    AppManager::saveData = saved_;
  }
  SaveData saved_;
};

TEST_F(Wire, HeadersGoInOrderAndSocialIdIsSentEmptyBeforeTheAccountExists) {
  RawServer raw({Answer(200, R"({"msg":"","act":0,"data":{"player_id":"X"}})")});
  AppManager::SetServerURL(raw.BaseUrl());
  int calls = 0;
  // The count rises only if the parsed answer holds the id "X", so the wait covers the way back as
  // well as the request.
  WebManager::Instance()->Call(ApiPaths::PlayerCreate, [&](const PlayerData& p) { calls += p.player_id == "X"; });
  ASSERT_TRUE(RunUntil([&] { return calls == 1; }));
  auto requests = raw.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /api/player/create.json HTTP/1.1");
  EXPECT_EQ(OwnHeaders(requests[0]),
            (std::vector<std::string>{"PLATFORM: 1", "VERSION: " + AppManager::GetBuildNumber(), "SOCIALID:"}))
      << "no AUTHORIZATION without credentials, no Expect";
}

TEST_F(Wire, ARepeatedPostIsTheSameRequestAgain) {
  RawServer raw({Answer(500, R"({"msg":"x","act":1})"), Answer(200, R"({"msg":"","act":0,"data":{"nickname":"M i"}})")});
  AppManager::SetServerURL(raw.BaseUrl());
  AppManager::saveData.social_id = "sid-42";
  int calls = 0;
  WebManager::Instance()->Call(ApiPaths::PlayerRename, [&](const PlayerData& p) { calls += p.nickname == "M i"; },
                               {{"nickname", "M i"}, {"firstname", "\xE3\x81\x82&="}});
  // The 500 answer raises the alert, and pressing its button 0 sends the second request. Only the
  // second answer carries the nickname that makes calls 1.
  AlertView* alert = WaitAlert();
  ASSERT_NE(alert, nullptr);
  Press(alert, 0);
  ASSERT_TRUE(RunUntil([&] { return calls == 1; }));
  auto requests = raw.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The space becomes %20, not a plus sign; the three bytes E3 81 82 become three escapes, and the
  // value's own & and = become %26 and %3D so they cannot split the form.
  EXPECT_EQ(RawServer::Body(requests[0]), "nickname=M%20i&firstname=%E3%81%82%26%3D")
      << "URL-encoded UTF-8, in the caller's order";
  EXPECT_EQ(RawServer::Head(requests[1]), RawServer::Head(requests[0]));
  EXPECT_EQ(RawServer::Body(requests[1]), RawServer::Body(requests[0]));
  // After the common headers, the operation's id: the same on the repeat, so the server can tell
  // it is one operation sent twice.
  std::vector<std::string> own = OwnHeaders(requests[0]);
  // Guards the size() - 2 below, which would wrap round on a shorter list.
  ASSERT_GE(own.size(), 2u);
  EXPECT_EQ(own[own.size() - 2], "SOCIALID: sid-42");
  EXPECT_EQ(own.back().rfind("REQUESTID: ", 0), 0u) << own.back();
  // The prefix has 11 characters, so the whole line must have 43.
  EXPECT_EQ(own.back().size(), std::string("REQUESTID: ").size() + 32);
  EXPECT_EQ(OwnHeaders(requests[1]).back(), own.back());
}

TEST_F(Wire, APostWithNoFieldsSendsAnEmptyForm) {
  RawServer raw({Answer(200, R"({"msg":"","act":0})")});
  AppManager::SetServerURL(raw.BaseUrl());
  bool done = false;
  WebManager::Instance()->Post("api/any.json", [&](bool ok) { done = ok; }, {});
  ASSERT_TRUE(RunUntil([&] { return done; }));
  auto requests = raw.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].rfind("POST /api/any.json HTTP/1.1", 0), 0u);
  // The line end is part of the search, so the length must be exactly 0.
  EXPECT_NE(requests[0].find("Content-Length: 0\r\n"), std::string::npos);
  EXPECT_EQ(RawServer::Body(requests[0]), "");
}

TEST_F(Wire, DownloadsCarryNoCommonHeaders) {
  RawServer raw({"HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello"});
  AppManager::saveData.social_id = "sid-7";
  // No slash is added here: the expected path /content/home/ relies on BaseUrl() ending in one.
  AppManager::saveData.downloadBaseUrl = raw.BaseUrl() + "content";
  std::optional<float> result;
  WebManager::Instance()->DownloadFiles({{"w 1.png", "home", 5, 1, true}}, 5, [&](float v, bool finish) {
    // Progress calls are ignored; the optional stays empty until the finishing call, so a value of
    // 0 could not be mistaken for "not done yet".
    if (finish) result = v;
  });
  ASSERT_TRUE(RunUntil([&] { return result.has_value(); }));
  EXPECT_EQ(*result, 1.f);
  auto requests = raw.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")), "GET /content/home/w%201.png HTTP/1.1");
  EXPECT_TRUE(OwnHeaders(requests[0]).empty()) << requests[0];
  // The escape belongs to the URL only: the saved file keeps its plain space, and "home" is not
  // part of its local path.
  EXPECT_EQ(ReadFile(fs::path(AppManager::SAVE_FILE_PATH) / "w 1.png"), "hello");
}

}  // namespace
}  // namespace hl::test
