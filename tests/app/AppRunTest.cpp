// The real executable, started as a player would start it.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

namespace {

int Shell(const std::string& cmd, std::string* output = nullptr) {
  std::string full = "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy " + cmd;
  FILE* p = popen(full.c_str(), "r");
  if (!p) return -1;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int status = pclose(p);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Binary() { return std::string(HL_BINARY_DIR) + "/heartline"; }

TEST(AppRun, HelpListsTheOptionsAndBadOptionsAreRefused) {
  std::string out;
  EXPECT_EQ(Shell(Binary() + " --help", &out), 0);
  for (const char* opt : {"--server", "--data-dir", "--headless", "--frames", "--screenshot", "--robot", "play", "lint"})
    EXPECT_NE(out.find(opt), std::string::npos) << opt;
  EXPECT_EQ(Shell(Binary() + " --no-such-option 2>/dev/null"), 2);
  EXPECT_EQ(Shell(Binary() + " --frames 2>/dev/null"), 2);
}

}  // namespace
