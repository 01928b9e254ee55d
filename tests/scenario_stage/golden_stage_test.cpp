// Golden traces of the stage, media and reading-mode rules through `heartline play`: a small script,
// the options it runs with, and the trace it must print. The pictures are the drawn ones of the data
// folder (--content); the timed cases print the game time (--times), one frame being 1/60 s.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/AppManager.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "support/RunCommand.h"

namespace hl::test {
namespace {

namespace fs = std::filesystem;

using PlayRun = CommandRun;
inline PlayRun Play(const std::string& args) { return RunPlay(args); }

// Ends each line with a newline, the last one too, because the result is compared with the
// program's output as one string.
std::string Lines(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) out += l + "\n";
  return out;
}

// The closing line of a run that sets no flag and makes no choice; cases with a choice spell out
// their own, because the picked number appears in it.
const std::string kEnd = R"({"event":"end","flags":{"flags":[]},"choice":{"choice":[]}})";
// The text goes into the line unescaped, so a page with quotes or backslashes would need its JSON
// escapes written by the caller.
std::string Page(const std::string& text, const std::string& name = "") {
  return R"({"event":"page","name":")" + name + R"(","text":")" + text + R"("})";
}
// `parts` is the finished inside of the JSON array, quotes and commas included, such as
// "mika_smile","mika_blush" in quotes; left empty it gives [].
std::string Chara(const std::string& object, const std::string& parts = "") {
  return R"({"event":"chara","object":")" + object + R"(","parts":[)" + parts + "]}";
}
std::string Removed(const std::string& object) { return R"({"event":"chara_remove","object":")" + object + R"("})"; }
// The same line with the game time at its end.
std::string At(const std::string& line, const char* t) { return line.substr(0, line.size() - 1) + ",\"t\":" + t + "}"; }

struct GoldenStageCase {
  const char* name;
  const char* script;
  // Appended to the command line as it stands. Without --times the trace lines carry no "t", and
  // just their order and content count.
  const char* args;
  // The complete output of the run, so an extra line fails a case as surely as a missing one.
  std::vector<std::string> trace;
};

// In the timed cases the times add up, plus a few frames. For the fade-in, the background comes at
// 0.02, its 1 s fade puts the wait at 1.03, and 0.5 s more puts the page at 1.53. In auto play
// "One." at 0.00 leaves after 3 s, so the character comes at 3.05; its 0.5 s fade brings "Two." to
// 3.55, and 3 s pages follow at 6.57 and the end at 9.60. A jump without choices still reports
// music and the clearing of a cut-in, but none of the pages, characters, voices or effects it
// passes.
const std::vector<GoldenStageCase>& Cases() {
  static const std::vector<GoldenStageCase> cases = {
      // --- characters ---
      {"another character on the layer replaces the one there",
       "@ch,mika:mika_smile,left,2\nOne.\n@ch,ren,right,2\nTwo.", "",
       {Chara("2:mika", R"("mika_smile")"), Page("One."), Removed("2:mika"), Chara("2:ren"), Page("Two."), kEnd}},
      {"the same character keeps its object and exchanges its parts",
       "@ch,mika:mika_smile,left,1\nOne.\n@ch,mika:mika_blush:mika_smile,left,1\nTwo.", "",
       {Chara("1:mika", R"("mika_smile")"), Page("One."), Chara("1:mika", R"("mika_smile","mika_blush")"), Page("Two."),
        kEnd}},
      {"a removal needs the layer the character is on",
       "@ch,mika,left,1\n@ch,delete,mika,2\nStill here.\n@ch,delete,mika,1,300\nGone.", "",
       {Chara("1:mika"), Page("Still here."), Removed("1:mika"), Page("Gone."), kEnd}},
      {"removing every character",
       "@ch,mika,left,1\n@ch,ren,right,2\n@ch,delete,ren,2,300\n@removeImage,300\nEmpty.", "",
       {Chara("1:mika"), Chara("2:ren"), Removed("2:ren"), Removed("1:mika"), Page("Empty."), kEnd}},
      {"missing pictures are reported and reading goes on",
       "@ch,nobody:nothing,left,1\n$nowhere\n@cutin,none.png\nOn.", "",
       {R"({"event":"missing","file":"nobody.png"})", R"({"event":"missing","file":"nothing.png"})",
        R"({"event":"missing","file":"nowhere.jpg"})", R"({"event":"bg","name":"nowhere"})",
        R"({"event":"cutin","layer":0,"picture":"none.png"})", R"({"event":"missing","file":"none.png"})", Page("On."),
        kEnd}},

      // --- backgrounds, cut-ins, sound ---
      {"backgrounds, cut-ins on both layers and their clearing",
       "$park\n@cutin,letter.png\n@00cutin,letter.png\nShown.\n@cutin,delete\n@00cutin,delete\nCleared.", "",
       {R"({"event":"bg","name":"park"})", R"({"event":"cutin","layer":0,"picture":"letter.png"})",
        R"({"event":"cutin","layer":1,"picture":"letter.png"})", Page("Shown."),
        R"({"event":"cutin_clear","layer":0})", R"({"event":"cutin_clear","layer":1})", Page("Cleared."), kEnd}},
      {"music, effects and voices with their files and delays",
       "@bgm,play,theme\n@se,play,door:2\n@se,wait,bell,500\n@voice,play,mika_001:3\nHello.\n@bgm,stop,2000\n@bgm,stop\nBye.",
       "",
       {R"({"event":"bgm","file":"theme.ogg"})", R"({"event":"se","file":"door.ogg","delay":0.0})",
        R"({"event":"se","file":"bell.ogg","delay":0.5})", R"({"event":"voice","file":"mika_001.ogg"})", Page("Hello."),
        R"({"event":"bgm_stop","fade":2.0})", R"({"event":"bgm_stop","fade":0.0})", Page("Bye."), kEnd}},

      // --- timings ---
      {"a fade-in holds reading for its time; the pause waits too",
       "$park,fadein,1000\n@effect,wait,500\nAfter.", "--times",
       {At(R"({"event":"bg","name":"park"})", "0.02"), At(R"({"event":"wait","seconds":0.5})", "1.03"),
        At(Page("After."), "1.53"), At(kEnd, "1.57")}},
      {"a shake does not hold reading; black holds it for its time and the next lines run behind it",
       "One.\n@effect,quake,large\n@effect,black,1000\n$park\nTwo.", "--times",
       {At(Page("One."), "0.00"), At(R"({"event":"quake","level":"large"})", "0.03"),
        At(R"({"event":"black","seconds":1.0})", "0.03"), At(R"({"event":"bg","name":"park"})", "1.05"),
        At(Page("Two."), "1.07"), At(kEnd, "1.10")}},

      // --- reading modes ---
      {"auto leaves each page 3 s once it is shown, and a character's fade comes on top",
       "One.\n@ch,mika,left,1,500\nTwo.\nThree.", "--auto --times",
       {At(Page("One."), "0.00"), At(Chara("1:mika"), "3.05"), At(Page("Two."), "3.55"), At(Page("Three."), "6.57"),
        At(kEnd, "9.60")}},
      {"skip passes pages in frames, plays no fade and passes over the effects",
       "One.\n@ch,mika,left,1,500\n@effect,quake\n@effect,black,500\n@effect,wait,2000\nTwo.\n@ch,delete,mika,1,500\nThree.",
       "--skip --times",
       {At(Page("One."), "0.00"), At(Chara("1:mika"), "0.07"), At(Page("Two."), "0.08"), At(Removed("1:mika"), "0.10"),
        At(Page("Three."), "0.10"), At(kEnd, "0.15")}},
      {"skip stops at the first choice, and tapping takes over",
       "One.\nTwo.\n@select,q\n@selectadd,A,a\n@selectadd,B,b\n@selectend\n*a\nAfter A.\n@end\n*b\nAfter B.\nLast.",
       "--skip --times --pick 2",
       {At(Page("One."), "0.00"), At(Page("Two."), "0.05"), At(R"({"event":"choices","buttons":["A","B"]})", "0.10"),
        At(R"({"event":"pick","index":2,"num":2,"message":"B"})", "0.12"), At(Page("After B."), "0.12"),
        At(Page("Last."), "0.15"),
        At(R"({"event":"end","flags":{"flags":[]},"choice":{"choice":[{"code":"q","num":2}]}})", "0.18")}},
      {"a jump in a script without choices runs to the end in one step, passing over everything on its way",
       "One.\n@ch,mika,left,1\n@se,play,bell\n@voice,play,mika_001\n@effect,quake\n@effect,black,500\n@cutin,letter.png\n"
       "@bgm,play,theme\nTwo.\n@cutin,delete\nThree.",
       "--jump",
       {Page("One."), R"({"event":"bgm","file":"theme.ogg"})", R"({"event":"cutin_clear","layer":0})", kEnd}},
      {"a jump in a script with choices is a skip to the first choice",
       "One.\nTwo.\n@select,q\n@selectadd,A,a\n@selectend\n*a\nAfter.", "--jump",
       {Page("One."), Page("Two."), R"({"event":"choices","buttons":["A"]})",
        R"({"event":"pick","index":1,"num":1,"message":"A"})", Page("After."),
        R"({"event":"end","flags":{"flags":[]},"choice":{"choice":[{"code":"q","num":1}]}})"}},
  };
  return cases;
}

// Runs the real program on scripts written to a temporary folder. The process id in the folder's
// name keeps test processes running side by side apart, and the folder is emptied before use in
// case an earlier run left one behind.
class GoldenStage : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps gtest from running the test body, so a program that was not
    // built gives this message instead of a trace mismatch.
    ASSERT_TRUE(fs::exists(std::string(HL_BINARY_DIR) + "/heartline")) << "build the heartline target first";
    dir = fs::temp_directory_path() / ("hl-golden-stage-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Returns the path in single quotes, ready to be placed in a command line. The stream is a
  // temporary that closes at the end of its statement, so the text is on disk before the program
  // is started; binary mode keeps the line ends as written.
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return "'" + (dir / name).string() + "'";
  }
  fs::path dir;
};

