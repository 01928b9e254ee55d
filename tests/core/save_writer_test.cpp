// The save record written by concatenation: byte for byte the JSON tree's text for a table of
// records, also while its kept list texts go stale; and coalesced saves, which wait at most their
// interval and are always written when the application goes to the background or the manager ends.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CoreTestSupport.h"
#include "core/SaveDataWriter.h"

namespace hl::test {
namespace {

BacklogData Entry(int i, std::string name, std::string message, bool select = false, std::string voice = "") {
  return {i, std::move(name), std::move(message), select, std::move(voice)};
}

SaveData Full() {
  SaveData d;
  d.social_id = "s-1";
  d.player_id = "123";
  d.is_first_time = false;
  d.urlDatas.push_back({"faq", 3, "https://h.example/faq?a=1&b=\"2\""});
  d.downloadBaseUrl = "http://127.0.0.1:8080/content/";
  d.downloadDatas.push_back({"gene_btn_back.png", "home", 1234, 9007199254740993LL, true});
  d.downloadDatas.push_back({"bg.jpg", "", -1, std::numeric_limits<int64_t>::min(), false});
  d.downloadedTypes = {"home", "album", ""};
  d.bgm_volume = 0.3f;
  d.voice_volume = 1e-7f;
  d.se_volume = 100.f;
  d.is_scenario_skip = true;
  d.pushDatas.push_back({PushNotificationType::ticket_full, "42"});
  d.pushDatas.push_back({static_cast<PushNotificationType>(-5), ""});
  d.paymentBuyData.payment_id = "pay-7";
  d.paymentRestoreDatas.push_back({"r-1", nullptr});
  d.restoredProductIds = {"ruby_100"};
  auto& s = d.currentScenarioData;
  s.storyData.chapter_id = std::numeric_limits<int32_t>::max();
  s.storyData.paragraph_id = std::numeric_limits<int32_t>::min();
  s.storyData.scenario_name = "chapter01_01";
  s.storyData.skill.target_value = 5;
  s.readLineCnt = 812;
  s.charaCommands = {"@ch,mika:smile,left,1,300"};
  s.backgroundCommands = {"$park", "fadein", "500"};
  s.bgmName = "bgm_01";
  s.backlogDatas.push_back(Entry(2, "Aoi", "こんにちは\n\"quoted\" \\ back\tslash", true, "v01.ogg"));
  s.backlogDatas.push_back(Entry(0, "", "emoji 😀 and \x7f and \x01\x1f ctrl \b\f\r"));
  s.flagDatas.push_back({"f1", "on"});
  s.choiceDatas.push_back({"c1", 2});
  s.gotoLabel = "start/route_a";
  d.lessonGabageUpdateSec = 1700000000123LL;
  d.activeGabages.push_back({"g1", 8, {1.25f, -0.1f}});
  d.text_speed = 0.37f;
  d.auto_wait_sec = 4.5f;
  d.is_auto_wait_voice = true;
  d.is_skip_read_only = true;
  return d;
}

TEST(SaveDataWriter, WritesTheTreeTextByteForByte) {
  struct Case {
    const char* what;
    SaveData data;
  };
  std::vector<Case> cases;
  cases.push_back({"fresh", SaveData{}});
  cases.push_back({"every field", Full()});
  // Broken UTF-8 is replaced as the JSON library replaces it; overlong forms, surrogates, code points
  // past U+10FFFF and cut sequences are all broken.
  for (const char* broken : {"\xff", "a\xc3", "\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xe3\x81", "ok\xe3\x81\x82\x80",
                             "\xf0\x9f\x98", "\xe0\x80\xaf"}) {
    SaveData d;
    d.social_id = broken;
    d.currentScenarioData.backlogDatas.push_back(Entry(0, broken, std::string("x") + broken + "y"));
    cases.push_back({"broken UTF-8", std::move(d)});
  }
  // Floats that are not plain: NaN and infinities are written as 0, a negative zero as itself.
  for (float f : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.f, 0.1f, 3.4e38f,
                  1.f / 3, -2.5f}) {
    SaveData d;
    d.bgm_volume = f;
    d.activeGabages.push_back({"g", 0, {f, -f}});
    cases.push_back({"float", std::move(d)});
  }
  {
    SaveData d;
    for (int i = 0; i < 300; ++i) {
      d.currentScenarioData.backlogDatas.push_back(
          Entry(i, i % 3 ? "あおい" : "", "今日は " + std::to_string(i) + "\n次の行", i % 5 == 0, i % 2 ? "v.ogg" : ""));
      d.downloadDatas.push_back({"f" + std::to_string(i), "main", i, i * 7LL, i % 2 == 0});
      d.currentScenarioData.flagDatas.push_back({"k" + std::to_string(i), std::to_string(i)});
    }
    cases.push_back({"long lists", std::move(d)});
  }
  for (const Case& c : cases) {
    SaveDataWriter writer;
    EXPECT_EQ(writer.Write(c.data), c.data.ToJsonText()) << c.what;
    // Written again from the kept texts: still the same.
    EXPECT_EQ(writer.Write(c.data), c.data.ToJsonText()) << c.what << " (kept texts)";
  }
}

// One writer over a record that changes in every way the game changes it: the kept texts of changed,
// removed or replaced elements are never written.
TEST(SaveDataWriter, KeptTextsFollowEveryChange) {
  SaveDataWriter writer;
  SaveData d = Full();
  auto& log = d.currentScenarioData.backlogDatas;
  const std::function<void()> steps[] = {
      [&] { log.push_back(Entry(0, "Mika", "appended")); },
      [&] { log[0].message = "changed in place"; },
      [&] { log[1].isSelect = !log[1].isSelect; },
      [&] { log.erase(log.begin()); },
      [&] { log = {Entry(0, "", "a whole new list")}; },
      [&] { log.clear(); },
      [&] { for (int i = 0; i < 50; ++i) log.push_back(Entry(i, "", std::to_string(i))); },
      [&] { log.resize(10); },
      [&] { d.downloadDatas[0].version++; },
      [&] { d.downloadDatas.insert(d.downloadDatas.begin(), {"first.png", "home", 1, 1, true}); },
      [&] { d.currentScenarioData.flagDatas[0].value = "off"; },
      [&] { d.currentScenarioData = CurrentScenarioData{}; },
      [&] { d = SaveData{}; },
  };
  int n = 0;
  for (const auto& step : steps) {
    step();
    ASSERT_EQ(writer.Write(d), d.ToJsonText()) << "after step " << n;
    ++n;
  }
}

class CoalescedSaveTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    now = 1000;
    AppManager::saveClock = [this] { return now; };
    AppManager::DataSave();  // the interval counts from here
  }
  void TearDown() override {
    AppManager::saveClock = nullptr;
    CoreTest::TearDown();
  }
  // What the file holds now.
  static int32_t SavedLine() { return AppManager::DataLoad().currentScenarioData.readLineCnt; }
  static void Page(int line) {
    AppManager::saveData.currentScenarioData.readLineCnt = line;
    AppManager::DataSaveSoon();
  }
  double now = 0;
};

