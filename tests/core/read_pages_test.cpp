// The record of read pages: what identifies a page, the file that grows by one key a page and goes
// with its account, and what happens to a file that is damaged, cut short, too large or removed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CoreTestSupport.h"
#include "SaveFileTools.h"
#include "core/ReadPages.h"

namespace hl::test {
namespace {

namespace fs = std::filesystem;

class ReadPagesTest : public CoreTest {
 protected:
  std::string Path() const { return dir + "/" + ReadPages::kFileName; }
  std::vector<std::string> Damaged() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir))
      if (e.path().filename().string().find(".damaged-") != std::string::npos) out.push_back(e.path().string());
    return out;
  }
  static uint64_t Page(int i) { return ReadPages::PageKey(10, "Mika", "Page " + std::to_string(i) + "."); }
};

TEST(ReadPageKey, APageIsItsParagraphSpeakerAndWords) {
  const uint64_t page = ReadPages::PageKey(10, "Mika", "See you tomorrow.");
  struct Case {
    const char* what;
    uint64_t key;
  };
  for (const Case& c : {Case{"another paragraph", ReadPages::PageKey(11, "Mika", "See you tomorrow.")},
                        Case{"another speaker", ReadPages::PageKey(10, "Ren", "See you tomorrow.")},
                        Case{"narration", ReadPages::PageKey(10, "", "See you tomorrow.")},
                        Case{"an edited line", ReadPages::PageKey(10, "Mika", "See you tomorrow!")},
                        Case{"words moved between speaker and text", ReadPages::PageKey(10, "MikaSee", " you tomorrow.")}})
    EXPECT_NE(c.key, page) << c.what;
  EXPECT_EQ(ReadPages::PageKey(10, "Mika", "See you tomorrow."), page);
  // The files of every earlier build hold keys made this way: a change would make every page unread.
  EXPECT_EQ(page, 0xb9007c08e3c695c7ull) << std::hex << page;
}

TEST_F(ReadPagesTest, PagesAreAppendedOneKeyEachAndReadBackByTheNextRun) {
  ReadPages pages;
  pages.Load(Path(), "P-1");
  EXPECT_EQ(pages.Count(), 0u);
  EXPECT_TRUE(pages.Flush("P-1"));
  EXPECT_FALSE(fs::exists(Path())) << "nothing read: no file";

  EXPECT_FALSE(pages.MarkRead(Page(1)));
  EXPECT_FALSE(pages.MarkRead(Page(2)));
  EXPECT_TRUE(pages.MarkRead(Page(1))) << "read before";
  ASSERT_TRUE(pages.Flush("P-1"));
  EXPECT_EQ(fs::file_size(Path()), ReadPages::kHeaderBytes + 2 * 8);
  const std::string first = ReadBytes(Path());

  EXPECT_FALSE(pages.MarkRead(Page(3)));
  ASSERT_TRUE(pages.Flush("P-1"));
  const std::string second = ReadBytes(Path());
  EXPECT_EQ(second.size(), first.size() + 8);
  EXPECT_EQ(second.substr(0, first.size()), first) << "appended, the old bytes untouched";
  EXPECT_TRUE(pages.Flush("P-1"));
  EXPECT_EQ(ReadBytes(Path()), second) << "nothing new, nothing written";

  ReadPages next;
  next.Load(Path(), "P-1");
  EXPECT_EQ(next.Count(), 3u);
  for (int i : {1, 2, 3}) EXPECT_TRUE(next.IsRead(Page(i))) << i;
  EXPECT_FALSE(next.IsRead(Page(4)));
  EXPECT_TRUE(Damaged().empty());
}

TEST_F(ReadPagesTest, ReadBeforeMeansBeforeThisReadingBegan) {
  ReadPages pages;
  pages.Load(Path(), "");
  pages.MarkRead(Page(1));
  pages.BeginReading();
  EXPECT_TRUE(pages.WasReadBefore(Page(1)));
  pages.MarkRead(Page(2));
  EXPECT_TRUE(pages.IsRead(Page(2)));
  EXPECT_FALSE(pages.WasReadBefore(Page(2))) << "first read in this reading";
  EXPECT_TRUE(pages.MarkRead(Page(1)));
  EXPECT_TRUE(pages.WasReadBefore(Page(1))) << "read again now, still read before";
  pages.BeginReading();
  EXPECT_TRUE(pages.WasReadBefore(Page(2)));
}

TEST_F(ReadPagesTest, ADamagedOrOversizedFileIsKeptAsideAndReadingStartsAfresh) {
  auto header = [](char version) {
    std::string h = "HLRP";
    h.push_back(version);
    h.append(3, '\0');
    h.append(8, '\x11');
    return h;
  };
  struct Case {
    const char* what;
    std::string bytes;
    uint64_t size;  // made this large (a sparse file) when above the bytes
  };
  const Case cases[] = {
      {"another format", "PNG\x89 not ours at all, long enough", 0},
      {"a header cut short", "HLRP\x01", 0},
      {"an unknown version", header('\x02') + std::string(8, 'k'), 0},
      {"empty", "", 0},
      {"too large to be ours", header('\x01'), ReadPages::kMaxBytes + 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& d : Damaged()) fs::remove(d);
    WriteBytes(Path(), c.bytes);
    if (c.size > c.bytes.size()) fs::resize_file(Path(), c.size);
    ReadPages pages;
    pages.Load(Path(), "P-1");
    EXPECT_EQ(pages.Count(), 0u);
    ASSERT_EQ(Damaged().size(), 1u);
    EXPECT_EQ(pages.LastDamagedPath(), Damaged()[0]);
    EXPECT_EQ(fs::file_size(Damaged()[0]), std::max<uint64_t>(c.size, c.bytes.size())) << "kept as it was";
    // Reading goes on and the next write makes a good file.
    pages.MarkRead(Page(1));
    ASSERT_TRUE(pages.Flush("P-1"));
    ReadPages next;
    next.Load(Path(), "P-1");
    EXPECT_TRUE(next.IsRead(Page(1)));
    EXPECT_TRUE(next.LastDamagedPath().empty());
  }
}

