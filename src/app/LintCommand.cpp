// `heartline lint SCRIPT|FOLDER...`: the script checks of ScriptLint.h, one line per finding.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandInput.h"
#include "app/Commands.h"
#include "scenario/ScriptLint.h"

namespace hl {

namespace {

namespace fs = std::filesystem;

// The registrar at the end of the file hands RunLintCommand over under the name "lint". The usage
// text goes to stdout with code 0 when asked for, and to stderr with code 2 when no target was
// given.
const char* kLintUsage =
    "usage: heartline lint [--format text|json] SCRIPT|FOLDER...\n"
    "Checks scenario scripts and prints one line per finding: FILE:LINE: warning: TEXT\n"
    "(unknown commands, missing fields, numbers that do not parse or are too large for a time,\n"
    "jumps to missing labels, duplicate labels, choice blocks without their end or their branch\n"
    "labels, blocks with more choices than fit without scrolling, a zoom without a value, loops\n"
    "with no stop, a text window shown again with a page from before a background change, lines\n"
    "after a jump that nothing reaches) or FILE:LINE: note: TEXT (labels nothing jumps to).\n"
    "A FOLDER stands for its *.txt scripts, in name order (sub-folders are not read).\n"
    "\n"
    "  --format json       one JSON object a line: {\"file\":..,\"line\":..,\"severity\":..,\"message\":..}\n"
    "\n"
    "exit codes: 0 no warning (notes allowed), 1 warnings, 2 bad arguments or a file that cannot be read\n";

// The *.txt files directly in `dir`, sorted by name.
std::vector<std::string> ScriptsIn(const std::string& dir, std::error_code& ec) {
  std::vector<std::string> files;
  // A folder that cannot be opened gives an empty loop and sets `ec`, which the caller checks
  // before it uses the list.
  for (const auto& entry : fs::directory_iterator(dir, ec)) {
    // A separate error code, so trouble with one entry does not look like a failure of the whole
    // folder.
    std::error_code fileError;
    if (entry.path().extension() == ".txt" && entry.is_regular_file(fileError)) files.push_back(entry.path().string());
  }
  // Directory iteration has no defined order; sorting keeps the output the same from run to run.
  std::sort(files.begin(), files.end());
  return files;
}

void ReportFailure(bool json, const std::string& file, const std::string& message) {
  if (json) {
    nlohmann::ordered_json j{{"file", file}, {"line", 0}, {"severity", "error"}, {"message", message}};
    std::printf("%s\n", j.dump().c_str());
  } else {
    std::fprintf(stderr, "%s: error: %s\n", file.c_str(), message.c_str());
  }
}

int RunLintCommand(int argc, char** argv) {
  bool json = false;
  std::vector<std::string> targets;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--help" || a == "-h") {
      std::fputs(kLintUsage, stdout);
      return 0;
    }
    if (a == "--format" || a.starts_with("--format=")) {
      // `--format json` takes the next argument, `--format=json` the part after its first 9
      // characters. A missing value becomes "" and is refused below.
      std::string value = a == "--format" ? (i + 1 < argc ? argv[++i] : "") : a.substr(9);
      if (value != "text" && value != "json") {
        std::fprintf(stderr, "heartline lint: --format wants text or json\n");
        return 2;
      }
      json = value == "json";
      continue;
    }
    if (a.starts_with("--")) {
      std::fprintf(stderr, "heartline lint: unknown option %s (see lint --help)\n", a.c_str());
      return 2;
    }
    targets.push_back(a);
  }
  if (targets.empty()) {
    std::fputs(kLintUsage, stderr);
    return 2;
  }
  int code = 0;
  // Shared by single files and folder contents. An unreadable file sets the code to 2 and the run
  // goes on with the next one.
  auto lintFile = [&](const std::string& file) {
    std::string text;
    if (!ReadText(file, text)) {
      ReportFailure(json, file, "cannot read the file");
      code = 2;
      return;
    }
    for (const ScriptFinding& finding : LintScript(text)) {
      if (json) {
        nlohmann::ordered_json j{{"file", file},
                                 {"line", finding.line},
                                 {"severity", SeverityName(finding.severity)},
                                 {"message", finding.text}};
        // Bytes that are not valid UTF-8 are replaced in the output; the default handler would
        // throw on them.
        std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
      } else {
        std::printf("%s\n", FormatFinding(file, finding).c_str());
      }
      // Raised only from 0: after an unreadable file (2), a later warning must not lower the code
      // to 1. Notes leave it alone.
      if (finding.severity == FindingSeverity::Warning && code == 0) code = 1;
    }
  };
  for (const std::string& target : targets) {
    std::error_code ec;
    // A path that does not exist is no directory either, so lintFile reports it.
    if (!fs::is_directory(target, ec)) {
      lintFile(target);
      continue;
    }
    std::vector<std::string> files = ScriptsIn(target, ec);
    if (ec) {
      ReportFailure(json, target, "cannot read the folder");
      code = 2;
      continue;
    }
    // An empty folder is mentioned on stderr but does not change the exit code.
    if (files.empty()) std::fprintf(stderr, "heartline lint: %s has no *.txt scripts\n", target.c_str());
    for (const std::string& file : files) lintFile(file);
  }
  std::fflush(stdout);
  return code;
}

const CommandRegistrar kLint("lint", RunLintCommand);

}  // namespace

}  // namespace hl
