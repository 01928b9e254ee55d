// What the server takes from outside: request bodies within one limit, the test clock within its
// range, and log lines that outside text cannot break.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <sstream>

#include "support/ServerProcess.h"

namespace hltest {
namespace {

// A little over the server's body limit (the longest end report its story rules admit, some
// 4.9 MB as a form).
constexpr size_t kBodyMax = size_t{5} << 20;

struct RawAnswer {
  int status = 0;       // 0: the connection closed without an answer
  size_t sent = 0;      // body bytes the server's socket took before the answer came
  std::string text;
};

// Sends `head` and then a body of `body_size` bytes (in chunks when `chunked`) as fast as the
// server takes it, reading its answer as soon as one comes; stops sending at the answer.
RawAnswer SendRaw(int port, const std::string& head, size_t body_size, bool chunked) {
  RawAnswer answer;
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return answer;
  }
  fcntl(fd, F_SETFL, O_NONBLOCK);
  std::string pending = head;
  const std::string block(64 * 1024, 'a');
  char size_line[32];
  std::snprintf(size_line, sizeof size_line, "%zx\r\n", block.size());
  const std::string chunk = std::string(size_line) + block + "\r\n";
  size_t queued = 0;  // body bytes put into `pending` so far
  bool finished = false;
  while (true) {
    if (pending.empty() && !finished) {
      if (queued < body_size) {
        pending = chunked ? chunk : block;
        queued += block.size();
      } else {
        if (chunked) pending = "0\r\n\r\n";
        finished = true;
      }
    }
    pollfd watch{fd, static_cast<short>(POLLIN | (pending.empty() ? 0 : POLLOUT)), 0};
    if (poll(&watch, 1, 10000) <= 0) break;
    if (watch.revents & POLLIN) {
      char buffer[4096];
      ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      answer.text.append(buffer, static_cast<size_t>(got));
      if (answer.text.find("\r\n\r\n") != std::string::npos) {
        size_t length_at = answer.text.find("Content-Length: ");
        size_t body_at = answer.text.find("\r\n\r\n") + 4;
        size_t length = length_at == std::string::npos ? 0 : std::stoul(answer.text.substr(length_at + 16));
        if (answer.text.size() >= body_at + length) break;
      }
      continue;
    }
    if (watch.revents & POLLOUT) {
      ssize_t put = send(fd, pending.data(), pending.size(), MSG_NOSIGNAL);
      if (put <= 0) {
        if (errno == EAGAIN) continue;
        // Refused and closed while we sent: the answer may still be there to read.
        watch = {fd, POLLIN, 0};
        while (poll(&watch, 1, 2000) > 0) {
          char buffer[4096];
          ssize_t got = recv(fd, buffer, sizeof buffer, 0);
          if (got <= 0) break;
          answer.text.append(buffer, static_cast<size_t>(got));
        }
        break;
      }
      answer.sent += static_cast<size_t>(put);
      pending.erase(0, static_cast<size_t>(put));
    } else if (watch.revents & (POLLERR | POLLHUP)) {
      break;
    }
  }
  close(fd);
  if (answer.text.rfind("HTTP/1.1 ", 0) == 0) answer.status = std::atoi(answer.text.c_str() + 9);
  return answer;
}

// The most memory a process has held (VmHWM), in bytes; 0 when unknown.
size_t PeakMemory(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stoul(line.substr(6)) * 1024;
  }
  return 0;
}

class RequestLimitsTest : public ::testing::Test {
 protected:
  void SetUp() override { account_ = NewAccount(api_); }

  std::string Head(const std::string& path, const std::string& framing) const {
    return "POST " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nSOCIALID: " + account_.social_id +
           "\r\nContent-Type: application/x-www-form-urlencoded\r\n" + framing + "\r\n";
  }

  ServerProcess server_;
  Api api_{server_};
  Account account_;
};