TEST_F(GoldenStage, EveryCasePrintsItsTrace) {
  int index = 0;
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    // A file of its own for each case, so the scripts of one run do not overwrite each other.
    std::string script = Write("case" + std::to_string(index++) + ".txt", c.script);
    PlayRun r = Play(script + " --content '" + HL_STAGE_PICTURES_DIR + "' " + c.args);
    // Non-fatal checks, so that one failing case does not hide the results of those after it;
    // SCOPED_TRACE names the case.
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, Lines(c.trace));
  }
}

// Each kind of line follows its own rule. Mika's second line replaces the first on layer 1, and
// ren's goes with the delete. The background is stored split at its commas. The same cut-in read
// twice is stored once. The "@00cutin" layer has its own field, which its delete empties. The
// music is kept as a file name, with ".ogg" added to the script's "theme".
TEST_F(GoldenStage, TheSaveRecordKeepsTheLinesThatRebuildTheStage) {
  std::string script = Write("s.txt",
                             "@ch,mika:mika_smile,left,1\n@ch,ren,right,2\n@ch,mika:mika_blush,left,1\n$park,fadein,300\n"
                             "@cutin,letter.png\n@cutin,letter.png\n@00cutin,letter.png\n@00cutin,delete\n@bgm,play,theme\n"
                             "@ch,delete,ren,2\nLast page.");
  PlayRun r = Play(script + " --content '" + HL_STAGE_PICTURES_DIR + "' --data-dir '" + (dir / "data").string() + "'");
  ASSERT_EQ(r.code, 0);
  // The save is unpacked in the order the layers lie: the file's bytes give an iv and a base64
  // text, decrypting that text with the iv gives JSON, and the JSON gives the SaveData. Each step
  // needs the output of the one before, so a failure stops the test.
  std::string bytes, iv, base64, json;
  ASSERT_TRUE(SaveFile::ReadAll((dir / "data" / "savedata.bytes").string(), bytes));
  ASSERT_TRUE(SaveFile::Decode(bytes, iv, base64));
  ASSERT_TRUE(AppManager::DecryptAesBase64(base64, iv, json));
  SaveData save;
  ASSERT_TRUE(SaveData::FromJsonText(json, save));
  const CurrentScenarioData& rec = save.currentScenarioData;
  EXPECT_EQ(rec.charaCommands, (std::vector<std::string>{"@ch,mika:mika_blush,left,1"}));
  EXPECT_EQ(rec.backgroundCommands, (std::vector<std::string>{"$park", "fadein", "300"}));
  EXPECT_EQ(rec.cutinCommands, (std::vector<std::string>{"@cutin", "letter.png"}));
  EXPECT_TRUE(rec.cutin00Commands.empty());
  EXPECT_EQ(rec.bgmName, "theme.ogg");
}

