// The real binary on a fresh data folder leaves a save file in the documented layout whose cipher
// text the openssl tool deciphers into the full record.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "CoreTestSupport.h"
#include "SaveFileTools.h"
#include "core/JsonFields.h"

namespace hl::test {
namespace {

TEST(FirstRun, HeadlessRunLeavesADocumentedSaveFile) {
  if (std::string(BuildSettings::EncryptKey) != kDocumentedKey) GTEST_SKIP() << "built with another save key";
  const std::string binary = std::string(HL_BINARY_DIR) + "/heartline";
  ASSERT_TRUE(std::filesystem::exists(binary)) << "build the heartline target first";
  std::string dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  std::string cmd = "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy " +
                    binary + " --headless --frames 120 --data-dir " + dir +
                    " > " + dir + "/run.log 2>&1";
  int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << ReadBytes(dir + "/run.log");
  std::string bytes = ReadBytes(dir + "/savedata.bytes");
  ASSERT_GE(bytes.size(), 8u);

  SaveLayout l = SplitFile(bytes);
  ASSERT_EQ(l.iv.size(), 16u);
  std::string plain;
  ASSERT_TRUE(OpensslDecipher(dir, l, kDocumentedKey, plain));

  // The built-in files are merged in at start-up; everything else is a fresh record.
  OrderedJson doc = OrderedJson::parse(plain, nullptr, false);
  ASSERT_TRUE(doc.is_object()) << plain;
  EXPECT_EQ(doc.dump(), plain) << "compact JSON";
  ASSERT_TRUE(doc["downloadDatas"].is_array());
  for (auto& entry : doc["downloadDatas"]) {
    std::vector<std::string> keys;
    for (auto& [k, v] : entry.items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"name", "type", "size", "version", "is_download"}));
    EXPECT_EQ(entry["is_download"], false);
  }
  doc["downloadDatas"] = OrderedJson::array();
  EXPECT_EQ(doc.dump(), kFreshRecordJson);
  std::filesystem::remove_all(dir);
}

// The save key is a build setting only: a run with HEARTLINE_SAVE_KEY set reads the save an earlier
// run wrote without it, and nothing is put aside as damaged.
TEST(FirstRun, TheEnvironmentDoesNotChangeTheSaveKey) {
  const std::string binary = std::string(HL_BINARY_DIR) + "/heartline";
  ASSERT_TRUE(std::filesystem::exists(binary)) << "build the heartline target first";
  std::string dir = MakeTempDir();
  ASSERT_FALSE(dir.empty());
  auto run = [&](const std::string& env) {
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_RENDER_DRIVER=software SDL_AUDIODRIVER=dummy " + env + " " +
                      binary + " --headless --frames 60 --data-dir " + dir + " >> " + dir + "/run.log 2>&1";
    int rc = std::system(cmd.c_str());
    return WIFEXITED(rc) && WEXITSTATUS(rc) == 0;
  };
  ASSERT_TRUE(run("")) << ReadBytes(dir + "/run.log");
  const std::string first = ReadBytes(dir + "/savedata.bytes");
  ASSERT_FALSE(first.empty());
  ASSERT_TRUE(run("HEARTLINE_SAVE_KEY=eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee")) << ReadBytes(dir + "/run.log");
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename().string().find(".damaged"), std::string::npos)
        << entry.path() << ": the save was read as damaged\n" << ReadBytes(dir + "/run.log");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hl::test