TEST_F(RequestLimitsTest, BodiesPastTheLimitAreRefusedWithoutBeingReadWhole) {
  struct Case {
    const char* path;
    bool chunked;
  };
  const Case cases[] = {
      {"/api/story/end.json", true},   // a route of the catalogue
      {"/api/story/end.json", false},  // the same with its length told
      {"/_clock", true},               // a test control
      {"/no/such/route", true},        // nobody's route: the library would read it all
  };
  constexpr size_t kHuge = size_t{512} << 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + (c.chunked ? " chunked" : " with a length"));
    std::string framing = c.chunked ? "Transfer-Encoding: chunked\r\n"
                                    : "Content-Length: " + std::to_string(kHuge) + "\r\n";
    RawAnswer answer = SendRaw(server_.port(), Head(c.path, framing), kHuge, c.chunked);
    EXPECT_NE(answer.status, 0) << "no answer";
    EXPECT_NE(answer.status, 200) << answer.text;
    EXPECT_GE(answer.status, 400) << answer.text;
    // Refused early: what the server took is the limit plus what the sockets' buffers hold.
    EXPECT_LT(answer.sent, kBodyMax + (size_t{32} << 20));
  }
  // Four at once, as a client could: the server's memory stays far below what they send.
  std::vector<std::future<RawAnswer>> parallel;
  for (int i = 0; i < 4; ++i) {
    parallel.push_back(std::async(std::launch::async, [this] {
      return SendRaw(server_.port(), Head("/api/story/end.json", "Transfer-Encoding: chunked\r\n"), size_t{256} << 20,
                     true);
    }));
  }
  for (auto& answer : parallel) EXPECT_EQ(answer.get().status, 413);
  size_t peak = PeakMemory(server_.pid());
  EXPECT_GT(peak, 0u);
  EXPECT_LT(peak, size_t{200} << 20) << "bytes at the server's peak";
  // The refusal of an API route is an envelope the game can show.
  RawAnswer end = SendRaw(server_.port(), Head("/api/story/end.json", "Transfer-Encoding: chunked\r\n"),
                          kBodyMax, true);
  EXPECT_EQ(end.status, 413);
  EXPECT_NE(end.text.find("\"msg\":\"The request is too large"), std::string::npos) << end.text;
  EXPECT_TRUE(api_.Get("api/mypage/init.json", account_.social_id).ok()) << "the server still answers";
}

TEST_F(RequestLimitsTest, ChunkedAndLongFormBodiesWithinTheLimitAreRead) {
  // A form past the web library's own 8 KiB cap for forms, sent in chunks.
  std::string nickname(3, 'N');
  std::string padding(200 * 1024, 'x');
  std::string body = "firstname=Kei&nickname=" + nickname + "&padding=" + padding;
  std::ostringstream chunked;
  for (size_t at = 0; at < body.size(); at += 10000) {
    std::string piece = body.substr(at, 10000);
    chunked << std::hex << piece.size() << "\r\n" << piece << "\r\n";
  }
  chunked << "0\r\n\r\n";
  RawAnswer answer;
  {
    std::string head = Head("/api/player/rename.json", "Transfer-Encoding: chunked\r\n");
    // Sent whole: small enough for the socket.
    answer = SendRaw(server_.port(), head + chunked.str(), 0, false);
  }
  ASSERT_EQ(answer.status, 200) << answer.text;
  EXPECT_NE(answer.text.find("\"nickname\":\"NNN\""), std::string::npos) << answer.text;
}

