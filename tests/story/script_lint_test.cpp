// The script checks: each rule fires on the line that breaks it and stays quiet on good forms.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenario/ScriptLint.h"

namespace hl {
namespace {

// Checks the script linter first as a function and then as the command a writer runs. The first
// test walks a table of small faulty scripts, each naming the line and part of the text that its
// finding must have. The second feeds one long script with correct forms and expects silence, so a
// rule that is made stricter by mistake shows up there. The last runs the built program on real
// files and checks its output and exit codes.
struct LintCase {
  const char* name;
  std::string script;
  int line;           // 0: no finding at all
  const char* needle;  // part of the finding's text
};

std::string Findings(const std::vector<ScriptFinding>& findings) {
  std::string all;
  for (const auto& f : findings) all += FormatFinding("s", f) + "\n";
  return all;
}

TEST(ScriptLint, EachRuleFindsItsFaultOnItsLine) {
  // Lines count from one. Most scripts break a single rule, and the text to look for is kept
  // short, so that the rest of a message can be reworded without touching the table.
  const std::vector<LintCase> cases = {
      {"unknown word", "a\n@chara,mika\n", 2, "unknown command \"@chara\""},
      {"case matters", "@Bgm,play,x\n", 1, "unknown command"},
      {"bgm without file", "@bgm,play\n", 1, "missing field"},
      {"bgm alone", "@bgm\n", 1, "missing field"},
      {"ch delete without layer", "@ch,delete,mika\n", 1, "missing field"},
      {"set without value", "@set,a\n", 1, "missing field"},
      {"selectadd without label", "@select,q\n@selectadd,Yes\n@selectend\n", 2, "missing field"},
      {"goto with empty label", "@goto,\n", 1, "empty LABEL"},
      {"layer not a number", "@ch,mika,left,two\n", 1, "LAYER \"two\""},
      {"fade not a number", "@ch,mika,left,1,fast\n", 1, "FADE_MS \"fast\""},
      {"wait not a number", "@effect,wait,1.5s\n", 1, "MS \"1.5s\""},
      {"bgm fade not a number", "@bgm,stop,soon\n", 1, "FADE_MS \"soon\""},
      {"offset not DX:DY", "@ch,mika,left,1,500,40,1\n", 1, "offset \"40\""},
      {"offset without ease", "@removeImage,500,0:40\n", 1, "without EASE"},
      {"ease not a number", "@ch,mika,left,1,500,0:40,out\n", 1, "EASE \"out\""},
      {"novel mode not a number", "@novel_mode=one\n", 1, "novel_mode=one"},
      {"background row not a number", "$park,fadein:zoom,500:big,0:2000\n", 1, "\"big\" of zoom"},
      {"missing label", "@goto,later\n*late\n", 1, "no label line \"*later\""},
      {"selectadd to a missing label", "@select,q\n@selectadd,Go,away\n@selectend\n", 2, "\"*away\""},
      {"duplicate label", "*a\nx\n*a\n", 3, "first on line 1"},
      {"select without end", "@select,q\n@selectadd,A,a\n*a\n", 1, "no @selectend"},
      {"select before select", "@select,q\n@select,r\n@selectend\n", 1, "before the next @select"},
      {"selectadd outside a block", "@select,q\n@selectend\n@selectadd,A,a\n*a\n", 3, "outside a choice block"},
      {"selectend without select", "@selectend\n", 1, "without an open choice block"},
      {"other block without end", "%select,q,A\n*%cm,1\n", 1, "no \"%cm,0\""},
      {"other block without branch label", "%select,q,A,B\n%cm,0\nx\n*%cm,1\n", 1, "\"*%cm,2\""},
      {"branch label before the block", "*%cm,1\n%select,q,A\n%cm,0\n", 2, "jumps back"},
      {"incomplete test", "@if,a,1\n@goto,b\n*b\n", 1, "groups of A,B,OP"},
      {"unknown operator", "@if,a,1,eq\n", 1, "unknown operator \"eq\""},
      {"comma in a message", "@text,Well, hello\n", 1, "cannot hold a comma"},
      {"command after a space", " @bgm,play,theme\n", 1, "shown as message text"},
      {"cut-in without extension", "@cutin,flash\n", 1, "has no extension"},
      {"extension the game adds", "@ch,mika.png\n", 1, "ends in .png"},
      {"source lines counted through comments, blanks and CR LF", ":c\r\n\r\n\t\r\n@nope\r\n", 4, "\"@nope\""},
      {"CR alone ends a line", "a\rb\r@nope\r", 3, "\"@nope\""},
  };
  for (const LintCase& c : cases) {
    std::vector<ScriptFinding> findings = LintScript(c.script);
    bool found = false;
    // The line and the text have to match in the same finding. Other findings are allowed beside
    // it, since a small script may break more than one rule.
    for (const auto& f : findings) found = found || (f.line == c.line && f.text.find(c.needle) != std::string::npos);
    EXPECT_TRUE(found) << c.name << "\n" << Findings(findings);
  }
}

TEST(ScriptLint, EveryFormOfTheLanguageWrittenRightPasses) {
  // The lines are joined into one script, so the labels, jumps and blocks also have to agree with
  // each other. A new form of the language should be added here as well as to the faulty cases.
  // The start/ labels have no label line in the script and must still pass, and so must a comment
  // that follows a byte-order mark.
  const std::string script =
      "\xEF\xBB\xBF: a byte-order mark and a comment\n"
      "$park\n"
      "$room,fadein:zoom:blur:grayscale,500:150:3:1,0:2000:500\n"
      "@ch,mika:smile:blush,left,2,500,0:-40,1\n"
      "@ch,ren,100:50,1\n"
      "@ch,ren,center\n"
      "@ch,delete,ren,1,300,40:0,-1\n"
      "@removeImage\n"
      "@removeImage,500,0:40,1\n"
      "@cutin,flash.png\n@cutin,delete\n@00cutin,star.png\n@00cutin,delete\n"
      "@effect,wait,1500\n@effect,quake\n@effect,quake,large\n@effect,black,1000\n"
      "@bgm,play,theme\n@bgm,stop\n@bgm,stop,2000\n"
      "@se,play,door:2\n@se,wait,bell,500\n@voice,play,mika_001\n"
      "@text,A page of its own.\n@text,delete\n@text,delete,800\n"
      "@novel_mode=1\n@novel_mode=0\n"
      "#[名前置換]\nHello, [名字置換]! A comma in a message line is fine.[r]Second line.[p]\n#delete\n"
      "#名前 starts this message.\n"
      "@set,love,0\n@set,love,love+1\n@set,love,delete\n"
      "@if,love,1,over_or_equal,met,true,equal\n@goto,warm\n@elseif,love,0,equal\n@goto,cold\n@else\n@goto,cold\n"
      "@endif\n"
      "*warm\n*cold\n"
      "@if,met,true,equal\n"
      "@select,q1\n@if,love,2,over\n@selectadd,Stay,stay\n@else\n@selectadd,Leave,start/route_b\n"
      "@selectadd,Wait,stay\n@selectend\n"
      "*stay\n"
      "%select,q2,Yes,No\n*%cm,1\nYes.\n*,cm,\n*%cm,2\nNo.\n*,cm,\n%cm,0\nskipped line\n"
      "@goto,start/route_a\n@end\n";
  std::vector<ScriptFinding> findings = LintScript(script);
  // The findings are printed on failure, as the script is too long to tell from a count which line
  // was refused.
  EXPECT_TRUE(findings.empty()) << Findings(findings);
  // An empty script has no line to complain about and must not be treated as an error.
  EXPECT_TRUE(LintScript("").empty());
}

// The command itself, as a writer runs it, over the scripts the development server serves.
int RunLint(const std::string& args, std::string& out) {
  // The arguments go through the shell as they are, so several paths can be given with spaces
  // between them. Standard error is merged into the output, which lets the tests check messages on
  // either stream.
  std::string cmd = std::string(HL_BINARY_DIR) + "/heartline lint " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // pclose gives a wait status and not the exit code itself, so it has to be unpacked. A program
  // ended by a signal has no exit code and yields -1, which none of the tests expect.
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LintCommand, ServedScriptsPassAndFindingsAreReportedPerFileWithExitOne) {
  namespace fs = std::filesystem;
  std::string served;
  // The folder is listed at run time, so a script added to the server is checked without a change
  // here.
  for (const auto& e : fs::directory_iterator(fs::path(HL_SOURCE_DIR) / "server/content/scripts"))
    if (e.path().extension() == ".txt") served += " " + e.path().string();
  // Without this check an empty folder would run the command with no files, which ends in exit
  // code 2 and would hide the real cause.
  ASSERT_FALSE(served.empty());
  std::string out;
  EXPECT_EQ(RunLint(served, out), 0) << out;
  EXPECT_EQ(out, "");

  // The process id keeps test runs that go on at the same time from sharing the file.
  fs::path bad = fs::temp_directory_path() / ("hl-lint-" + std::to_string(::getpid()) + ".txt");
  // The stream is a temporary that is closed at the end of this statement, so the text is on disk
  // before the command reads it.
  std::ofstream(bad) << "x\n@goto,nowhere\n";
  // RunLint appends to the string, so it has to be emptied before each further run.
  out.clear();
  EXPECT_EQ(RunLint(served + " " + bad.string(), out), 1);
  EXPECT_EQ(out, bad.string() + ":2: warning: jump to \"nowhere\": there is no label line \"*nowhere\"\n");
  fs::remove(bad);

  out.clear();
  // Exit code 2 means that the check could not be done, here for a file that does not exist and
  // below for a call without files. It stays apart from 1, which means findings.
  EXPECT_EQ(RunLint((fs::temp_directory_path() / "hl-no-such-script.txt").string(), out), 2);
  out.clear();
  EXPECT_EQ(RunLint("", out), 2);
}

}  // namespace
}  // namespace hl