TEST_F(CoalescedSaveTest, SavesWaitAtMostTheirIntervalAndAnImmediateSaveTakesThemAlong) {
  Page(1);  // the last write is fresh: this one waits
  EXPECT_TRUE(AppManager::IsDataSavePending());
  EXPECT_EQ(SavedLine(), 0);
  now += AppManager::kCoalesceSeconds / 2;
  Page(2);
  AppManager::FlushDataSaveIfDue();
  EXPECT_EQ(SavedLine(), 0);
  now += AppManager::kCoalesceSeconds / 2;
  AppManager::FlushDataSaveIfDue();  // due now, with no further save asked for
  EXPECT_EQ(SavedLine(), 2);
  EXPECT_FALSE(AppManager::IsDataSavePending());
  now += AppManager::kCoalesceSeconds;
  Page(3);  // long enough since the last write: at once
  EXPECT_EQ(SavedLine(), 3);
  Page(4);
  EXPECT_EQ(SavedLine(), 3);
  AppManager::saveData.currentScenarioData.readLineCnt = 5;
  AppManager::DataSave();  // a choice, the end report: written at once, the pending one with it
  EXPECT_EQ(SavedLine(), 5);
  EXPECT_FALSE(AppManager::IsDataSavePending());
}

TEST_F(CoalescedSaveTest, GoingToTheBackgroundOrEndingWritesWhatIsPending) {
  ASSERT_NE(AppManager::Instance(), nullptr);
  AppManager::saveData.is_push_notification = false;
  Page(7);
  ASSERT_EQ(SavedLine(), 0);
  Platform::RaisePause(true);
  EXPECT_EQ(SavedLine(), 7);
  EXPECT_FALSE(AppManager::IsDataSavePending());

  Page(8);
  ASSERT_EQ(SavedLine(), 7);
  EXPECT_TRUE(AppManager::FlushDataSave());  // what the quit hook and a scene change call
  EXPECT_EQ(SavedLine(), 8);

  Page(9);
  DestroyAppManager();  // the manager's end (the process quitting)
  EXPECT_EQ(SavedLine(), 9);
}

}  // namespace
}  // namespace hl::test
