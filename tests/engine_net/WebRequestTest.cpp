// WebRequest against small servers started inside the test: cpp-httplib for answers, and a raw
// socket listener where the exact bytes on the wire matter (header order, the form body).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/net/WebRequest.h"

namespace fs = std::filesystem;
using hl::WebRequest;
using Result = WebRequest::Result;
using Clock = std::chrono::steady_clock;

namespace {

// Measured on the steady clock, so a change of the system time cannot bend the result; fractions
// of a millisecond are kept.
double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Drives the poll loop as the frame loop does, until the request ends (or a safety limit).
void RunToEnd(WebRequest& r, double limitMs = 10000) {
  // The limit keeps a hung request from blocking the run: the loop gives up quietly, and the
  // caller's own check of the result then reports the failure.
  auto start = Clock::now();
  while (!r.IsDone() && MsSince(start) < limitMs) WebRequest::PollAll(16);
}

// Holds a server handler until the test lets it go; teardown always releases it.
struct Gate {
  std::mutex mutex;
  std::condition_variable cv;
  bool open = false;
  void Open() {
    std::lock_guard lock(mutex);
    // Set under the mutex, so a waiter that has just seen false cannot miss the wake-up between
    // its check and its sleep.
    open = true;
    cv.notify_all();
  }
  // Returns true once the gate is open, false after twenty seconds. The flag stays set, so a wait
  // that begins after Open returns at once.
  bool Wait() {
    std::unique_lock lock(mutex);
    return cv.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
  }
};

// Pseudo-random bytes from a fixed seed: each run gets the same data, and a chunk that is lost,
// repeated or out of place shows up in a comparison.
std::string Pattern(size_t n) {
  std::string s(n, '\0');
  uint32_t x = 12345;
  for (auto& c : s) {
    x = x * 1103515245u + 12345u;
    // The top byte is used because the low bits of this generator cycle quickly; the lowest one
    // merely alternates.
    c = static_cast<char>(x >> 24);
  }
  return s;
}

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Binds with port zero so that the kernel picks a free port, reads the number back and closes the
// socket, which leaves a port where nobody listens.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  close(fd);
  return ntohs(a.sin_port);
}

