// The real executable, started as a player would start it.
#include <gtest/gtest.h>

#include <string>

#include "support/RunCommand.h"

namespace {

int Shell(const std::string& cmd, std::string* output = nullptr) {
  hl::test::CommandRun r = hl::test::RunCommand(cmd);
  if (output) *output = r.out;
  return r.code;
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
