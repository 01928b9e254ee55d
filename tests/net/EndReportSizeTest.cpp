// The real client against the real development server: a story end report as large as the
// server's story rules admit is taken, as the game makes and sends it.
#include <optional>

#include "NetTestSupport.h"
#include "home/MypageData.h"
#include "net/ApiPaths.h"
#include "scenario/ScenarioTrace.h"
#include "story/ScriptData.h"

namespace hl::test {
namespace {

// The server's rules for one report: 500 flags (keys up to 100 bytes, values up to 1,000),
// 500 choices (codes up to 100 bytes), a goto label up to 200 bytes.
constexpr size_t kFlags = 500, kKey = 100, kValue = 1000, kChoices = 500, kCode = 100, kGoto = 200;

class EndReportSize : public NetGameTest {
 protected:
  static void SetUpTestSuite() {
    SetUpGameOnce();
    serverDir() = MakeTempDir("server");
    ASSERT_FALSE(server().Start(serverDir()).empty()) << "heartline-server did not start";
  }
  static void TearDownTestSuite() {
    server().Stop();
    std::error_code ec;
    fs::remove_all(serverDir(), ec);
  }
  void SetUp() override {
    AppManager::SetServerURL(server().Url());
    AppManager::saveData = SaveData{};
    std::optional<PlayerCreateData> made;
    WebManager::Instance()->Call(ApiPaths::PlayerInit, [&](const PlayerCreateData& d) { made = d; });
    ASSERT_TRUE(RunUntil([&] { return made.has_value(); })) << "no account";
    AppManager::saveData.social_id = made->social_id;
    AppManager::saveData.player_id = made->player.player_id;
    GoTo(kHome);
    std::optional<ScriptData> script;
    WebManager::Instance()->Call(ApiPaths::StoryStart, [&](const ScriptData& d) { script = d; });
    ASSERT_TRUE(RunUntil([&] { return script.has_value(); })) << "the first story did not open";
  }
  void TearDown() override { Settle(); }

  // Sends the report as the scenario's end does: its own JSON writer and form.
  static std::optional<MypageData> SendEnd(const std::vector<ScenarioFlagData>& flags,
                                           const CurrentScenarioData& record) {
    ScenarioEndReport report = MakeEndReport(flags, record);
    WebManager::PostDic form{{"flags", report.flags}, {"choice", report.choice}};
    if (!report.gotoLabel.empty()) form.emplace_back("goto", report.gotoLabel);
    std::optional<MypageData> answer;
    WebManager::Instance()->Call(ApiPaths::StoryEnd, [&](const MypageData& d) { answer = d; }, std::move(form));
    RunUntil([&] { return answer.has_value() || ShownAlert() != nullptr; }, 3000);
    return answer;
  }

  static SuiteServer& server() {
    static SuiteServer s;
    return s;
  }
  static std::string& serverDir() {
    static std::string d;
    return d;
  }
};

// Text of `n` bytes that grows the most on its way: control characters become \u00XX in the
// JSON and their backslashes %5C in the form.
std::string Worst(size_t n, char seed) {
  std::string text(n, '\x01');
  text[0] = seed;  // keys must differ
  return text;
}

TEST_F(EndReportSize, TheLargestReportTheRulesAdmitIsTaken) {
  std::vector<ScenarioFlagData> flags;
  for (size_t i = 0; i < kFlags; ++i) {
    std::string key = std::to_string(i) + Worst(kKey, 'k').substr(std::to_string(i).size());
    flags.push_back({key, Worst(kValue, 'v')});
  }
  CurrentScenarioData record;
  for (size_t i = 0; i < kChoices; ++i) {
    std::string code = std::to_string(i) + Worst(kCode, 'c').substr(std::to_string(i).size());
    record.choiceDatas.push_back({code, -2147483647 - 1});
  }
  record.gotoLabel = Worst(kGoto, 'g');
  ScenarioEndReport report = MakeEndReport(flags, record);
  ASSERT_GT(report.flags.size(), 5 * kFlags * kValue) << "the flags are written escaped";

  std::optional<MypageData> answer = SendEnd(flags, record);
  EXPECT_TRUE(answer.has_value()) << "the report was refused";
  EXPECT_EQ(ShownAlert(), nullptr) << "an error alert for an admitted report";
}

}  // namespace
}  // namespace hl::test