// Accepts one connection, keeps the raw request and answers with a fixed response.
class RawServer {
 public:
  // Binding and listening finish before the constructor returns, so Url has its port and a client
  // may connect at once, even if the thread has not yet reached accept.
  explicit RawServer(std::string response) : response_(std::move(response)) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    listen(fd_, 4);
    // Started last, because Serve reads the socket and the response from the other thread.
    thread_ = std::thread([this] { Serve(); });
  }
  ~RawServer() {
    // Wakes a Serve that still waits in poll for a client, so the join need not sit out the ten
    // seconds. The descriptor is closed after the join, while no thread uses it any more.
    shutdown(fd_, SHUT_RDWR);
    if (thread_.joinable()) thread_.join();
    close(fd_);
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  const std::string& Request() {
    // Serve writes request_ on its own thread; joining first means the text is complete and no
    // longer changing. Call this after the client is done, as it blocks until Serve returns; later
    // calls skip the join.
    if (thread_.joinable()) thread_.join();
    return request_;
  }
  // The header lines after the request line, in the order sent.
  std::vector<std::string> HeaderLines() {
    std::vector<std::string> lines;
    // Request() runs before the find in the argument list, so request_ is already complete when it
    // is searched.
    std::string head = Request().substr(0, request_.find("\r\n\r\n"));
    // Starts at the break that ends the request line. For "GET /h HTTP/1.1", "A: 1", "B: 2" pos is
    // 15 and next is 21, so the first line taken is the 4 characters from 17.
    size_t pos = head.find("\r\n");
    while (pos != std::string::npos) {
      size_t next = head.find("\r\n", pos + 2);
      // The last header has no break after it, since head was cut before the blank line; there the
      // rest of the text is taken.
      lines.push_back(head.substr(pos + 2, next == std::string::npos ? std::string::npos : next - pos - 2));
      pos = next;
    }
    return lines;
  }
  std::string Body() {
    const std::string& r = Request();
    size_t end = r.find("\r\n\r\n");
    return end == std::string::npos ? "" : r.substr(end + 4);
  }

 private:
  void Serve() {
    pollfd p{fd_, POLLIN, 0};
    // Bounds the life of the thread when no client connects; request_ then stays empty.
    if (poll(&p, 1, 10000) <= 0) return;
    int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    char buf[65536];
    // The total size is unknown until the blank line arrives, so this starts at the largest value
    // and the loop keeps reading. With the blank line at 100 and a Content-Length of 5 it becomes
    // 109.
    size_t need = std::string::npos;
    while (request_.size() < need) {
      ssize_t n = recv(c, buf, sizeof buf, 0);
      // The client closed or the read failed: what has arrived so far is kept, and the answer is
      // still attempted.
      if (n <= 0) break;
      request_.append(buf, static_cast<size_t>(n));
      size_t end = request_.find("\r\n\r\n");
      if (need == std::string::npos && end != std::string::npos) {
        size_t length = 0;
        size_t at = request_.find("Content-Length: ");
        // The length counts when it stands before the blank line, so the same words inside a body
        // are ignored. The label is 16 characters long, and stoul stops at the line break. Without
        // the header the body length is 0.
        if (at != std::string::npos && at < end) length = std::stoul(request_.substr(at + 16));
        need = end + 4 + length;
      }
    }
    // With MSG_NOSIGNAL a client that has already gone gives an error here instead of a SIGPIPE
    // that would end the test process.
    send(c, response_.data(), response_.size(), MSG_NOSIGNAL);
    close(c);
  }

  std::string response_;
  std::string request_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Announces the close because Serve handles a single request per connection and then hangs up.
const char* kOk = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok";

// Gives each test its own server, gate and scratch folder. Tests that need httplib add their
// routes and then call Start; those using RawServer or no server leave thread_ unstarted.
class WebRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hl_net_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Process ids are reused, so a folder of the same name may be left from an earlier run.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    WebRequest::SetDefaultTimeouts(5, 5);
  }
  void TearDown() override {
    // The gate opens before the join: a handler still blocked in Wait would otherwise hold up the
    // server's shutdown.
    gate_.Open();
    if (thread_.joinable()) {
      server_.stop();
      thread_.join();
    }
    fs::remove_all(dir_);
    // The count is shared by the whole class, so a request left behind here would disturb the next
    // test. The test's local pointers are already destroyed at this point.
    EXPECT_EQ(WebRequest::InFlight(), 0);
  }
  void Start() {
    // One request per connection, so stopping the server never waits on an idle keep-alive.
    server_.set_keep_alive_max_count(1);
    port_ = server_.bind_to_any_port("127.0.0.1");
    // A failed assertion leaves Start but not the calling test, and no thread is started.
    ASSERT_GT(port_, 0);
    // The socket already listens, so requests queue until the accept loop runs.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  Gate gate_;
  fs::path dir_;
};

TEST_F(WebRequestTest, GetCollectsTheBodyAndReportsAnyStatusAsCompleted) {
  server_.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("héllo 世界", "text/plain"); });
  server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
    res.status = 404;
    res.set_content("not here", "text/plain");
  });
  server_.Get("/boom", [](const httplib::Request&, httplib::Response& res) {
    res.status = 500;
    res.set_content("", "text/plain");
  });
  Start();
  struct Case {
    const char* path;
    long code;
    const char* body;
  } cases[] = {{"/hello", 200, "héllo 世界"}, {"/missing", 404, "not here"}, {"/boom", 500, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = WebRequest::Get(Url(c.path));
    r->Send();
    // Send starts the transfer and returns; the answer is picked up by later PollAll calls.
    EXPECT_FALSE(r->IsDone());
    EXPECT_EQ(WebRequest::InFlight(), 1);
    RunToEnd(*r);
    EXPECT_EQ(r->GetResult(), Result::Success) << r->Error();
    EXPECT_EQ(r->ResponseCode(), c.code);
    EXPECT_EQ(r->Text(), c.body);
    // Counted in bytes, not characters: the 8 characters of the first body are 13 bytes in UTF-8.
    EXPECT_EQ(r->DownloadedBytes(), std::string(c.body).size());
    EXPECT_EQ(WebRequest::InFlight(), 0);
  }
}

TEST_F(WebRequestTest, SeveralRequestsRunSideBySide) {
  // The number from the path comes back in the body, so answers delivered to the wrong request are
  // noticed.
  server_.Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
    res.set_content("n" + req.matches[1].str(), "text/plain");
  });
  Start();
  std::vector<std::shared_ptr<WebRequest>> rs;
  for (int i = 0; i < 5; ++i) {
    rs.push_back(WebRequest::Get(Url("/n/" + std::to_string(i))));
    rs.back()->Send();
  }
  // All five are started before the first poll, so they overlap instead of running one after
  // another.
  EXPECT_EQ(WebRequest::InFlight(), 5);
  auto start = Clock::now();
  while (WebRequest::InFlight() > 0 && MsSince(start) < 10000) WebRequest::PollAll(16);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rs[i]->Text(), "n" + std::to_string(i));
}

