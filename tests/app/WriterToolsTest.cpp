// The writers' tools through the real binary: `lint` as an editor reads it (JSON, folders, exit
// codes), `play --coverage` on small scripts and on the demo story, `play --watch` rerunning on save.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/RunCommand.h"

namespace hl::test {
namespace {

namespace fs = std::filesystem;

// Runs the built program in child processes and compares its exit codes and printed lines with
// what small scripts must give. Each fixture test writes its scripts into a temporary folder of
// its own and passes their paths, in single quotes, through a shell command. The lint and coverage
// tests wait for a finished run, where 0 means nothing worse than a note, 1 means warnings or
// lines never run, and 2 a refused option or unreadable file. The watch test instead keeps one
// child alive in WatchProcess and takes its output run by run while it changes the script.
std::string Binary() { return "'" + std::string(HL_BINARY_DIR) + "/heartline'"; }

class WriterTools : public ::testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders. A leftover folder with the same name is cleared before use.
    dir = fs::temp_directory_path() / ("hl-writers-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Write(const std::string& name, const std::string& text) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // a program is given the path. An existing file is replaced.
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  fs::path dir;
};

TEST_F(WriterTools, LintJsonGivesOneObjectPerFindingWithItsFields) {
  std::string file = Write("s.txt", "*spare\n@goto,end\nlost \"quoted\"\n*end\n@nope\n");
  CommandRun r = RunCommand(Binary() + " lint --format json '" + file + "'");
  EXPECT_EQ(r.code, 1);
  std::vector<nlohmann::json> objects;
  size_t start = 0;
  // Only text closed by a newline is parsed, so an object without its line end would be missing
  // from the count below.
  for (size_t end; (end = r.out.find('\n', start)) != std::string::npos; start = end + 1)
    objects.push_back(nlohmann::json::parse(r.out.substr(start, end - start)));
  ASSERT_EQ(objects.size(), 3u) << r.out;
  struct Want {
    int line;
    const char* severity;
    const char* start;
  };
  const Want want[] = {{1, "note", "label \"*spare\""}, {3, "warning", "never reached"}, {5, "warning", "unknown command"}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(objects[i]["file"], file);
    EXPECT_EQ(objects[i]["line"], want[i].line);
    EXPECT_EQ(objects[i]["severity"], want[i].severity);
    EXPECT_TRUE(objects[i]["message"].get<std::string>().starts_with(want[i].start)) << objects[i].dump();
  }
  // An unreadable file is an object of its own too, so an editor shows it.
  r = RunCommand(Binary() + " lint --format json '" + (dir / "missing.txt").string() + "'");
  EXPECT_EQ(r.code, 2);
  // The whole output is parsed at once, which throws if anything but white space follows the one
  // object.
  EXPECT_EQ(nlohmann::json::parse(r.out)["severity"], "error");
  EXPECT_EQ(RunCommand(Binary() + " lint --format xml '" + file + "' 2>/dev/null").code, 2);
}

TEST_F(WriterTools, LintReadsAFolderInNameOrderAndNotesAloneDoNotFail) {
  // b.txt is written before a.txt, so creation order cannot pass for name order. The .md file and
  // the deeper folder hold the same bad command, and reading either would add a warning to the
  // exact output expected below.
  fs::create_directories(dir / "scripts" / "deeper");
  std::ofstream(dir / "scripts" / "b.txt") << "@nope\n";
  std::ofstream(dir / "scripts" / "a.txt") << "*spare\nhello\n";
  std::ofstream(dir / "scripts" / "notes.md") << "@nope\n";
  std::ofstream(dir / "scripts" / "deeper" / "c.txt") << "@nope\n";
  const std::string folder = (dir / "scripts").string();
  CommandRun r = RunCommand(Binary() + " lint '" + folder + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, folder + "/a.txt:1: note: label \"*spare\" is never jumped to\n" + folder +
                       "/b.txt:1: warning: unknown command \"@nope\" (the line is passed over)\n");
  fs::remove(dir / "scripts" / "b.txt");
  r = RunCommand(Binary() + " lint '" + folder + "'");
  EXPECT_EQ(r.code, 0) << "a note is worth a look, not a failure";
  EXPECT_EQ(r.out, folder + "/a.txt:1: note: label \"*spare\" is never jumped to\n");
}

TEST_F(WriterTools, CoveragePrintsTheLinesNeverRunAndASummaryPerFile) {
  std::string a = Write("a.txt",
                        "@select,q\n@selectadd,A,a\n@selectadd,B,b\n@selectend\n*a\nA\n@goto,end\n*b\nB\n*end\n"
                        "@if,f,1,equal\nonly with f\nz\n");
  std::string b = Write("b.txt", "all\nof it\n");
  CommandRun r = RunCommand(Binary() + " play --coverage '" + a + "' '" + b + "'");
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.out, a + ":12: note: never run\n" + a + ": 12 of 13 lines run in 2 reading(s)\n" + b +
                       ": 2 of 2 lines run in 1 reading(s)\ntotal: 14 of 15 lines run in 2 scripts\n");
  r = RunCommand(Binary() + " play --coverage '" + a + "' --pick 2");
  EXPECT_EQ(r.out, a + ":5: note: never run\n" + a + ":6: note: never run\n" + a + ":7: note: never run\n" + a +
                       ":12: note: never run\n" + a + ": 9 of 13 lines run in 1 reading(s)\n");
  std::string flags = Write("flags.json", R"({"flags":[{"key":"f","value":"1"}]})");
  r = RunCommand(Binary() + " play --coverage '" + a + "' --flags '" + flags + "'");
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.out, a + ": 13 of 13 lines run in 2 reading(s)\n");
  // Read as a story: the flag the first script sets opens the line of the second.
  std::string setter = Write("0-set.txt", "@select,q\n@selectadd,Yes,y\n@selectadd,No,n\n@selectend\n*y\n@set,f,1\n*n\nz\n");
  // "Yes" sets f and falls through to *n, while "No" jumps straight there, so the first script
  // ends in two flag states. Each state meets the two choices of the second script: 2 x 2 = 4
  // readings.
  r = RunCommand(Binary() + " play --coverage --chain '" + setter + "' '" + a + "'");
  EXPECT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(r.out, setter + ": 8 of 8 lines run in 2 reading(s)\n" + a + ": 13 of 13 lines run in 4 reading(s)\n" +
                       "total: 21 of 21 lines run in 2 scripts\n");
  EXPECT_EQ(RunCommand(Binary() + " play --coverage 2>/dev/null").code, 2);
  EXPECT_EQ(RunCommand(Binary() + " play --coverage '" + a + "' --max-runs 0 2>/dev/null").code, 2);
  EXPECT_EQ(RunCommand(Binary() + " play --coverage '" + (dir / "none.txt").string() + "' 2>/dev/null").code, 2);
}

