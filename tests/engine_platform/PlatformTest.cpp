// Platform: the data and content folders, device facts, the URL opener and life events.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/Platform.h"

namespace fs = std::filesystem;
using hl::Platform;

namespace {

// Platform keeps its settings in static state shared by all tests in the process, so the fixture
// saves or resets what these tests change and gives each one a scratch folder.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hl_platform_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Copied before the test body can replace the roots. The test of the default roots checks this
    // copy, so it also relies on earlier tests having restored them.
    savedRoots_ = Platform::ContentRoots();
  }
  void TearDown() override {
    Platform::SetContentRoots(savedRoots_);
    Platform::SetPersistentDataPath("");
    Platform::SetUrlOpeningEnabled(false);
    fs::remove_all(dir_);
  }
  // Creates missing parent folders first. The stream is a temporary, so the file is flushed and
  // closed when the call returns.
  void Write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }
  fs::path dir_;
  std::vector<std::string> savedRoots_;
};

// Sets an environment variable for one scope and puts the earlier state back on leaving it, also
// when an assertion ends the test early.
struct EnvGuard {
  std::string name, old;
  // Tells a variable that was unset from one that was set but empty; the destructor removes the
  // first and restores the second.
  bool had;
  EnvGuard(const char* n, const std::string& value) : name(n) {
    const char* v = std::getenv(n);
    had = v != nullptr;
    // Copied before setenv runs, because that call may invalidate the pointer from getenv.
    if (had) old = v;
    setenv(n, value.c_str(), 1);
  }
  ~EnvGuard() {
    if (had)
      setenv(name.c_str(), old.c_str(), 1);
    else
      unsetenv(name.c_str());
  }
};

int Mode(const fs::path& p) {
  // Zeroed first, so a path that cannot be read gives mode 0 and fails a comparison with 0700.
  struct stat st {};
  stat(p.c_str(), &st);
  // The mask drops the file type and keeps the permission bits for owner, group and others.
  return st.st_mode & 0777;
}

TEST_F(PlatformTest, DataFolderFollowsXdgAndIsCreatedPrivate) {
  struct Case {
    const char* name;
    std::string xdg;
    fs::path expected;
  } cases[] = {
      {"xdg set", (dir_ / "xdg").string(), dir_ / "xdg" / "heartline"},
      {"xdg relative is ignored", "relative/data", dir_ / "home" / ".local" / "share" / "heartline"},
      {"xdg empty", "", dir_ / "home" / ".local" / "share" / "heartline"},
  };
  // Lives through all the cases, while the XDG guard below is renewed in each round. HOME points
  // into the scratch folder, so the user's real data folder is not touched.
  EnvGuard home("HOME", (dir_ / "home").string());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EnvGuard xdg("XDG_DATA_HOME", c.xdg);
    Platform::SetPersistentDataPath("");
    EXPECT_EQ(Platform::PersistentDataPath(), c.expected.string());
    EXPECT_TRUE(fs::is_directory(c.expected));
    EXPECT_EQ(Mode(c.expected), 0700);
  }
  // The ignored relative path must not have been created under the working directory either.
  EXPECT_FALSE(fs::exists("relative"));
}

TEST_F(PlatformTest, DataFolderGivenOnTheCommandLineIsCreatedWithItsParents) {
  fs::path d = dir_ / "a" / "b" / "data";
  Platform::SetPersistentDataPath(d.string());
  EXPECT_EQ(Platform::PersistentDataPath(), d.string());
  EXPECT_TRUE(fs::is_directory(d));
}

TEST_F(PlatformTest, ContentRootsDefaultToTheSourceAssetsAndTheGeneratedContent) {
  // The order counts as well, since lookup goes through the roots from first to last.
  EXPECT_EQ(savedRoots_, (std::vector<std::string>{HL_ASSETS_DIR, HL_GENERATED_DIR}));
}

