// The development server counts a story's choices as the scenario player's scan does: a block whose
// choices are all hidden is scanned on into the later blocks, so the server's hidden choices and the
// picks it reads must number those later choices on under the first block's code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/SaveData.h"
#include "core/JsonFields.h"
#include "scenario/ScenarioChoices.h"
#include "scenario/ScriptReader.h"
#include "support/ServerProcess.h"

namespace hl {
namespace {

constexpr const char* kScript =
    "@select,q\n@if,a,1,equal\n@selectadd,Hidden,l1\n@selectend\n"
    "@select,r\n@selectadd,Two,l2\n@selectadd,Three,l3\n@selectend\n"
    "%select,o,Left\n%cm,0\n%select,p,Right,Down\n%cm,0\n@end\n";

TEST(ServerChoiceCount, LaterChoicesAreNumberedOnUnderEveryEarlierBlock) {
  hltest::TempDir story;
  std::ifstream in(HL_SOURCE_DIR "/tests/server/data/story/story.json", std::ios::binary);
  ASSERT_TRUE(in);
  hltest::json table = hltest::json::parse(in);
  for (auto& p : table["paragraphs"])
    if (p["paragraph_id"] == 10) p["script"] = "scripts/blocks.txt";  // hides q 2 and q 3
  hltest::WriteFile(story.path() + "/story.json", table.dump());
  hltest::WriteFile(story.path() + "/scripts/blocks.txt", kScript);
  std::filesystem::copy(HL_SOURCE_DIR "/tests/server/data/story/scripts", story.path() + "/scripts",
                        std::filesystem::copy_options::skip_existing | std::filesystem::copy_options::recursive);
  hltest::TempDir content;
  hltest::ServerProcess server({"--faults", "--content", content.path(), "--story", story.path() + "/story.json"});
  hltest::Api api(server);
  hltest::Account account = hltest::NewAccount(api);
  hltest::Answer start = api.Get("api/story/start.json", account.social_id);
  ASSERT_TRUE(start.ok()) << start.body;
  const hltest::json& blocks = start.data()["choice"];

  auto show = [&](const std::string& code) {
    std::string s;
    for (const auto& b : blocks)
      if (b["code"] == code)
        for (const auto& c : b["choices"])
          s += (c["is_hidden"].get<bool>() ? "-" : "") + std::to_string(c["num"].get<int>()) + ":" +
               c["message"].get<std::string>() + " ";
    return s;
  };
  EXPECT_EQ(show("q"), "1:Hidden -2:Two -3:Three ");
  EXPECT_EQ(show("r"), "1:Two 2:Three ");
  EXPECT_EQ(show("o"), "1:Left 2:Right 3:Down ");
  EXPECT_EQ(show("p"), "1:Right 2:Down ");

  // Read by the client: the choices the server hides under q stay hidden when q's scan reaches them.
  std::vector<ScenarioChoicesData> choicesDatas;
  for (const auto& b : blocks) {
    ScenarioChoicesData block;
    ASSERT_TRUE(jsonfield::ReadValue(b, block));
    choicesDatas.push_back(block);
  }
  std::string text = kScript;
  const std::vector<std::string> lines = ReadScriptFile(text).scriptData;
  ChoiceBlockScan scan = ScanSelectBlock(lines, 0, "q", choicesDatas, {{"a", "0"}});
  EXPECT_TRUE(scan.visible.empty());
  EXPECT_FALSE(scan.HasButtons());
}

}  // namespace
}  // namespace hl
