// The development server's request handlers, through the real server: a child heartline-server on
// 127.0.0.1 gets each input as one request (the first byte picks the endpoint, the second the form:
// GET with a query, a form body or a JSON body; the rest is the query or body) from a real account.
// The server must answer every request and live on; a server that died is a crash of this input.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kPaths[] = {
    "api/resource/init.json",   "api/player/init.json",     "api/player/create.json",
    "api/resource/list.json",   "api/player/token.json",    "api/player/takeover.json",
    "api/player/rename.json",   "api/player/push_token.json", "api/mypage/init.json",
    "api/story/flowchart.json", "api/story/chapter.json",   "api/story/start.json",
    "api/story/end.json",       "api/story/get.json",       "api/shop/ticket.json",
    "api/early/list.json",      "api/lesson/init.json",     "api/lesson/pickup.json",
    "api/lesson/fever.json",    "api/lesson/adsense.json",  "api/shop/lesson_recast.json",
    "api/errand/slots.json",    "api/errand/list.json",     "api/errand/start.json",
    "api/errand/finish.json",   "api/shop/errand_slots.json", "api/shop/list.json",
    "api/payment/buy.json",     "api/payment/callback.json", "api/payment/restore.json",
    "api/shop/buy.json",        "api/exchange/init.json",   "api/exchange/buy.json",
    "api/album/list.json",      "api/achievement/tabs.json", "api/achievement/receive.json",
};

struct Server {
  pid_t pid = -1;
  int port = 0;
  std::string socialId;
  std::string dataDir;
};

Server& TheServer() {
  static Server server;
  return server;
}

// One request on a fresh connection; the whole answer ("" when none came).
std::string Exchange(int port, const std::string& request) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return "";
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answer;
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) {
    size_t sent = 0;
    while (sent < request.size()) {
      ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) break;
      sent += static_cast<size_t>(n);
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 100) <= 0) continue;
      char buf[4096];
      ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      answer.append(buf, static_cast<size_t>(n));
    }
  }
  close(fd);
  return answer;
}

std::string Request(const std::string& method, const std::string& target, const std::string& type,
                    const std::string& body, const std::string& socialId) {
  std::string r = method + " /" + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nPLATFORM: desktop\r\nVERSION: 1\r\n";
  if (!socialId.empty()) r += "SOCIALID: " + socialId + "\r\n";
  if (!type.empty()) r += "Content-Type: " + type + "\r\n";
  if (method == "POST") r += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  r += "Connection: close\r\n\r\n";
  return r + body;
}

bool Alive(const Server& s) {
  int status = 0;
  return waitpid(s.pid, &status, WNOHANG) == 0;
}

void Stop() {
  Server& s = TheServer();
  if (s.pid > 0) {
    kill(s.pid, SIGTERM);
    int status = 0;
    waitpid(s.pid, &status, 0);
  }
  std::error_code ec;
  if (!s.dataDir.empty()) std::filesystem::remove_all(s.dataDir, ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Server& s = TheServer();
  char pattern[] = "/tmp/hl-fuzz-server-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  s.dataDir = pattern;
  std::vector<std::string> args = {HL_BINARY_DIR "/heartline-server", "--host", "127.0.0.1", "--port", "0",
                                   "--data", s.dataDir, "--die-with-parent"};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) std::abort();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  if (posix_spawn(&s.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  std::string line;
  while (line.find('\n') == std::string::npos) {
    char buf[256];
    ssize_t n = read(out[0], buf, sizeof buf);
    if (n <= 0) break;
    line.append(buf, static_cast<size_t>(n));
  }
  close(out[0]);
  auto colon = line.rfind(':');
  if (colon == std::string::npos) std::abort();
  s.port = std::atoi(line.c_str() + colon + 1);
  std::atexit(Stop);
  // A real account, so handlers behind the identity check run too.
  std::string answer = Exchange(s.port, Request("GET", "api/player/init.json", "", "", ""));
  auto at = answer.find("\"social_id\":\"");
  if (at == std::string::npos) std::abort();
  at += 13;
  s.socialId = answer.substr(at, answer.find('"', at) - at);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  Server& s = TheServer();
  std::string path = kPaths[data[0] % (sizeof kPaths / sizeof kPaths[0])];
  std::string rest(reinterpret_cast<const char*>(data) + 2, size - 2);
  // Bytes that would end the request line or a header are the HTTP parser's business, not the
  // handlers'; keep the query to one line.
  std::string request;
  switch (data[1] % 3) {
    case 0: {
      std::string query;
      for (char c : rest) query += (c == '\r' || c == '\n' || c == ' ') ? '+' : c;
      request = Request("GET", path + (query.empty() ? "" : "?" + query), "", "", s.socialId);
      break;
    }
    case 1: request = Request("POST", path, "application/x-www-form-urlencoded", rest, s.socialId); break;
    default: request = Request("POST", path, "application/json", rest, s.socialId); break;
  }
  std::string answer = Exchange(s.port, request);
  if (!Alive(s)) {
    std::fprintf(stderr, "heartline-server died on %s\n", path.c_str());
    std::abort();
  }
  if (answer.rfind("HTTP/1.1 ", 0) != 0) {
    std::fprintf(stderr, "no answer from heartline-server for %s\n", path.c_str());
    std::abort();
  }
  return 0;
}
