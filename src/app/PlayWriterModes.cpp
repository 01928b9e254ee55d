/*
 * Implements two ways to read scripts repeatedly. Coverage gathers settings and a file list, lets
 * CoverScript read each script in this process, and reports the lines that were not reached; with
 * --chain, the flags one script ends with become the next one's start. Watch polls the script's
 * size and modification time and, after a change has settled, starts this same executable again as
 * a child for an ordinary play run. The two share the argument helpers but no state.
 */
#include "app/PlayWriterModes.h"

#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandInput.h"
#include "core/JsonFields.h"
#include "scenario/ScriptCoverage.h"

namespace hl {

namespace {

namespace fs = std::filesystem;

int Fail(const std::string& message) {
  std::fprintf(stderr, "heartline play: %s\n", message.c_str());
  return 2;
}

bool HasArgument(int argc, char** argv, const char* wanted) {
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == wanted) return true;
  return false;
}

// The limit of 9 digits keeps std::stol from overflowing, and allowing digits only refuses signs
// and spaces. `out` is written even when the number is out of range, so callers use it only after
// true.
bool ParseCount(const std::string& text, long low, long high, long& out) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
  out = std::stol(text);
  return out >= low && out <= high;
}

}  // namespace

bool IsCoverageRun(int argc, char** argv) { return HasArgument(argc, argv, "--coverage"); }
bool IsWatchRun(int argc, char** argv) { return HasArgument(argc, argv, "--watch"); }

// --- coverage ---

constexpr size_t kMaxChainedFlagSets = 64;

int RunPlayCoverage(int argc, char** argv) {
  CoverageSettings settings;
  std::vector<std::string> targets;
  bool chain = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Unlike a plain lookahead, this refuses an empty value too, so the parsers below have at
    // least one character to work on.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc || std::string(argv[i + 1]).empty()) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    // Just the mode's marker: it takes no value, and scripts are the bare arguments wherever they
    // stand.
    if (a == "--coverage") continue;
    if (a == "--chain") {
      chain = true;
      continue;
    }
    if (a == "--pick") {
      std::vector<int> picks;
      if (!value(v) || !ParsePickList(v, picks)) return Fail("--pick wants 1-based numbers separated by commas");
      // The option may be repeated; each one adds a separate list of picks to read with.
      settings.pickLists.push_back(std::move(picks));
    } else if (a == "--max-runs") {
      long n = 0;
      if (!value(v) || !ParseCount(v, 1, 100000, n)) return Fail("--max-runs wants a number from 1 to 100000");
      settings.maxRuns = static_cast<int>(n);
    } else if (a == "--max-seconds") {
      char* end = nullptr;
      if (!value(v)) return Fail("--max-seconds needs a value");
      settings.maxSeconds = std::strtod(v.c_str(), &end);
      // The value is not empty, so `*end` being 0 means the whole text was a number. NaN fails the
      // first comparison and infinity the last.
      if (*end != 0 || !(settings.maxSeconds > 0) || settings.maxSeconds > 1e6)
        return Fail("--max-seconds wants a positive number of seconds: " + v);
    } else if (a == "--flags") {
      std::string text;
      if (!value(v) || !ReadText(v, text)) return Fail("cannot read the flags file");
      Json j = ParseJson(text);
      if (!j.is_object() || !j.contains("flags") || !j["flags"].is_array())
        return Fail(v + " is not a flag list ({\"flags\":[...]})");
      FlagsList list;
      FromJson(j, list);
      settings.flags = std::move(list.flags);
    } else if (a == "--choices") {
      std::string text;
      if (!value(v) || !ReadText(v, text)) return Fail("cannot read the choices file");
      Json j = ParseJson(text);
      if (!j.is_array()) return Fail(v + " is not a list of choice blocks ([{\"code\":...},...])");
      for (const auto& e : j) {
        ScenarioChoicesData block;
        if (jsonfield::ReadValue(e, block)) settings.choicesDatas.push_back(std::move(block));
      }
    } else if (a.starts_with("-") && a.size() > 1) {
      // Options of a normal run, such as --skip, are refused here so that they are not silently
      // ignored.
      return Fail("--coverage takes --chain, --pick, --flags, --choices, --max-runs and --max-seconds, not " + a);
    } else {
      targets.push_back(a);
    }
  }
  if (targets.empty()) return Fail("--coverage: which scripts? (files or folders of *.txt)");

  std::vector<std::string> files;
  for (const std::string& t : targets) {
    std::error_code ec;
    if (!fs::is_directory(t, ec)) {
      // A path that does not exist lands here too and is reported when it is read.
      files.push_back(t);
      continue;
    }
    std::vector<std::string> inside;
    for (const auto& entry : fs::directory_iterator(t, ec)) {
      std::error_code fileError;
      if (entry.path().extension() == ".txt" && entry.is_regular_file(fileError)) inside.push_back(entry.path().string());
    }
    // Names are sorted within their folder, while the targets keep the order given. With --chain
    // this order decides which script's flags reach which.
    std::sort(inside.begin(), inside.end());
    files.insert(files.end(), inside.begin(), inside.end());
  }

  int code = 0;
  int allLines = 0, allRun = 0;
  for (const std::string& file : files) {
    std::string text;
    if (!ReadText(file, text)) {
      std::fprintf(stderr, "%s: error: cannot read the file\n", file.c_str());
      // The remaining files are still read. Under --chain the next one starts with the flag sets
      // of the last script that could be read.
      code = 2;
      continue;
    }
    ScriptCoverage c = CoverScript(text, settings);
    if (chain) {
      // The next script starts with the flags of every way this one can end, as the next story of
      // a chapter would (a few dozen at most: beyond that, the first ones).
      settings.startFlagSets = c.endFlagSets;
      // Limits the growth along a chain: of 100 possible endings, the first 64 are carried on.
      if (settings.startFlagSets.size() > kMaxChainedFlagSets) settings.startFlagSets.resize(kMaxChainedFlagSets);
    }
    for (int line : c.neverRun) std::printf("%s:%d: note: never run\n", file.c_str(), line);
    std::printf("%s: %d of %d lines run in %d reading(s)", file.c_str(), c.LinesRun(), c.linesThatCanRun, c.runs);
    if (c.runLimitReached) std::printf(", more combinations of picks left untried (--max-runs)");
    if (c.outOfTime) std::printf(", %d reading(s) passed %g s of game time before the end", c.outOfTime, settings.maxSeconds);
    std::printf("\n");
    allLines += c.linesThatCanRun;
    allRun += c.LinesRun();
    // A reading that ran out of time counts like an unreached line. A 2 from an unreadable file is
    // kept.
    if (code == 0 && (!c.neverRun.empty() || c.outOfTime)) code = 1;
  }
  if (files.size() > 1) std::printf("total: %d of %d lines run in %zu scripts\n", allRun, allLines, files.size());
  std::fflush(stdout);
  return code;
}