TEST_F(WebRequestTest, PostSendsTheFormUrlEncodedInInsertionOrder) {
  // Keys and values are both escaped: "a&b" becomes a%26b, a space %20 rather than a plus, and a
  // real plus %2B, while ~._- pass unchanged. "zeta" before "alpha" shows that fields are not
  // sorted, and an empty value keeps its equals sign.
  struct Case {
    const char* name;
    WebRequest::Form form;
    std::string body;
  } cases[] = {
      {"utf8 and reserved characters",
       {{"zeta", "1"}, {"name", "名前"}, {"a&b", "c=d"}, {"space", "x y+z"}, {"empty", ""}, {"alpha", "~._-"}},
       "zeta=1&name=%E5%90%8D%E5%89%8D&a%26b=c%3Dd&space=x%20y%2Bz&empty=&alpha=~._-"},
      {"empty form", {}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new server for each case, since one RawServer accepts one connection.
    RawServer raw(kOk);
    auto r = WebRequest::Post(raw.Url("/api/post"), c.form);
    r->Send();
    RunToEnd(*r);
    ASSERT_EQ(r->GetResult(), Result::Success) << r->Error();
    EXPECT_EQ(r->Text(), "ok");
    // The 24 characters include the carriage return, so nothing may follow the protocol version.
    EXPECT_EQ(raw.Request().substr(0, 24), "POST /api/post HTTP/1.1\r");
    EXPECT_EQ(raw.Body(), c.body);
    auto lines = raw.HeaderLines();
    // Also holds for the empty form, which must announce a length of 0.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Content-Length: " + std::to_string(c.body.size())), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Content-Type: application/x-www-form-urlencoded"), lines.end());
  }
}

TEST_F(WebRequestTest, HeadersGoOutInTheOrderSet) {
  RawServer raw(kOk);
  auto r = WebRequest::Get(raw.Url("/h"));
  r->SetHeader("X-Zulu", "1");
  r->SetHeader("SOCIALID", "abc");
  r->SetHeader("X-Alpha", "2");
  r->SetHeader("X-Empty", "");
  r->SetHeader("x-zulu", "3");  // same name: replaced where it stands
  // Five calls leave four headers, because names are matched without regard to case.
  EXPECT_EQ(r->Headers().size(), 4u);
  r->Send();
  RunToEnd(*r);
  ASSERT_EQ(r->GetResult(), Result::Success) << r->Error();
  std::vector<std::string> ours;
  // The client adds headers of its own, so the comparison keeps just those set above, in the order
  // they arrived.
  for (auto& line : raw.HeaderLines())
    if (line.rfind("X-", 0) == 0 || line.rfind("x-", 0) == 0 || line.rfind("SOCIALID", 0) == 0) ours.push_back(line);
  // The replaced header keeps its first spelling and place but has the new value, and the empty
  // one is still sent.
  EXPECT_EQ(ours, (std::vector<std::string>{"X-Zulu: 3", "SOCIALID: abc", "X-Alpha: 2", "X-Empty:"}));
}

TEST_F(WebRequestTest, HeaderWithALineBreakIsRefusedNotSent) {
  auto r = WebRequest::Get("http://127.0.0.1:1/");
  r->SetHeader("X-Bad", "a\r\nInjected: yes");
  r->Send();
  // Checked before any poll: an attempt to connect could end in the same ConnectionError, but this
  // shows that Send itself refused the request.
  EXPECT_TRUE(r->IsDone());
  EXPECT_EQ(r->GetResult(), Result::ConnectionError);
  EXPECT_EQ(WebRequest::InFlight(), 0);
}

TEST_F(WebRequestTest, LargePostGoesOutWithoutExpectContinue) {
  // The raw listener never answers "100 Continue": an Expect header would cost a second's wait.
  RawServer raw(kOk);
  auto r = WebRequest::Post(raw.Url("/big"), {{"blob", std::string(2 * 1024 * 1024, 'x')}});
  r->Send();
  RunToEnd(*r);
  ASSERT_EQ(r->GetResult(), Result::Success) << r->Error();
  for (auto& line : raw.HeaderLines()) EXPECT_NE(line.substr(0, 7), "Expect:");
  // The letter x needs no escaping, so the body is the 5 characters of "blob=" plus 2097152.
  EXPECT_EQ(raw.Body().size(), 5 + 2u * 1024 * 1024);
}

TEST_F(WebRequestTest, DownloadStreamsIntoTheFileWithProgress) {
  const size_t half = 1024 * 1024, total = 2 * half;
  const std::string content = Pattern(total);
  server_.Get("/file.bin", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(total, "application/octet-stream",
                             [&](size_t offset, size_t length, httplib::DataSink& sink) {
                               // Called again for each piece; at exactly the halfway offset it
                               // blocks until the test opens the gate. A wait that runs out
                               // returns false, which cancels the answer.
                               if (offset == half && !gate_.Wait()) return false;
                               // The piece is capped by what remains, by the distance to the next
                               // half and by 64 KiB. At offset 983040 the distance is 65536, so
                               // the next call lands exactly on half and meets the gate.
                               size_t n = std::min<size_t>(std::min(length, half - offset % half), 64 * 1024);
                               sink.write(content.data() + offset, n);
                               return true;
                             });
  });
  Start();
  fs::path file = dir_ / "file.bin";
  auto r = WebRequest::Get(Url("/file.bin"));
  r->DownloadToFile(file.string(), 64 * 1024);
  r->Send();
  // Before any response headers have been read the size is unknown, reported as -1.
  EXPECT_EQ(r->ExpectedBytes(), -1);

  // The server holds the second half back: progress must show the first half, already on disk.
  auto start = Clock::now();
  uint64_t last = 0;
  while (r->DownloadedBytes() < half && !r->IsDone() && MsSince(start) < 10000) {
    WebRequest::PollAll(16);
    EXPECT_GE(r->DownloadedBytes(), last);
    last = r->DownloadedBytes();
  }
  EXPECT_FALSE(r->IsDone());
  EXPECT_EQ(r->DownloadedBytes(), half);
  EXPECT_EQ(r->ExpectedBytes(), static_cast<int64_t>(total));
  // The request is still open here, so the received bytes must reach the file as they come and not
  // wait in a buffer until the end.
  EXPECT_EQ(fs::file_size(file), half);

  gate_.Open();
  RunToEnd(*r);
  ASSERT_EQ(r->GetResult(), Result::Success) << r->Error();
  EXPECT_EQ(r->ResponseCode(), 200);
  EXPECT_EQ(r->DownloadedBytes(), total);
  // A body that goes to a file is not kept in memory as text as well.
  EXPECT_TRUE(r->Text().empty());
  // Compared inside EXPECT_TRUE, so a mismatch does not print two megabytes of binary data.
  EXPECT_TRUE(ReadAll(file) == content);
}

