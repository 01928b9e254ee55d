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

// Gives each test its own scratch folder and removes it afterwards. The process id and the test's
// name are both in the path, so test processes running side by side can't write into each other's
// scripts or saves.
class PlayCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(std::string(HL_BINARY_DIR) + "/heartline")) << "build the heartline target first";
    dir = fs::temp_directory_path() / ("hl-play-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A killed run skips TearDown, and process ids come round again. Clearing first keeps old
    // files from passing as this run's, since create_directories accepts a folder that already
    // exists.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Returns the path in single quotes, ready to be joined into a command line, so a name with
  // spaces stays one argument. Binary mode keeps line ends and byte-order marks exactly as given.
  // The temporary stream closes at the end of its statement, so the text is on disk before the
  // command starts.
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
    // An empty string, not a null pointer, means the case doesn't use the option: the test looks
    // at the first character, so these fields must always point to text.
    if (*c.picks) args += std::string(" --pick ") + c.picks;
    if (*c.flags) args += " --flags " + Write("flags" + tag + ".json", c.flags);
    if (*c.choices) args += " --choices " + Write("choices" + tag + ".json", c.choices);
    RunResult r = RunPlay(args + " --max-seconds 120");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, Joined(c.trace));
  }
}

TEST_F(PlayCommand, KeepsTheSaveRecordInTheDataFolder) {
  // Pick 2 takes B and jumps to "*b", which leaves three backlog entries: the page "hello", the
  // choice and the page "bye". The script has nine lines and "bye" is the last, hence the read
  // line count of 9.
  std::string script = Write("s.txt", "#[名前置換]\nhello\n@set,a,1\n@select,q\n@selectadd,A,a\n@selectadd,B,b\n@selectend\n*b\nbye");
  RunResult r = RunPlay(script + " --pick 2 --firstname Hana --data-dir '" + (dir / "data").string() + "'");
  ASSERT_EQ(r.code, 0);
  std::string bytes, iv, base64, json;
  // The save is unpacked in layers: file bytes, then iv and base64 text, then JSON, then the
  // record. Each step feeds the next, so a failure has to end the test there.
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
  // Picks count from 1, so 0 is refused just like text that isn't a number.
  EXPECT_EQ(RunPlay(script + " --pick 0").code, 2);
  EXPECT_EQ(RunPlay(script + " --max-seconds -1").code, 2);
  // This file and the next hold well-formed JSON of the wrong shape, so the refusal comes from
  // checking the content, not from a parse error.
  EXPECT_EQ(RunPlay(script + " --flags " + Write("bad.json", "[1,2]")).code, 2);
  EXPECT_EQ(RunPlay(script + " --choices " + Write("bad2.json", "{\"code\":\"q\"}")).code, 2);
  EXPECT_EQ(RunPlay(script + " --unknown").code, 2);
  EXPECT_EQ(RunPlay(script + " " + script).code, 2);

  // The pause of 30000 ms outlasts the 10 s limit, so the run ends with code 3 inside it. What was
  // printed up to then must still come out, and "never" must not.
  RunResult slow = RunPlay(Write("slow.txt", "first\n@effect,wait,30000\nnever") + " --max-seconds 10");
  EXPECT_EQ(slow.code, 3);
  EXPECT_EQ(slow.out, Page("", "first") + "\n" + R"({"event":"wait","seconds":30.0})" + "\n");
}

TEST_F(PlayCommand, AByteOrderMarkIsNotPartOfTheScript) {
  // If the mark stayed in the text, the first line would no longer begin with "@" and couldn't be
  // read as a command.
  RunResult r = RunPlay(Write("bom.txt", "\xEF\xBB\xBF@set,a,1\nhello"));
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, Joined({Page("", "hello"), End(Flag("a", "1"))}));
}

// Two runs of the real game on one data folder: the first reads three pages and leaves; the second
// skips. Read only, it stops at the page where the first left off reading (the fourth); by default it
// passes every page.
TEST_F(PlayCommand, ASecondRunSkipsReadPagesOnlyAndStopsWhereTheFirstLeftOff) {
  std::string script = Write("s.txt", "One.\nTwo.\nThree.\nFour.\nFive.\n");
  struct Case {
    const char* what;
    const char* secondRun;
    std::vector<std::string> pagesBeforeStop;  // empty: no stop
  };
  const Case cases[] = {
      {"the default", " --skip", {}},
      {"read only", " --skip --skip-read-only", {"One.", "Two.", "Three.", "Four."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The case's name doubles as its data folder, so the pages read in one case don't count as
    // read in the other.
    const std::string data = " --data-dir '" + (dir / c.what).string() + "'";
    RunResult first = RunPlay(script + data + " --leave-after 3");
    ASSERT_EQ(first.code, 0) << first.out;
    // Leaving early prints no end entry, only the three pages.
    EXPECT_EQ(first.out, Joined({Page("", "One."), Page("", "Two."), Page("", "Three.")}));
    // Each read page adds 8 bytes after the header, so three pages add 24.
    EXPECT_EQ(fs::file_size(dir / c.what / ReadPages::kFileName), ReadPages::kHeaderBytes + 3 * 8);

    RunResult second = RunPlay(script + data + c.secondRun);
    ASSERT_EQ(second.code, 0) << second.out;
    std::vector<std::string> pages;
    size_t stop = second.out.find(R"({"event":"skip_stop","reason":"unread"})");
    // Both sides are booleans: a stop may be missing exactly when the case lists no pages before
    // one.
    EXPECT_EQ(stop == std::string::npos, c.pagesBeforeStop.empty()) << second.out;
    for (const char* page : {"One.", "Two.", "Three.", "Four.", "Five."}) {
      size_t at = second.out.find(Page("", page));
      ASSERT_NE(at, std::string::npos) << page << " is read either way";
      // Only pages printed ahead of the stop event are gathered. In the read-only case "Four." is
      // shown and then the skip stops, so it counts, while "Five." comes after.
      if (stop != std::string::npos && at < stop) pages.push_back(page);
    }
    EXPECT_EQ(pages, c.pagesBeforeStop);
  }
}

}  // namespace
}  // namespace hl::test