TEST_F(PlatformTest, ContentIsLookedUpRootByRoot) {
  fs::path a = dir_ / "a", b = dir_ / "b";
  Write(a / "Prefab/Both.json", "from a");
  Write(b / "Prefab/Both.json", "from b");
  Write(b / "Prefab/OnlyB.json", "only b");
  // Lies in the parent of both roots, so the "../" paths below name a file that really exists; not
  // finding it shows that leaving a root is refused.
  Write(dir_ / "outside.json", "outside");
  Write(a / "Text/Table", "bare a");
  Write(b / "Text/Table.json", "json b");
  Write(b / "Text/Plain", "plain b");
  Platform::SetContentRoots({a.string(), b.string()});

  struct Case {
    std::string rel;
    std::string expected;
  } files[] = {
      {"Prefab/Both.json", (a / "Prefab/Both.json").string()},
      {"Prefab/OnlyB.json", (b / "Prefab/OnlyB.json").string()},
      {"Prefab/None.json", ""},
      {"Prefab", ""},  // a folder is not a file
      {"../outside.json", ""},
      {"Prefab/../../outside.json", ""},
      {(dir_ / "outside.json").string(), ""},
  };
  for (const auto& c : files) EXPECT_EQ(Platform::ContentFile(c.rel), c.expected) << c.rel;

  // Text names are given without an extension: "Text/Plain" matches as it stands, "Prefab/OnlyB"
  // through its .json file. For "Text/Table" the bare file in a beats the .json in b, so both
  // spellings are tried in one root before the next.
  struct Text {
    const char* name;
    bool found;
    std::string text;
  } texts[] = {
      {"Text/Table", true, "bare a"},  // the first root wins, whichever spelling it has
      {"Text/Plain", true, "plain b"},
      {"Prefab/OnlyB", true, "only b"},
      {"Text/None", false, ""},
      {"../outside", false, ""},
  };
  for (const auto& t : texts) {
    // A marker value shows that a failed lookup leaves the caller's string as it was.
    std::string out = "untouched";
    EXPECT_EQ(Platform::ReadTextAsset(t.name, out), t.found) << t.name;
    EXPECT_EQ(out, t.found ? t.text : "untouched") << t.name;
  }
}

TEST_F(PlatformTest, ReadFileKeepsEveryByte) {
  // The length is given because the text holds a zero byte, where a plain C string would end. The
  // line break and the 0xff byte would reveal any text conversion.
  std::string bytes("a\0b\r\n\xff", 6);
  Write(dir_ / "bin", bytes);
  std::string out;
  ASSERT_TRUE(Platform::ReadFile((dir_ / "bin").string(), out));
  EXPECT_EQ(out, bytes);
  EXPECT_FALSE(Platform::ReadFile((dir_ / "none").string(), out));
}

TEST_F(PlatformTest, DeviceFacts) {
  EXPECT_FALSE(Platform::DeviceModel().empty());
  Platform::SetScreenSize({1280, 720});
  EXPECT_EQ(Platform::SafeArea(), (hl::Rect{0, 0, 1280, 720})) << "the safe area defaults to the screen";
  Platform::SetScreenSize({1920, 1080});
  EXPECT_EQ(Platform::SafeArea(), (hl::Rect{0, 0, 1920, 1080}));
  Platform::SetSafeArea({0, 40, 1920, 1000});
  // Once a safe area has been set, a new screen size no longer replaces it.
  Platform::SetScreenSize({1280, 720});
  EXPECT_EQ(Platform::SafeArea(), (hl::Rect{0, 40, 1920, 1000}));
  Platform::SetScreenSize({1920, 1080});
  EXPECT_EQ(Platform::InternetReachability(), hl::Reachability::ViaLocalArea);
  Platform::SetInternetReachability(hl::Reachability::NotReachable);
  EXPECT_EQ(Platform::InternetReachability(), hl::Reachability::NotReachable);
  // TearDown does not reset this static value, so the test puts it back itself.
  Platform::SetInternetReachability(hl::Reachability::ViaLocalArea);
}

