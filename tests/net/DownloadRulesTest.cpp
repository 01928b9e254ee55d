// Which content names are safe, how content URLs are formed, and which files the download screens
// fetch and delete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/DownloadRules.h"
#include "net/ResourceName.h"

namespace hl {
namespace {

// Each segment is judged as it stands, with nothing decoded first: "%2e%2e" passes, while "a..b"
// fails although it would climb no directory. UTF-8 bytes above 0x7f pass, but control characters,
// 0x7f among them, do not. The length limit falls between the rows of 255 and 256 bytes.
TEST(ResourceName, OnlyOnePlainSegmentIsSafe) {
  struct Case {
    std::string segment;
    bool safe;
  };
  // The row with the NUL gives its length, 7, because a string built from the bare literal would
  // stop at the NUL and become "a", a safe name.
  const std::vector<Case> cases = {
      {"bg_home.jpg", true},
      {"still 01.png", true},           // escaped in the URL, harmless on disk
      {".hidden", true},
      {"ファイル.png", true},
      {"%2e%2e", true},                 // stays literal: escaped again in the URL
      {std::string(255, 'a'), true},
      {"", false},
      {".", false},
      {"..", false},
      {"../evil.png", false},
      {"a/b.png", false},
      {"/etc/passwd", false},
      {"a\\b.png", false},
      {"..\\evil.png", false},
      {"a..b", false},                  // refused rather than reasoned about
      {std::string("a\0b.png", 7), false},
      {"a\nb", false},
      {"tab\t", false},
      {"del\x7f", false},
      {std::string(256, 'a'), false},
  };
  for (const auto& c : cases) EXPECT_EQ(ResourceName::IsSafeSegment(c.segment), c.safe) << '"' << c.segment << '"';
}

// An unescaped "?" or "#" would end the path, and the server would be asked for "a b". The slashes
// that join base, group and name stay as they are.
TEST(ResourceName, ContentUrlEscapesEverySegment) {
  ResourceData r{.name = "a b?#.png", .type = "home"};
  EXPECT_EQ(ResourceName::ContentUrl("http://h:1/content", r), "http://h:1/content/home/a%20b%3F%23.png");
  r = {.name = "x.png", .type = "story_01"};
  EXPECT_EQ(ResourceName::ContentUrl("http://h/c", r), "http://h/c/story_01/x.png");
}

// Takes the version before the size, the other way round from ResourceData, so that most rows can
// leave the size out. Passing false for downloaded makes a built-in file.
ResourceData File(std::string name, std::string type, int64_t version, bool downloaded = true, int32_t size = 10) {
  return ResourceData{std::move(name), std::move(type), size, version, downloaded};
}

// Keeps order and duplicates, so the comparisons below check the order of a selection as well as
// its members.
std::vector<std::string> Names(const std::vector<ResourceData>& files) {
  std::vector<std::string> out;
  for (auto& f : files) out.push_back(f.name);
  return out;
}

// Versions decide: same.png (5 against 5) and newer_here.png (7 here, 5 listed) stay, while
// older.png (4 against 5) and the built-in builtin.png (1 against 9) are fetched. The second
// new.png is dropped despite its higher version, 6.
TEST(DownloadRules, SelectsMissingAndOutdatedFilesOfTheWantedGroups) {
  const std::vector<ResourceData> list = {
      File("new.png", "home", 5),        File("same.png", "home", 5),     File("older.png", "home", 5),
      File("newer_here.png", "home", 5), File("builtin.png", "home", 9),  File("album.png", "album", 1),
      File("../evil.png", "home", 1),    File("ok.png", "../home", 1),    File("new.png", "home", 6),
      File("story.png", "story_01", 2),
  };
  const std::vector<ResourceData> present = {
      File("same.png", "home", 5), File("older.png", "home", 4), File("newer_here.png", "home", 7),
      File("builtin.png", "home", 1, false),
  };
  struct Case {
    const char* what;
    std::string type;
    std::vector<std::string> downloadedTypes;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"one group; a hostile entry is skipped and the rest goes on; a name only once", "home", {},
       {"new.png", "older.png", "builtin.png"}},
      {"one group, whatever was downloaded before", "album", {"home"}, {"album.png"}},
      {"no group: every group downloaded before", "", {"home", "story_01"},
       {"new.png", "older.png", "builtin.png", "story.png"}},
      {"no group and nothing downloaded before: nothing", "", {}, {}},
      {"a group the list does not have", "shop", {"home"}, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Names(DownloadRules::SelectDownloads(list, c.type, present, c.downloadedTypes)), c.expected) << c.what;
}

// Only a record marked as downloaded can be stale, so builtin_gone.png stays. The group plays no
// part: other_group.png goes although the list has no album entry.
TEST(DownloadRules, StaleFilesAreDownloadedOnesTheListNoLongerNames) {
  const std::vector<ResourceData> list = {File("kept.png", "home", 1)};
  const std::vector<ResourceData> present = {File("kept.png", "home", 1), File("gone.png", "home", 1),
                                             File("builtin_gone.png", "home", 1, false),
                                             File("other_group.png", "album", 1)};
  EXPECT_EQ(Names(DownloadRules::SelectStale(list, present)),
            (std::vector<std::string>{"gone.png", "other_group.png"}));
  EXPECT_TRUE(DownloadRules::SelectStale(list, {}).empty());
}

// No present files are passed in, so a version already on the device cannot hold a file back.
TEST(DownloadRules, ReDownloadTakesEveryFileOfTheDownloadedGroups) {
  const std::vector<ResourceData> list = {File("a.png", "home", 1), File("b.png", "album", 1),
                                          File("..", "home", 1), File("a.png", "home", 2),
                                          File("c.png", "story_01", 1)};
  EXPECT_EQ(Names(DownloadRules::SelectGroups(list, {"home", "story_01"})),
            (std::vector<std::string>{"a.png", "c.png"}));
}

// A megabyte is 1048576 bytes: 1572864 gives 1.50, and 5000 is about 0.005, shown as 0.00.
TEST(DownloadRules, SizeAndPercentTexts) {
  EXPECT_EQ(DownloadRules::FormatMegabytes(1572864), "1.50");
  EXPECT_EQ(DownloadRules::FormatMegabytes(0), "0.00");
  EXPECT_EQ(DownloadRules::FormatMegabytes(1048576.0 * 1024), "1024.00");
  EXPECT_EQ(DownloadRules::FormatMegabytes(5000), "0.00");
  EXPECT_EQ(DownloadRules::FormatPercent(0.4567f), "45.67%");
  EXPECT_EQ(DownloadRules::FormatPercent(0), "0.00%");
  EXPECT_EQ(DownloadRules::FormatPercent(1), "100.00%");
  // 1000000000 + 2000000000 is above the 32-bit maximum of 2147483647, though each size fits its
  // own field.
  EXPECT_EQ(DownloadRules::TotalBytes({File("a", "t", 1, true, 1000000000), File("b", "t", 1, true, 2000000000)}),
            3e9)
      << "the sum does not overflow 32 bits";
}

}  // namespace
}  // namespace hl
