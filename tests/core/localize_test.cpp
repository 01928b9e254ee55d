// Text lookup by key, and the shipped table holding every key the code looks up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "core/AppManager.h"
#include "core/Localize.h"

namespace hl {
namespace {

class LocalizeTest : public ::testing::Test {
 protected:
  void TearDown() override { Localize::Clear(); }
};

TEST_F(LocalizeTest, LookupRulesOfTheTable) {
  ASSERT_TRUE(Localize::LoadFromText(R"({"item":[
    {"key":"twice","English":"first","Japanese":"一"},
    {"key":"twice","English":"second"},
    {"key":"lines","English":"one<br>two<br><br>three","Japanese":"一<br>二"},
    {"key":"blank","English":""},
    {"English":"no key at all"},
    {"key":"Case","English":"upper"},
    {"key":"typed","English":5},
    "not an entry",
    {"key":"last","English":"end"}
  ]})"));
  struct Case {
    const char* key;
    const char* text;
  };
  const Case cases[] = {
      {"twice", "first"},               // the first entry in table order wins
      {"lines", "one\ntwo\n\nthree"},   // "<br>" becomes a newline
      {"blank", ""},
      {"", ""},                         // an entry without a key matches nothing
      {"case", ""},                     // keys compare exactly
      {"Case", "upper"},
      {"typed", ""},                    // a wrong-typed text is empty
      {"missing", ""},
      {"last", "end"},                  // entries after a broken one still count
  };
  for (const Case& c : cases) EXPECT_EQ(AppManager::GetLocalizeText(c.key), c.text) << c.key;
  // The Japanese text is read unchanged and never shown.
  EXPECT_EQ(Localize::Items()[2].Japanese, "一<br>二");
}

TEST_F(LocalizeTest, TheShippedTableHoldsEveryKeyTheCodeLooksUp) {
  // The real asset, as the game reads it (the fragments of assets/text merged by the build).
  Localize::Clear();
  ASSERT_FALSE(Localize::Items().empty()) << "LocalizeText could not be read";

  // Calls with a literal key: GetLocalizeText("key").
  const std::string call = "GetLocalizeText(\"";
  std::set<std::string> missing;
  size_t keysSeen = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(std::string(HL_SOURCE_DIR) + "/src")) {
    auto ext = e.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    std::ifstream in(e.path());
    std::stringstream text;
    text << in.rdbuf();
    std::string source = text.str();
    for (size_t at = source.find(call); at != std::string::npos; at = source.find(call, at + 1)) {
      size_t begin = at + call.size(), close = source.find('"', begin);
      if (close == std::string::npos) break;
      ++keysSeen;
      std::string key = source.substr(begin, close - begin);
      if (AppManager::GetLocalizeText(key).empty())
        missing.insert(key + " (" + std::filesystem::relative(e.path(), HL_SOURCE_DIR).string() + ")");
    }
  }
  EXPECT_GE(keysSeen, 6u);
  for (const auto& m : missing) ADD_FAILURE() << "no English text for " << m;
}

}  // namespace
}  // namespace hl
