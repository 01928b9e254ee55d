/*
 * Runs the development server as a child process. Start sends its output to a log file, reads that
 * file until the server's address appears and returns the address, or an empty string on failure.
 * pid_ ties Start to Stop: it is positive while a child is still to be ended and -1 once the child
 * has been collected.
 */
#include "app/DevServer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

extern char** environ;

namespace hl {

std::string DevServer::FindExecutable() {
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (auto candidate : {self.parent_path() / "heartline-server", self.parent_path() / "server" / "heartline-server",
                           self.parent_path().parent_path() / "server" / "heartline-server"}) {
      if (std::filesystem::exists(candidate, ec)) return candidate.string();
    }
  }
  // A bare name, which posix_spawnp looks up in PATH.
  return "heartline-server";
}

std::string DevServer::Start(const std::string& dataDir, const std::string& extraArgs) {
  // A second Start would otherwise overwrite pid_ and lose the earlier child.
  Stop();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  // Its output goes to a log file beside its database: a pipe nobody reads would stall it.
  std::string logPath = dataDir + "/server.log";
  // The log file is opened in the child, where a failure looks like a missing program; a folder the
  // game cannot write must be reported as what it is.
  if (ec || access(dataDir.c_str(), W_OK) != 0) {
    int err = ec ? ec.value() : errno;
    std::fprintf(stderr, "heartline: the data folder %s cannot be written: %s\n", dataDir.c_str(),
                 std::strerror(err));
    return "";
  }
  std::string exe = FindExecutable();
  // Port 0 lets the system pick a free port, so the real address is known only from the server's
  // own output.
  std::vector<std::string> args = {exe, "--host", "127.0.0.1", "--port", "0", "--data", dataDir, "--die-with-parent"};
  std::istringstream extra(extraArgs);
  for (std::string a; extra >> a;) args.push_back(a);
  std::vector<char*> argv;
  // These pointers lead into the strings of args, which must stay unchanged until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  // Truncating matters: an address left by an earlier run would be taken for the new one.
  posix_spawn_file_actions_addopen(&fa, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, exe.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) {
    std::fprintf(stderr, "heartline: could not start the development server %s: %s\n", exe.c_str(), std::strerror(rc));
    return "";
  }
  pid_ = pid;

  // Wait (real time, at most 15 s) for its "listening on URL" line.
  const std::string prefix = "listening on ";
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  while (std::chrono::steady_clock::now() < deadline) {
    if (FILE* f = std::fopen(logPath.c_str(), "r")) {
      char buf[512];
      while (std::fgets(buf, sizeof buf, f)) {
        std::string line = buf;
        // A line without its newline may be half written; the next round reads the file again from
        // the start.
        if (line.rfind(prefix, 0) == 0 && !line.empty() && line.back() == '\n') {
          std::fclose(f);
          line.pop_back();
          return line.substr(prefix.size());
        }
      }
      std::fclose(f);
    }
    int status;
    // The child has ended and is collected here. Clearing pid_ keeps Stop from signalling a number
    // the system may reuse.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      break;
    }
    usleep(10000);
  }
  std::fprintf(stderr, "heartline: the development server did not start (see %s)\n", logPath.c_str());
  Stop();
  return "";
}

void DevServer::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Allows 50 waits of 20 ms, about one second, for an orderly exit before the child is killed and
  // collected.
  for (int i = 0; i < 50; ++i) {
    int status;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    usleep(20000);
  }
  kill(pid_, SIGKILL);
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace hl
