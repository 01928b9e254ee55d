// The real binary: heartline --headless --scene DemoScene --robot FILE.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace hl::test {
namespace {

namespace fs = std::filesystem;

TEST(RobotBinary, TheGameRunsTheDemoScriptFromTheCommandLine) {
  fs::path exe = fs::path(HL_BINARY_DIR) / "heartline";
  // The binary may not have been built along with the tests, and that is no failure of the robot.
  if (!fs::exists(exe)) GTEST_SKIP() << "no " << exe;
  std::string pattern = (fs::temp_directory_path() / "hl-robot-XXXXXX").string();
  // mkdtemp replaces the X's in place, so pattern holds the real folder name afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path dir = pattern;
  // The run puts its screenshots beside the script, so a copy keeps them out of the test data.
  fs::copy_file(fs::path(HL_TEST_DATA_DIR) / "demo.robot", dir / "demo.robot");
  std::string cmd = "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy '" + exe.string() +
                    "' --headless --scene DemoScene --data-dir '" + (dir / "data").string() + "' --robot '" +
                    (dir / "demo.robot").string() + "' 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string out;
  char buf[4096];
  // Reads to the end before pclose, so the game cannot block on a full pipe.
  for (size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
  int status = pclose(p);
  EXPECT_EQ(WEXITSTATUS(status), 0) << out;
  std::istringstream in(out);
  int steps = 0, ok = 0;
  for (std::string line; std::getline(in, line);) {
    // Parsing without exceptions: a line that is not JSON gives a discarded value, and the next
    // check passes over it.
    auto j = nlohmann::json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("step")) continue;
    ++steps;
    if (j.value("ok", false)) ++ok;
  }
  EXPECT_EQ(steps, 26) << out;
  EXPECT_EQ(ok, 25) << "every step but the optional one";
  EXPECT_TRUE(fs::exists(dir / "shots" / "demo_alert.png"));
  // With an error code a failed cleanup does not throw and spoil the result.
  std::error_code ec;
  fs::remove_all(dir, ec);
}

}  // namespace
}  // namespace hl::test