// A stand-in opener on PATH writes its arguments to a pipe inherited from the test; the pipe reaches
// end-of-file once every opener started has exited.
TEST_F(PlatformTest, OpenerGetsTheUrlAsOneArgumentWithoutAShell) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  fs::path bin = dir_ / "bin";
  // Each argument is printed in its own brackets, so a URL split at a space would show up as
  // several pairs. The script writes to the pipe by number, which works because the child inherits
  // the descriptor.
  Write(bin / "xdg-open", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]\\n' \"$a\"; done >&" + std::to_string(fds[1]) + "\n");
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  // The scratch folder comes first, so this script is found ahead of an installed xdg-open; the
  // old path stays for whatever the script needs.
  EnvGuard path("PATH", bin.string() + ":" + std::getenv("PATH"));

  // A shell would run the $(touch ...) part and cut the line at & and ;. The file it would create
  // is looked for at the end.
  const std::string hostile = "https://example.invalid/a?b=1&c=$(touch " + (dir_ / "pwned").string() + ");x='y' z";
  // The list is shared by the process and may already hold entries, so the later checks count from
  // here.
  size_t before = Platform::OpenedUrls().size();
  Platform::OpenURL("https://recorded.only/");  // opening disabled: recorded, not run
  Platform::SetUrlOpeningEnabled(true);
  Platform::OpenURL("file:///etc/passwd");  // not a web or mail link: recorded, not run
  Platform::OpenURL(hostile);
  Platform::OpenURL("mailto:support@example.invalid?subject=Hi%20there");
  // The test's own write end has to go, or the read loop below would never see end-of-file.
  close(fds[1]);

  std::string got;
  char buf[512];
  for (;;) {
    pollfd p{fds[0], POLLIN, 0};
    // A stuck opener becomes a failure after ten seconds without data instead of a hang.
    ASSERT_GT(poll(&p, 1, 10000), 0) << "the opener did not finish";
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    got.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  // The two openers run as separate processes, so either may write first.
  EXPECT_TRUE(got == "[" + hostile + "]\n[mailto:support@example.invalid?subject=Hi%20there]\n" ||
              got == "[mailto:support@example.invalid?subject=Hi%20there]\n[" + hostile + "]\n")
      << got;
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
  const auto& urls = Platform::OpenedUrls();
  // All four calls are recorded, though just two of them started an opener.
  ASSERT_EQ(urls.size(), before + 4);
  EXPECT_EQ(urls[before], "https://recorded.only/");
  EXPECT_EQ(urls[before + 1], "file:///etc/passwd");
  EXPECT_EQ(urls[before + 2], hostile);
}

TEST_F(PlatformTest, LifeEventsReachEveryHandler) {
  std::vector<std::string> seen;
  Platform::OnPause().push_back([&](bool p) {
    seen.push_back(p ? "pause" : "resume");
    // A handler that registers another while the event is raised.
    Platform::OnPause().push_back([&](bool) { seen.push_back("late"); });
  });
  Platform::OnFocus().push_back([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
  Platform::OnQuit().push_back([&] { seen.push_back("quit"); });
  Platform::RaisePause(true);
  Platform::RaiseFocus(false);
  Platform::RaisePause(false);
  EXPECT_FALSE(Platform::IsQuitting());
  Platform::RaiseQuit();
  EXPECT_TRUE(Platform::IsQuitting());
  // The first pause adds a "late" handler that does not run in that same round. The second runs it
  // once after "resume" and adds another, which is not called. A raise thus reaches the handlers
  // present when it began.
  EXPECT_EQ(seen, (std::vector<std::string>{"pause", "blur", "resume", "late", "quit"}));
  // These handlers hold a reference to seen, so they must be gone before it leaves scope.
  Platform::OnPause().clear();
  Platform::OnFocus().clear();
  Platform::OnQuit().clear();

  // Raising the quit event is separate from asking to quit: IsQuitting is already true, yet no
  // request is recorded. Quit notes the request and the exit code and returns to the caller.
  EXPECT_FALSE(Platform::QuitRequested());
  Platform::Quit(3);
  EXPECT_TRUE(Platform::QuitRequested());
  EXPECT_EQ(Platform::ExitCode(), 3);
}

}  // namespace