TEST_F(RequestLimitsTest, TheClockRefusesTimesOutOfItsRange) {
  api_.Control("_clock", {{"set", 1900000000}});
  struct Case {
    json body;
    bool accepted;
  };
  const std::vector<Case> cases = {
      {{{"advance", 86400}}, true},
      {{{"advance", -86400}}, true},
      {{{"offset", int64_t{1} << 40}}, true},
      {{{"advance", INT64_MAX}}, false},
      {{{"advance", INT64_MIN}}, false},
      {{{"offset", INT64_MAX}}, false},
      {{{"offset", INT64_MIN}}, false},
      {{{"set", INT64_MAX}}, false},
      {{{"advance", UINT64_MAX}}, false},   // past the signed range
      {{{"advance", 1e300}}, false},        // not a whole number
      {{{"advance", "10"}}, false},
      {{{"set", 1900000000}, {"advance", (int64_t{1} << 40) - 1900000000 + 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body.dump());
    // What a refusal must leave as it was (a running clock's "now" moves on by itself).
    auto state = [this] {
      json clock = json::parse(server_.Client().Get("/_clock")->body);
      if (!clock["stopped"].get<bool>()) clock.erase("now");
      return clock;
    };
    json before = state();
    auto result = server_.Client().Post("/_clock", c.body.dump(), "application/json");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.accepted ? 200 : 400) << result->body;
    if (!c.accepted) {
      EXPECT_NE(json::parse(result->body).value("error", ""), "");
      EXPECT_EQ(state(), before) << "a refusal changes nothing";
    }
  }
  // Many moves within range never add up past it.
  api_.Control("_clock", {{"set", 1}});
  int refused = 0;
  for (int i = 0; i < 5; ++i) {
    auto result = server_.Client().Post("/_clock", json{{"advance", int64_t{1} << 38}}.dump(), "application/json");
    refused += result->status == 400;
  }
  EXPECT_EQ(refused, 2);
  EXPECT_LE(json::parse(server_.Client().Get("/_clock")->body)["now"].get<int64_t>(), int64_t{1} << 40);
}

// Runs a server whose standard error goes to a file.
class LoggedServer {
 public:
  LoggedServer() : log_path_(log_dir_.path() + "/stderr.txt") {
    int saved = dup(STDERR_FILENO);
    int file = open(log_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    close(file);
    server_ = std::make_unique<ServerProcess>(
        std::vector<std::string>{"--faults", "--log", "--content", content_.path(), "--story",
                                 HL_TEST_DATA_DIR "/story/story.json"});
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  ServerProcess& server() { return *server_; }
  std::string Log() {
    server_->Stop();
    std::ifstream in(log_path_);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  TempDir log_dir_, content_;
  std::string log_path_;
  std::unique_ptr<ServerProcess> server_;
};

TEST(ServerLog, OutsideTextCannotStartALineOfItsOwn) {
  LoggedServer logged;
  Api api(logged.server());
  Account account = NewAccount(api);
  ASSERT_TRUE(api.Get("api/story/start.json", account.social_id).ok());
  const std::string forged = "\nPOST /api/shop/buy.json -> 200 (forged)\r\n\xe2\x80\xae";
  Answer end = api.Post("api/story/end.json",
                        {{"flags", R"({"flags":[]})"}, {"choice", R"({"choice":[]})"},
                         {"goto", "nowhere" + forged}},
                        account.social_id);
  ASSERT_TRUE(end.ok()) << end.body;
  // A path with an encoded line break.
  logged.server().Client().Get("/content/x%0APOST%20/forged/y");
  std::string log = logged.Log();
  std::istringstream lines(log);
  std::string line;
  bool goto_line = false;
  while (std::getline(lines, line)) {
    EXPECT_NE(line.rfind("POST /api/shop/buy.json", 0), 0u) << line;
    EXPECT_NE(line.rfind("POST /forged", 0), 0u) << line;
    EXPECT_EQ(line.find('\r'), std::string::npos) << line;
    EXPECT_EQ(line.find("\xe2\x80\xae"), std::string::npos) << "a direction override reached the log";
    if (line.find("no rule for goto") != std::string::npos) {
      goto_line = true;
      EXPECT_NE(line.find("nowhere\\nPOST /api/shop/buy.json -> 200 (forged)\\r\\n\\xe2\\x80\\xae"), std::string::npos)
          << line;
    }
  }
  EXPECT_TRUE(goto_line) << log;
}

}  // namespace
}  // namespace hltest