// The demo story the development server ships, read as one story: what no reading reaches is
// printed for the record (only a second reading of the story reaches it).
TEST_F(WriterTools, CoverageOfTheDemoStory) {
  const std::string scripts = (fs::path(HL_SOURCE_DIR) / "server/content/scripts").string();
  CommandRun r = RunCommand(Binary() + " play --coverage --chain '" + scripts + "'");
  // Exit code 1 is let through, since lines left unrun are allowed here; 2 would mean that the
  // story was not read at all.
  ASSERT_NE(r.code, 2) << r.out;
  std::printf("%s", r.out.c_str());
  EXPECT_NE(r.out.find("total: "), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("untried"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("passed"), std::string::npos) << r.out;
}

// --- watch ---

// The watcher as a child process whose output the test reads with a bounded wait.
struct WatchProcess {
  pid_t pid = -1;
  int out = -1;
  // Bytes read from the child but not yet handed out; they carry over from one ReadUntil call to
  // the next.
  std::string buffer;

  // If the pipe or the fork fails, pid stays or becomes -1, which the test checks before it reads.
  explicit WatchProcess(const std::vector<std::string>& args) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::dup2(fds[1], 1);
      int null = ::open("/dev/null", O_WRONLY);
      ::dup2(null, 2);
      ::close(fds[0]);
      ::setenv("SDL_VIDEODRIVER", "dummy", 1);
      ::setenv("SDL_RENDER_DRIVER", "software", 1);
      ::setenv("SDL_AUDIODRIVER", "dummy", 1);
      std::string binary = std::string(HL_BINARY_DIR) + "/heartline";
      // No shell is involved, so the path goes unquoted. The pointers refer to binary and args,
      // which both live until execv replaces the process.
      std::vector<char*> argv{binary.data()};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(binary.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(fds[1]);
    // The parent has closed its copy of the write end; otherwise the child's exit would not show
    // as end of file, and a read would wait for the full timeout.
    out = fds[0];
  }
  ~WatchProcess() {
    // The test for a positive pid matters: kill with -1 would signal every process the user may
    // signal. waitpid then collects the child, so no zombie is left.
    if (pid > 0) {
      ::kill(pid, SIGTERM);
      ::waitpid(pid, nullptr, 0);
    }
    if (out >= 0) ::close(out);
  }

  // Reads until `marker` has come, or the wait runs out; answers what came before and with it.
  std::string ReadUntil(const std::string& marker, int timeoutMs = 20000) {
    // One deadline covers the whole call; output that keeps coming does not extend it.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      // The buffer is searched before polling, so a marker that arrived with an earlier chunk is
      // found at once, and one split over two chunks is found when joined.
      if (size_t at = buffer.find(marker); at != std::string::npos) {
        size_t end = buffer.find('\n', at);
        // Hands out everything to the end of the marker's line and keeps the rest: from "a\nM\nb"
        // with marker M, "a\nM\n" is returned and "b" stays.
        end = end == std::string::npos ? buffer.size() : end + 1;
        std::string got = buffer.substr(0, end);
        buffer.erase(0, end);
        return got;
      }
      int left = static_cast<int>(
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count());
      // This text quotes the marker itself, so a caller must check for something other than the
      // marker to notice a timeout.
      if (left <= 0) return "(no " + marker + " in time) " + buffer;
      pollfd p{out, POLLIN, 0};
      // A timeout or an interrupted poll goes round again, and the deadline check above decides
      // whether to stop.
      if (::poll(&p, 1, left) <= 0) continue;
      char chunk[4096];
      ssize_t n = ::read(out, chunk, sizeof chunk);
      if (n <= 0) return "(the watcher ended) " + buffer;
      buffer.append(chunk, static_cast<size_t>(n));
    }
  }
};

