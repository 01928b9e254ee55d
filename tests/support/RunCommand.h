#pragma once
// Runs a shell command line of a test (the real binaries, headless) and collects its standard output.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace hl::test {

struct CommandRun {
  int code = -1;  // the exit code, -1 when the command did not exit normally
  std::string out;
};

inline CommandRun RunCommand(const std::string& command) {
  std::string full = "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy " + command;
  CommandRun r;
  FILE* p = popen(full.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) r.out.append(buf, n);
  int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

// `heartline play ARGS`, its diagnostics dropped.
inline CommandRun RunPlay(const std::string& args) {
  return RunCommand("'" + std::string(HL_BINARY_DIR) + "/heartline' play " + args + " 2>/dev/null");
}

}  // namespace hl::test
