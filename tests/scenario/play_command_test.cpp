// `heartline play` end to end: the real binary, the real "ScenarioScene", taps and picks through the
// input path. Every golden case must print the same trace as the in-process run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "GoldenCases.h"
#include "ScenarioTestSupport.h"
#include "core/AppManager.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "support/RunCommand.h"

namespace hl::test {
namespace {

namespace fs = std::filesystem;

using RunResult = CommandRun;

class PlayCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(std::string(HL_BINARY_DIR) + "/heartline")) << "build the heartline target first";
    dir = fs::temp_directory_path() / ("hl-play-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return "'" + (dir / name).string() + "'";
  }
  fs::path dir;
};

TEST_F(PlayCommand, EveryGoldenCasePrintsItsTrace) {
  int index = 0;
  for (const auto& c : GoldenCases()) {
    SCOPED_TRACE(c.name);
    std::string tag = std::to_string(index++);
    std::string args = Write("script" + tag + ".txt", c.script) + " --firstname Hana --lastname Sato --nickname Hanachan";
    if (*c.picks) args += std::string(" --pick ") + c.picks;
    if (*c.flags) args += " --flags " + Write("flags" + tag + ".json", c.flags);
    if (*c.choices) args += " --choices " + Write("choices" + tag + ".json", c.choices);
    RunResult r = RunPlay(args + " --max-seconds 120");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, Joined(c.trace));
  }
}

TEST_F(PlayCommand, KeepsTheSaveRecordInTheDataFolder) {
  std::string script = Write("s.txt", "#[名前置換]\nhello\n@set,a,1\n@select,q\n@selectadd,A,a\n@selectadd,B,b\n@selectend\n*b\nbye");
  RunResult r = RunPlay(script + " --pick 2 --firstname Hana --data-dir '" + (dir / "data").string() + "'");
  ASSERT_EQ(r.code, 0);
  std::string bytes, iv, base64, json;
  ASSERT_TRUE(SaveFile::ReadAll((dir / "data" / "savedata.bytes").string(), bytes));
  ASSERT_TRUE(SaveFile::Decode(bytes, iv, base64));
  ASSERT_TRUE(AppManager::DecryptAesBase64(base64, iv, json));
  SaveData save;
  ASSERT_TRUE(SaveData::FromJsonText(json, save));
  const auto& rec = save.currentScenarioData;
  ASSERT_EQ(rec.choiceDatas.size(), 1u);
  EXPECT_EQ(rec.choiceDatas[0].code, "q");
  EXPECT_EQ(rec.choiceDatas[0].num, 2);
  ASSERT_EQ(rec.flagDatas.size(), 1u);
  ASSERT_EQ(rec.backlogDatas.size(), 3u);
  EXPECT_EQ(rec.backlogDatas[0].name, "[名前置換]");  // stored with its token
  EXPECT_TRUE(rec.backlogDatas[1].isSelect);
  EXPECT_EQ(rec.readLineCnt, 9);  // after "bye"
}

TEST_F(PlayCommand, ExitCodesForBadInputAndTimeOut) {
  std::string script = Write("s.txt", "hello");
  EXPECT_EQ(RunPlay("").code, 2);
  EXPECT_EQ(RunPlay("'" + (dir / "missing.txt").string() + "'").code, 2);
  EXPECT_EQ(RunPlay(script + " --pick 1,x").code, 2);
  EXPECT_EQ(RunPlay(script + " --pick 0").code, 2);
  EXPECT_EQ(RunPlay(script + " --max-seconds -1").code, 2);
  EXPECT_EQ(RunPlay(script + " --flags " + Write("bad.json", "[1,2]")).code, 2);
  EXPECT_EQ(RunPlay(script + " --choices " + Write("bad2.json", "{\"code\":\"q\"}")).code, 2);
  EXPECT_EQ(RunPlay(script + " --unknown").code, 2);
  EXPECT_EQ(RunPlay(script + " " + script).code, 2);

  RunResult slow = RunPlay(Write("slow.txt", "first\n@effect,wait,30000\nnever") + " --max-seconds 10");
  EXPECT_EQ(slow.code, 3);
  EXPECT_EQ(slow.out, Page("", "first") + "\n" + R"({"event":"wait","seconds":30.0})" + "\n");
}

TEST_F(PlayCommand, AByteOrderMarkIsNotPartOfTheScript) {
  RunResult r = RunPlay(Write("bom.txt", "\xEF\xBB\xBF@set,a,1\nhello"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Joined({Page("", "hello"), End(Flag("a", "1"))}));
}

}  // namespace
}  // namespace hl::test
