#pragma once
// Starts the bundled development server on a free port of 127.0.0.1 and stops it at the end.
#include <string>
#include <sys/types.h>

namespace hl {

class DevServer {
 public:
  ~DevServer() { Stop(); }
  // Starts `heartline-server` (beside this executable, else on PATH) with its database in `dataDir`.
  // Answers its base URL ("http://127.0.0.1:PORT/"), or "" with a message when it did not start.
  std::string Start(const std::string& dataDir, const std::string& extraArgs = "");
  void Stop();
  pid_t Pid() const { return pid_; }

  // Where the server executable is: beside the running executable, or the name on PATH.
  static std::string FindExecutable();

 private:
  pid_t pid_ = -1;
};

}  // namespace hl
