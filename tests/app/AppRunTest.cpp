// The real executable, started as a player would start it.
#include <gtest/gtest.h>

#include <cstdlib>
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
  for (const char* opt : {"--server", "--data-dir", "--headless", "--frames", "--screenshot", "--robot", "--renderer", "play", "lint"})
    EXPECT_NE(out.find(opt), std::string::npos) << opt;
  EXPECT_EQ(Shell(Binary() + " --no-such-option 2>/dev/null"), 2);
  EXPECT_EQ(Shell(Binary() + " --frames 2>/dev/null"), 2);
  EXPECT_EQ(Shell(Binary() + " --renderer gpu 2>/dev/null"), 2);
}

// A data folder the game cannot write is reported as that, not as a missing server program. (Root
// writes through permission bits, so the folder here lies below a plain file.)
TEST(AppRun, ADataFolderThatCannotBeWrittenIsReportedAsSuch) {
  char dir[] = "/tmp/hl-app-run-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  std::string file = std::string(dir) + "/plain-file";
  ASSERT_EQ(Shell("touch '" + file + "'"), 0);
  std::string out;
  int code = Shell(Binary() + " --headless --frames 1 --data-dir '" + file + "/data' 2>&1", &out);
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("cannot be written"), std::string::npos) << out;
  EXPECT_EQ(out.find("No such file"), std::string::npos) << out;
  Shell("rm -rf '" + std::string(dir) + "'");
}

}  // namespace
