// Merging the built-in resource table into the save record's list of present files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "CoreTestSupport.h"

namespace hl::test {
namespace {

// Writes a built-in resource table as JSON into a scratch content folder, runs
// AppManager::InitLocalResource over a save record set up in memory, and compares the resulting
// downloadDatas both in memory and as reloaded from the save file. The fixture points Platform's
// content roots at that folder for one test and puts the earlier roots back afterwards. Lists are
// compared as compact JSON text, so element order counts as well as content.
class LocalResourceTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // The content roots outlive the fixture, so without this copy later tests would look in this
    // test's folder.
    savedRoots = Platform::ContentRoots();
    contentDir = dir + "/content";
    std::filesystem::create_directories(contentDir);
    Platform::SetContentRoots({contentDir});
  }
  void TearDown() override {
    Platform::SetContentRoots(savedRoots);
    CoreTest::TearDown();
  }
  void WriteBuiltIn(const std::vector<ResourceData>& list) {
    ResourceDataSet set{"", list};
    std::ofstream(contentDir + "/LocalResource.json") << DumpCompact(ToJson(set));
  }

  std::vector<std::string> savedRoots;
  std::string contentDir;
};

// Saved and built-in entries differ in type, size and is_download too, so at equal versions the
// compared text still shows which side won: size 10 is the saved one, 20 the built-in.
ResourceData Saved(const char* name, int64_t version) { return {name, "home", 10, version, true}; }
ResourceData BuiltIn(const char* name, int64_t version) { return {name, "", 20, version, false}; }

TEST_F(LocalResourceTest, BuiltInEntriesReplaceSavedOnesOnlyWhenNewer) {
  struct Case {
    const char* name;
    std::vector<ResourceData> saved, builtIn, expected;
  };
  // The last case uses 2^53 and 2^53 + 1. As doubles both become 9007199254740992, so a comparison
  // through double would call them equal and keep the saved entry.
  const Case cases[] = {
      {"saved newer stays", {Saved("a.png", 3)}, {BuiltIn("a.png", 2)}, {Saved("a.png", 3)}},
      {"saved equal stays", {Saved("a.png", 2)}, {BuiltIn("a.png", 2)}, {Saved("a.png", 2)}},
      {"built-in newer replaces and goes to the end",
       {Saved("a.png", 3), Saved("b.png", 1)},
       {BuiltIn("a.png", 4)},
       {Saved("b.png", 1), BuiltIn("a.png", 4)}},
      {"new built-in is appended",
       {Saved("a.png", 1)},
       {BuiltIn("c.png", 1), BuiltIn("d.png", 7)},
       {Saved("a.png", 1), BuiltIn("c.png", 1), BuiltIn("d.png", 7)}},
      {"empty record takes the table", {}, {BuiltIn("a.png", 1)}, {BuiltIn("a.png", 1)}},
      {"64-bit versions compare exactly",
       {Saved("a.png", 9007199254740992LL)},
       {BuiltIn("a.png", 9007199254740993LL)},
       {BuiltIn("a.png", 9007199254740993LL)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AppManager::saveData = SaveData{};
    AppManager::saveData.downloadDatas = c.saved;
    WriteBuiltIn(c.builtIn);
    AppManager::InitLocalResource();
    EXPECT_EQ(DumpCompact(jsonfield::WriteValue(AppManager::saveData.downloadDatas)),
              DumpCompact(jsonfield::WriteValue(c.expected)));
    // The merge is saved.
    EXPECT_EQ(DumpCompact(jsonfield::WriteValue(AppManager::DataLoad().downloadDatas)),
              DumpCompact(jsonfield::WriteValue(c.expected)));
  }
}

TEST_F(LocalResourceTest, SecondMergeChangesNothingAndTheFolderIsMade) {
  AppManager::saveData.downloadDatas = {Saved("a.png", 3), Saved("b.png", 1)};
  WriteBuiltIn({BuiltIn("a.png", 2), BuiltIn("b.png", 5), BuiltIn("c.png", 1)});
  AppManager::InitLocalResource();
  std::string once = DumpCompact(jsonfield::WriteValue(AppManager::saveData.downloadDatas));
  // The first merge leaves a.png at 3, b.png at 5 and c.png at 1, so on this run no built-in
  // version is newer and nothing may move.
  AppManager::InitLocalResource();
  EXPECT_EQ(DumpCompact(jsonfield::WriteValue(AppManager::saveData.downloadDatas)), once);
  EXPECT_TRUE(std::filesystem::is_directory(AppManager::SAVE_FILE_PATH));
}

TEST_F(LocalResourceTest, MissingTableKeepsTheRecordAndStillSaves) {
  AppManager::saveData.downloadDatas = {Saved("a.png", 3)};
  AppManager::InitLocalResource();
  ASSERT_EQ(AppManager::saveData.downloadDatas.size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(SavePath()));
}

}  // namespace
}  // namespace hl::test