TEST_F(WebRequestTest, FileThatCannotBeWrittenIsAFileError) {
  server_.Get("/data", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(std::string(512 * 1024, 'd'), "application/octet-stream");
  });
  Start();
  // The two cases fail at different moments: the missing folder prevents opening the file, while
  // /dev/full opens normally and then refuses the writes with "no space left".
  struct Case {
    const char* name;
    std::string path;
  } cases[] = {
      {"folder missing", (dir_ / "no" / "such" / "folder" / "f.bin").string()},
      {"disk full midway", "/dev/full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = WebRequest::Get(Url("/data"));
    r->DownloadToFile(c.path);
    r->Send();
    RunToEnd(*r);
    EXPECT_EQ(r->GetResult(), Result::FileError) << r->Error();
    EXPECT_FALSE(r->Error().empty());
    EXPECT_EQ(WebRequest::InFlight(), 0);
  }
}

TEST_F(WebRequestTest, StalledAnswerEndsAsTimeout) {
  const size_t total = 256 * 1024;
  const std::string content = Pattern(total);
  server_.Get("/silent", [&](const httplib::Request&, httplib::Response& res) {
    gate_.Wait();
    res.set_content("late", "text/plain");
  });
  server_.Get("/halfway", [&](const httplib::Request&, httplib::Response& res) {
    res.set_content_provider(total, "application/octet-stream",
                             [&](size_t offset, size_t, httplib::DataSink& sink) {
                               // Waits for the gate and then yields false whatever the wait
                               // returned, so the second half is never sent. The first call writes
                               // 128 KiB at offset 0, and the next one arrives here.
                               if (offset >= total / 2) return gate_.Wait() && false;
                               sink.write(content.data() + offset, total / 2);
                               return true;
                             });
  });
  Start();
  const float stall = 0.4f;
  // The handler for /silent is still blocked while /halfway is served; this works because httplib
  // handles connections on a pool of threads.
  for (const char* path : {"/silent", "/halfway"}) {
    SCOPED_TRACE(path);
    auto r = WebRequest::Get(Url(path));
    r->SetStallTimeout(stall);
    r->DownloadToFile((dir_ / "stall.bin").string());
    // Taken before Send, so the measured time cannot come out shorter than the stall itself.
    auto start = Clock::now();
    r->Send();
    RunToEnd(*r);
    double elapsed = MsSince(start);
    EXPECT_EQ(r->GetResult(), Result::Timeout) << r->Error();
    EXPECT_GE(elapsed, stall * 1000);
    // Together with the lower bound this gives a window of 400 to 1900 ms: neither giving up early
    // nor hanging on passes.
    EXPECT_LT(elapsed, stall * 1000 + 1500);
    EXPECT_EQ(WebRequest::InFlight(), 0);
  }
}