TEST_F(WriterTools, WatchPlaysAgainEachTimeTheScriptIsSaved) {
  std::string script = Write("w.txt", "first version\n");
  WatchProcess watch({"play", "--watch", script, "--max-seconds", "60"});
  ASSERT_GT(watch.pid, 0);
  // The marker stops before the exit code; ReadUntil adds the rest of that line, so the code can
  // be checked below.
  std::string run1 = watch.ReadUntil(R"("event":"watch_done","run":1)");
  EXPECT_NE(run1.find(R"({"event":"watch","run":1)"), std::string::npos) << run1;
  EXPECT_NE(run1.find("first version"), std::string::npos) << run1;
  EXPECT_NE(run1.find(R"({"event":"watch_done","run":1,"code":0})"), std::string::npos) << run1;

  // Saved by renaming a new file over it, as many editors do.
  Write("w.tmp", "second version, longer\n@select,q\n@selectadd,Go,go\n@selectend\n*go\nchosen\n");
  // The rename puts a different file under the watched name, so a watch tied to the old file
  // itself would miss this save.
  fs::rename(dir / "w.tmp", dir / "w.txt");
  std::string run2 = watch.ReadUntil(R"("event":"watch_done","run":2)");
  EXPECT_NE(run2.find("second version"), std::string::npos) << run2;
  // This text lies behind a choice, so it appears only if the rerun gets past the choice without a
  // player.
  EXPECT_NE(run2.find("chosen"), std::string::npos) << run2;
  // Run 1's output has already been taken from the buffer, so the old text here would mean that
  // the old script was played again.
  EXPECT_EQ(run2.find("first version"), std::string::npos) << run2;

  // Saved in place, shorter.
  Write("w.txt", "third\n");
  std::string run3 = watch.ReadUntil(R"("event":"watch_done","run":3)");
  EXPECT_NE(run3.find("third"), std::string::npos) << run3;
}

}  // namespace
}  // namespace hl::test