TEST_F(ReadPagesTest, AWriteCutShortLosesOnlyItsLastKeyAndLaterKeysStillLineUp) {
  ReadPages pages;
  pages.Load(Path(), "P-1");
  for (int i : {1, 2}) pages.MarkRead(Page(i));
  ASSERT_TRUE(pages.Flush("P-1"));
  {
    std::ofstream torn(Path(), std::ios::binary | std::ios::app);
    torn << "abc";  // three bytes of a key whose write was cut off
  }
  ReadPages next;
  next.Load(Path(), "P-1");
  EXPECT_EQ(next.Count(), 2u);
  EXPECT_TRUE(next.LastDamagedPath().empty());
  next.MarkRead(Page(3));
  ASSERT_TRUE(next.Flush("P-1"));
  ReadPages third;
  third.Load(Path(), "P-1");
  EXPECT_EQ(third.Count(), 3u);
  for (int i : {1, 2, 3}) EXPECT_TRUE(third.IsRead(Page(i))) << i;
}

TEST_F(ReadPagesTest, TheFileBelongsToItsAccount) {
  ReadPages pages;
  pages.Load(Path(), "P-1");
  pages.MarkRead(Page(1));
  ASSERT_TRUE(pages.Flush("P-1"));

  // Another account on this device reads none of them, and its first write replaces the file.
  ReadPages other;
  other.Load(Path(), "P-2");
  EXPECT_FALSE(other.IsRead(Page(1)));
  EXPECT_TRUE(other.LastDamagedPath().empty()) << "not damage: another account's";
  other.MarkRead(Page(2));
  ASSERT_TRUE(other.Flush("P-2"));
  ReadPages back;
  back.Load(Path(), "P-1");
  EXPECT_EQ(back.Count(), 0u);

  // The record changing hands in memory (a write for another account) starts afresh too.
  other.MarkRead(Page(3));
  ASSERT_TRUE(other.Flush("P-3"));
  EXPECT_FALSE(other.IsRead(Page(2)));
  ReadPages third;
  third.Load(Path(), "P-3");
  EXPECT_EQ(third.Count(), 0u);
  EXPECT_EQ(fs::file_size(Path()), ReadPages::kHeaderBytes);
}

TEST_F(ReadPagesTest, AFileRemovedOrCutBehindItsBackIsWrittenWhole) {
  ReadPages pages;
  pages.Load(Path(), "P-1");
  pages.MarkRead(Page(1));
  ASSERT_TRUE(pages.Flush("P-1"));
  fs::remove(Path());
  pages.MarkRead(Page(2));
  ASSERT_TRUE(pages.Flush("P-1"));
  ReadPages next;
  next.Load(Path(), "P-1");
  EXPECT_TRUE(next.IsRead(Page(1))) << "a bare append would have lost it and the header";
  EXPECT_TRUE(next.IsRead(Page(2)));
  EXPECT_TRUE(next.LastDamagedPath().empty());
}

// The game's own record: loaded at start-up beside the save file, written with the save (its
// coalescing too), and kept by a flush when only pages were read.
TEST_F(ReadPagesTest, TheGameWritesItWithTheSave) {
  AppManager::saveData.player_id = "P-9";
  ASSERT_TRUE(AppManager::DataSave());
  DestroyAppManager();
  ASSERT_NE(AppManager::Instance(), nullptr);
  EXPECT_EQ(AppManager::readPages.Path(), Path());

  AppManager::readPages.MarkRead(Page(1));
  ASSERT_TRUE(AppManager::DataSave());
  EXPECT_EQ(fs::file_size(Path()), ReadPages::kHeaderBytes + 8);

  double now = 100;
  AppManager::saveClock = [&] { return now; };
  ASSERT_TRUE(AppManager::DataSave());
  AppManager::readPages.MarkRead(Page(2));
  AppManager::DataSaveSoon();
  EXPECT_EQ(fs::file_size(Path()), ReadPages::kHeaderBytes + 8) << "held with the save";
  now += AppManager::kCoalesceSeconds;
  AppManager::FlushDataSaveIfDue();
  EXPECT_EQ(fs::file_size(Path()), ReadPages::kHeaderBytes + 16);

  // A replay saves nothing else: leaving it keeps its pages.
  AppManager::readPages.MarkRead(Page(3));
  ASSERT_FALSE(AppManager::IsDataSavePending());
  EXPECT_TRUE(AppManager::FlushDataSave());
  EXPECT_EQ(fs::file_size(Path()), ReadPages::kHeaderBytes + 24);
  AppManager::saveClock = nullptr;

  DestroyAppManager();
  ASSERT_NE(AppManager::Instance(), nullptr);
  for (int i : {1, 2, 3}) EXPECT_TRUE(AppManager::readPages.IsRead(Page(i))) << i;
}

}  // namespace
}  // namespace hl::test