TEST_F(WebRequestTest, PollNeverWaitsLongerThanAsked) {
  server_.Get("/silent", [&](const httplib::Request&, httplib::Response& res) {
    gate_.Wait();
    res.set_content("late", "text/plain");
  });
  Start();
  auto idle = Clock::now();
  WebRequest::PollAll(200);  // nothing in flight: returns at once
  EXPECT_LT(MsSince(idle), 50);

  auto r = WebRequest::Get(Url("/silent"));
  r->Send();
  // The waits add up to 131 ms while the gate stays closed, so each poll has a pending request and
  // nothing to read. The extra 25 ms allows for scheduling.
  for (int wait : {1, 10, 40, 40, 40}) {
    auto start = Clock::now();
    WebRequest::PollAll(wait);
    EXPECT_LT(MsSince(start), wait + 25) << "wait " << wait;
  }
  EXPECT_FALSE(r->IsDone());
  gate_.Open();
  RunToEnd(*r);
  EXPECT_EQ(r->Text(), "late");
}

TEST_F(WebRequestTest, RefusedConnectionIsAConnectionError) {
  auto r = WebRequest::Get("http://127.0.0.1:" + std::to_string(FreePort()) + "/x");
  r->Send();
  RunToEnd(*r);
  EXPECT_EQ(r->GetResult(), Result::ConnectionError);
  EXPECT_FALSE(r->Error().empty());
  // No status line was received, so there is no code to report.
  EXPECT_EQ(r->ResponseCode(), 0);
}

TEST_F(WebRequestTest, OnlyHttpUrlsAreFetched) {
  fs::path local = dir_ / "secret.txt";
  // The temporary stream closes at the end of the statement, so a complete, readable file exists;
  // the failure below is then due to the URL scheme and not to a missing file.
  std::ofstream(local) << "secret";
  auto r = WebRequest::Get("file://" + local.string());
  r->Send();
  RunToEnd(*r);
  EXPECT_EQ(r->GetResult(), Result::ConnectionError);
  EXPECT_EQ(r->Text(), "");
}

TEST_F(WebRequestTest, AbortAndDestructionLeaveTheLoopClean) {
  server_.Get("/silent", [&](const httplib::Request&, httplib::Response& res) {
    gate_.Wait();
    res.set_content("late", "text/plain");
  });
  server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("fine", "text/plain"); });
  Start();

  auto aborted = WebRequest::Get(Url("/silent"));
  aborted->Send();
  auto dropped = WebRequest::Get(Url("/silent"));
  dropped->Send();
  // Gives both requests time to get going, so that the abort and the destruction hit transfers in
  // progress.
  for (int i = 0; i < 5; ++i) WebRequest::PollAll(5);
  EXPECT_EQ(WebRequest::InFlight(), 2);

  aborted->Abort();
  EXPECT_TRUE(aborted->IsDone());
  EXPECT_EQ(aborted->GetResult(), Result::ConnectionError);
  EXPECT_EQ(WebRequest::InFlight(), 1);
  // This was the test's last reference. The count drops without a poll, so the loop must not keep
  // the request alive, and the destructor has to take it out.
  dropped.reset();
  EXPECT_EQ(WebRequest::InFlight(), 0);

  // The loop goes on as before.
  auto r = WebRequest::Get(Url("/ok"));
  r->Send();
  RunToEnd(*r);
  EXPECT_EQ(r->Text(), "fine");

  // Aborting before sending: the request never starts.
  auto unsent = WebRequest::Get(Url("/ok"));
  unsent->Abort();
  // The abort is final: a later Send neither starts the request nor changes its result.
  unsent->Send();
  EXPECT_EQ(WebRequest::InFlight(), 0);
  EXPECT_EQ(unsent->GetResult(), Result::ConnectionError);
}

}  // namespace