// Exit code 2 stands for a command line that is refused: two reading modes together, a content
// folder that does not exist, and an option without its value.
TEST_F(GoldenStage, ModeOptionsAreOneAtATimeAndFoldersMustExist) {
  std::string script = Write("s.txt", "hello");
  EXPECT_EQ(Play(script + " --auto --skip").code, 2);
  EXPECT_EQ(Play(script + " --content '" + (dir / "none").string() + "'").code, 2);
  EXPECT_EQ(Play(script + " --content").code, 2);
}

// The script shows "One.", "Two." and, after the choice is taken, "Three.", so the numbering runs
// from 0001 to 0003. The choice block between the last two pages must not get a picture of its
// own, which the check for 0004 guards.
TEST_F(GoldenStage, EveryPageIsPhotographedOnceItIsShown) {
  std::string script = Write("s.txt", "$park\n@ch,mika:mika_smile,left,1\nOne.\nTwo.\n@select,q\n@selectadd,A,a\n@selectend\n*a\nThree.");
  PlayRun r = Play(script + " --content '" + HL_STAGE_PICTURES_DIR + "' --screenshot-every-page '" + (dir / "shots").string() + "'");
  ASSERT_EQ(r.code, 0);
  for (const char* f : {"page-0001.png", "page-0002.png", "page-0003.png"}) EXPECT_TRUE(fs::exists(dir / "shots" / f)) << f;
  EXPECT_FALSE(fs::exists(dir / "shots" / "page-0004.png"));
}

}  // namespace
}  // namespace hl::test
