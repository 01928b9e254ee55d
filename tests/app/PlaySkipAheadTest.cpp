// The writers' fast path of `play --skip`: many pages a frame, the same trace as at skip's own pace
// (which a run that takes a picture of every page keeps), for scripts with stage pictures, missing
// pictures, timed pauses, music, flags and a choice that stops the skip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/RunCommand.h"

namespace hl::test {
namespace {

namespace fs = std::filesystem;

std::string LongStory(int pages) {
  std::string s;
  for (int i = 0; i < pages; ++i) {
    if (i % 7 == 0) s += "$park\n";
    if (i % 5 == 0) s += "@ch,mika:smile,left,1\n";
    if (i % 11 == 0) s += "@effect,wait,200\n";
    if (i % 13 == 0) s += "@bgm,play,theme\n";
    if (i % 3 == 0) s += "@set,seen,1\n";
    s += (i % 2 ? "#Mika\n" : "#\n");
    s += "Page " + std::to_string(i) + ", [名前置換].\n";
  }
  return s;
}

TEST(PlaySkipAhead, GivesTheTraceOfSkipsOwnPace) {
  const fs::path dir = fs::temp_directory_path() / ("hl-play-skip-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "shots");
  const std::string cases[] = {
      LongStory(60),
      LongStory(30) + "@select,q\n@selectadd,Left,left\n@selectadd,Right,right\n@selectend\n*left\nWent left.\n" +
          LongStory(10) + "@end\n*right\nWent right.\n",
      "One.\n@effect,wait,500\nTwo.\n$missing_bg\nThree.\n@ch,ghost,center,1\nFour.\n",
  };
  int n = 0;
  for (const std::string& script : cases) {
    SCOPED_TRACE("case " + std::to_string(n));
    const std::string file = (dir / ("s" + std::to_string(n++) + ".txt")).string();
    std::ofstream(file, std::ios::binary) << script;
    CommandRun fast = RunPlay("'" + file + "' --skip --firstname Hana");
    CommandRun paced = RunPlay("'" + file + "' --skip --firstname Hana --screenshot-every-page '" + (dir / "shots").string() + "'");
    EXPECT_EQ(fast.code, 0);
    EXPECT_EQ(paced.code, 0);
    EXPECT_NE(fast.out.find("\"event\":\"end\""), std::string::npos);
    EXPECT_EQ(fast.out, paced.out);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hl::test
