#pragma once
// A bare HTTP listener on 127.0.0.1, for tests that must see the bytes a client sends or answer
// with exact bytes of their own: each connection's request is read whole (its head and a
// Content-Length body) and handed to the responder, whose bytes go back before the connection is
// closed. Connections are taken one after another on a thread of its own, up to `connections`.
#include <cstddef>
#include <functional>
#include <limits>
#include <string>
#include <thread>

namespace hltest {

class LoopbackListener {
 public:
  // The raw request in, the raw answer out (status line, headers and body).
  using Responder = std::function<std::string(const std::string& request)>;

  explicit LoopbackListener(Responder responder, size_t connections = std::numeric_limits<size_t>::max());
  ~LoopbackListener();
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int port() const { return port_; }
  std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }

  // A whole answer: the status line, a JSON content type, the length and "Connection: close".
  static std::string JsonAnswer(int status, const std::string& body);
  // The request's head (request line and headers) and its body.
  static std::string Head(const std::string& request);
  static std::string Body(const std::string& request);

 private:
  void Serve(size_t connections);

  Responder responder_;
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
};

}  // namespace hltest
