/*
 * Serves raw HTTP answers to tests from a background thread. The constructor opens the socket and
 * learns its port before the thread starts, so a client may connect as soon as the object exists;
 * the destructor ends the thread before it releases the socket.
 */
#include "LoopbackListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace hltest {

LoopbackListener::LoopbackListener(Responder responder, size_t connections) : responder_(std::move(responder)) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (fd_ < 0) throw std::runtime_error("socket failed");
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof a;
  // The port in the address is still 0, so bind picks a free one and getsockname writes it back
  // into the same struct.
  if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len) != 0 || listen(fd_, 16) != 0) {
    close(fd_);
    throw std::runtime_error("cannot listen on 127.0.0.1");
  }
  port_ = ntohs(a.sin_port);
  thread_ = std::thread([this, connections] { Serve(connections); });
}

LoopbackListener::~LoopbackListener() {
  // Wakes a waiting accept; the thread ends with it.
  shutdown(fd_, SHUT_RDWR);
  if (thread_.joinable()) thread_.join();
  // Closed only after the join, so the thread never uses a descriptor number that has been given
  // to something else.
  close(fd_);
}

void LoopbackListener::Serve(size_t connections) {
  for (size_t served = 0; served < connections; ++served) {
    int c = accept(fd_, nullptr, nullptr);
    if (c < 0) return;
    std::string got;
    char buf[4096];
    for (;;) {
      auto end = got.find("\r\n\r\n");
      if (end != std::string::npos) {
        size_t length = 0;
        auto cl = got.find("Content-Length: ");
        // Skips the 16 characters of the header name. With the head ending at 100 and a length of
        // 20, reading goes on until 124 bytes are in.
        if (cl != std::string::npos && cl < end) length = std::stoul(got.substr(cl + 16));
        if (got.size() >= end + 4 + length) break;
      }
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      got.append(buf, static_cast<size_t>(n));
    }
    std::string answer = responder_(got);
    // With MSG_NOSIGNAL a client that has already left causes an error here, not a SIGPIPE that
    // ends the test program.
    send(c, answer.data(), answer.size(), MSG_NOSIGNAL);
    shutdown(c, SHUT_WR);
    close(c);
  }
}

std::string LoopbackListener::JsonAnswer(int status, const std::string& body) {
  return "HTTP/1.1 " + std::to_string(status) + " X\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

std::string LoopbackListener::Head(const std::string& request) { return request.substr(0, request.find("\r\n\r\n")); }

std::string LoopbackListener::Body(const std::string& request) {
  auto at = request.find("\r\n\r\n");
  return at == std::string::npos ? "" : request.substr(at + 4);
}

}  // namespace hltest