// --- watch ---

namespace {

// The default value stands for a missing file. Size and time are compared together, so a change in
// either one counts as a new version.
struct FileStamp {
  bool exists = false;
  long long size = 0;
  long long mtimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};

FileStamp Stamp(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return {};
  // Seconds and nanoseconds become one number: 2 s and 5 ns give 2000000005. Two saves within the
  // same second can so be told apart.
  return {true, static_cast<long long>(st.st_size),
          static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

void PrintWatchLine(nlohmann::ordered_json j) {
  std::printf("%s\n", j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace).c_str());
  // Flushed at once so that a program reading through a pipe sees the frame line before the
  // child's output.
  std::fflush(stdout);
}

// Runs `heartline play` with the other arguments in a child process, so every reading starts from a
// fresh game; answers its exit code.
int PlayOnce(const std::vector<std::string>& args) {
  // The child writes to the same stdout, so anything still buffered here has to go out first to
  // keep the order.
  std::fflush(stdout);
  pid_t pid = ::fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    // A watcher stopped mid-reading takes its reading with it.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    std::vector<char*> childArgv;
    // Takes the place of argv[0], the program name; the first entry of `args` is "play", the
    // sub-command.
    std::string self = "heartline";
    childArgv.push_back(self.data());
    for (const std::string& a : args) childArgv.push_back(const_cast<char*>(a.c_str()));
    childArgv.push_back(nullptr);
    ::execv("/proc/self/exe", childArgv.data());
    // Reached only when execv fails. _Exit leaves without running the exit handlers or flushing
    // the buffers copied from the parent; the parent then reports code 127.
    std::_Exit(127);
  }
  int status = 0;
  // A signal can interrupt the wait, so EINTR means try again; other errors give up.
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return -1;
  // A child ended by a signal has no exit code of its own and is reported as -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

// Returns only for bad arguments. Once watching begins, the loop goes on until the process is
// stopped.
int RunPlayWatch(int argc, char** argv) {
  std::vector<std::string> args{"play"};
  std::string script;
  // The options that take a value, so the script is told apart from an option's value.
  const std::vector<std::string> valued{"--flags", "--choices", "--pick", "--firstname", "--lastname", "--nickname",
                                        "--data-dir", "--max-seconds", "--content", "--screenshot-every-page"};
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--watch") continue;
    if (a == "--coverage") return Fail("--watch and --coverage are one mode each: choose one");
    // Passed on without checking: the child parses the options itself, so a mistake shows up as
    // code 2 in "watch_done".
    args.push_back(a);
    if (std::find(valued.begin(), valued.end(), a) != valued.end()) {
      // The value is consumed together with its option, so in `--flags a.json story.txt` the
      // script is story.txt.
      if (i + 1 < argc) args.push_back(argv[++i]);
      continue;
    }
    if (!a.starts_with("-") && script.empty()) script = a;
  }
  if (script.empty()) return Fail("--watch: which script? (see play --help)");
  // The poll interval is wall-clock time: watching waits on the writer, not on a game.
  constexpr useconds_t kPollMicros = 100000;
  FileStamp last{};
  bool first = true;
  int runs = 0;
  for (;;) {
    FileStamp now = Stamp(script);
    // The first reading starts even if the file is missing, and the child reports that. Later a
    // missing file only means waiting, as when an editor replaces it while saving.
    if (first || (now.exists && !(now == last))) {
      // A file being saved may still be growing: wait until it stays the same for one poll.
      if (!first) {
        ::usleep(kPollMicros);
        FileStamp settled = Stamp(script);
        // Starts over with `last` unchanged. A file seen at 100 bytes and then at 140 is looked at
        // again, and is played once two stamps in a row agree.
        if (!(settled == now)) continue;
      }
      first = false;
      // Remembers the stamp taken before the reading, so a save made while the child is playing is
      // noticed on the next pass.
      last = now;
      ++runs;
      PrintWatchLine({{"event", "watch"}, {"run", runs}, {"file", script}});
      int code = PlayOnce(args);
      PrintWatchLine({{"event", "watch_done"}, {"run", runs}, {"code", code}});
      continue;
    }
    ::usleep(kPollMicros);
  }
}

}  // namespace hl
