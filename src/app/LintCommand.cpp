// `heartline lint SCRIPT...`: the script checks of ScriptLint.h, one line per finding.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/Commands.h"
#include "scenario/ScriptLint.h"

namespace hl {

namespace {

const char* kLintUsage =
    "usage: heartline lint SCRIPT...\n"
    "Checks scenario scripts and prints one line per finding: FILE:LINE: warning: TEXT\n"
    "(unknown commands, missing fields, numbers that do not parse or are too large for a time,\n"
    "jumps to missing labels, duplicate labels, choice blocks without their end or their branch\n"
    "labels, blocks with more choices than fit without scrolling, a zoom without a value, loops\n"
    "with no stop, and a text window shown again with a page from before a background change).\n"
    "\n"
    "exit codes: 0 no finding, 1 findings, 2 bad arguments or a file that cannot be read\n";

int RunLintCommand(int argc, char** argv) {
  if (argc < 2) {
    std::fputs(kLintUsage, stderr);
    return 2;
  }
  int code = 0;
  for (int i = 1; i < argc; ++i) {
    std::string file = argv[i];
    if (file == "--help" || file == "-h") {
      std::fputs(kLintUsage, stdout);
      return 0;
    }
    std::error_code ec;
    std::ifstream in(file, std::ios::binary);
    if (!std::filesystem::is_regular_file(file, ec) || !in) {
      std::fprintf(stderr, "%s: error: cannot read the file\n", file.c_str());
      code = 2;
      continue;
    }
    std::ostringstream text;
    text << in.rdbuf();
    for (const ScriptFinding& finding : LintScript(text.str())) {
      std::printf("%s\n", FormatFinding(file, finding).c_str());
      if (code == 0) code = 1;
    }
  }
  std::fflush(stdout);
  return code;
}

const CommandRegistrar kLint("lint", RunLintCommand);

}  // namespace

}  // namespace hl
