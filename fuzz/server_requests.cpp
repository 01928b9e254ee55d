// The development server's request handlers, through the real server running in this process (so
// the fuzzer sees their coverage and the sanitizers their faults): each input is one request on a
// fresh connection (the first byte picks the endpoint, the second the form: GET with a query, a form
// body or a JSON body; the rest is the query or body), from a real account. Every request must get an
// answer.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GameServer.h"
#include "Options.h"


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
  std::unique_ptr<hlserver::GameServer> server;
  int port = 0;
  std::string socialId;
  std::string dataDir;
};

// Never destroyed: the server's threads still run when the process exits.
Server& TheServer() {
  static Server* server = new Server;
  return *server;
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

// A free port of the loopback interface, for the server to listen on.
int FreePort() {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) != 0)
    std::abort();
  int port = ntohs(addr.sin_port);
  close(fd);
  return port;
}

bool Listening(int port) {
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  signal(SIGPIPE, SIG_IGN);
  // The server's main thread waits for these to stop; the fuzzer never sends them.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  Server& s = TheServer();
  char pattern[] = "/tmp/hl-fuzz-server-XXXXXX";
  if (!mkdtemp(pattern)) std::abort();
  s.dataDir = pattern;
  hlserver::Options options;
  options.port = s.port = FreePort();
  options.data_dir = s.dataDir;
  s.server = std::make_unique<hlserver::GameServer>(options);
  std::thread([&s] { s.server->Run(); }).detach();
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!Listening(s.port)) {
    if (std::chrono::steady_clock::now() > deadline) std::abort();
    std::this_thread::yield();
  }
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(TheServer().dataDir, ec);
  });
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
  if (answer.rfind("HTTP/1.1 ", 0) != 0) {
    std::fprintf(stderr, "no answer from heartline-server for %s\n", path.c_str());
    std::abort();
  }
  return 0;
}
