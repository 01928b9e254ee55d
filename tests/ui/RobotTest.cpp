/*
 * Runs robot scripts inside the test process and checks the exit code, the answer lines and what
 * happened to popups, alerts and scenes. A script holds one JSON object per line, and each step
 * that runs answers with one JSON line. Run writes the script to a file and hands it to RunWith,
 * which replaces lines with the new answers, so checks on lines concern the latest run. The first
 * failing step that is not optional ends the run with exit code 1. The steps advance the engine
 * themselves, so the tests step no frames between them.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "TestPopups.h"
#include "UiFixture.h"
#include "app/Robot.h"
#include "ui/AlertView.h"
#include "ui/PopupManager.h"
#include "ui/demo/DemoViewController.h"

namespace hl::test {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::json;

class RobotTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    RecordingPopup::Reset();
    // A static counter that outlives a test; the demo test expects exactly 2 visits.
    DemoViewController::visits = 0;
  }
  // Writes a robot file into the test's folder and runs it; answers the exit code.
  int Run(const std::string& script) {
    std::string file = dir + "/test.robot";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the robot reads it.
    std::ofstream(file) << script;
    return RunWith(file);
  }
  int RunWith(const std::string& file) {
    std::ostringstream out;
    int code = RunRobot(file, out);
    lines.clear();
    std::istringstream in(out.str());
    // Parsed with exceptions on: any output line that is not JSON fails the test.
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    return code;
  }
  std::vector<json> lines;
};

TEST_F(RobotTest, TheDemoScriptOpensPopupsAnswersAnAlertAndChangesScene) {
  StartScene("DemoScene");
  // The script's pictures, tree and save files are written beside it, so it runs from a copy in
  // the test's own folder.
  fs::copy_file(std::string(HL_TEST_DATA_DIR) + "/demo.robot", dir + "/demo.robot");
  EXPECT_EQ(RunWith(dir + "/demo.robot"), 0);
  ASSERT_EQ(lines.size(), 26u);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i]["step"], i + 1);
    if (i + 1 == 20) {
      EXPECT_EQ(lines[i], (json{{"step", 20}, {"ok", false}, {"skipped", true}})) << "the optional step";
    } else {
      // Compares the whole object, so an unexpected extra field such as an error fails as well.
      EXPECT_EQ(lines[i], (json{{"step", i + 1}, {"ok", true}})) << lines[i].dump();
    }
  }
  EXPECT_EQ(DemoViewController::visits, 2);
  for (const char* shot : {"demo_home.png", "demo_two_popups.png", "demo_alert.png", "demo_visit2.png"}) {
    fs::path p = fs::path(dir) / "shots" / shot;
    ASSERT_TRUE(fs::exists(p)) << shot;
    std::ifstream f(p, std::ios::binary);
    char magic[4] = {};
    f.read(magic, 4);
    // A PNG file starts with one non-text byte followed by these three letters, hence the offset
    // of 1.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG") << shot;
  }
  std::ifstream tree(dir + "/demo_tree.txt");
  std::string treeText((std::istreambuf_iterator<char>(tree)), std::istreambuf_iterator<char>());
  EXPECT_NE(treeText.find("# scene DemoScene (active)"), std::string::npos);
  EXPECT_NE(treeText.find("Button OnOpenPopupButtonClicked"), std::string::npos);
  EXPECT_NE(treeText.find("text=\"Visit 2\""), std::string::npos);
  EXPECT_NE(treeText.find("key=demo_changeScene"), std::string::npos);
  std::ifstream save(dir + "/demo_save.json");
  json record = json::parse(save, nullptr, false);
  ASSERT_TRUE(record.is_object());
  // The file written by the script must equal the save data now in memory, so no later step may
  // have changed it.
  EXPECT_EQ(record, json::parse(AppManager::saveData.ToJsonText()));
}

TEST_F(RobotTest, ABrokenOrUnknownStepFailsTheRunAtThatStep) {
  StartScene("ScreenA");
  struct Case {
    const char* script;
    // Also the number of answer lines expected: the steps before it have answered, and those after
    // it never run.
    size_t failingStep;
    // Searched for in the dumped JSON, where a quote inside the message is escaped; that is why
    // the cases below carry a backslash before such quotes.
    const char* errorPart;
  };
  const Case cases[] = {
      {"{\"wait\": 0}\nnot json\n{\"wait\": 0}\n", 2, "not a JSON object"},
      {"{\"jump\": 1}\n", 1, "unknown step"},
      {"{\"wait_scene\": \"ScreenA\", \"tap\": {\"text\": \"x\"}}\n", 1, "does one thing"},
      {"{\"tap\": {\"text\": \"Nothing like this\"}, \"timeout\": 0.2}\n{\"wait\": 0}\n", 1, "timed out"},
      {"{\"tap\": {\"text\": \"a\", \"path\": \"b\"}}\n", 1, "exactly one"},
      {"{\"tap\": {\"text\": \"a\"}, \"index\": 0}\n", 1, "counts from 1"},
      {"{\"wait_scene\": \"ScreenB\", \"timeout\": 0.1}\n", 1, "scene \\\"ScreenB\\\""},
      {"{\"wait_popup\": \"TestUpper\", \"timeout\": 0.1}\n", 1, "popup"},
      {"{\"wait\": -1}\n", 1, "number of seconds"},
      {"{\"key\": \"Tab\"}\n{\"key\": \"Shift+Tabb\"}\n", 2, "unknown key \\\"Tabb\\\""},
      {"{\"key\": \"\"}\n", 1, "key name"},
      {"{\"key\": \"Tab\", \"times\": 0}\n", 1, "counts from 1"},
      {"{\"key\": \"Tab\", \"until\": {}}\n", 1, "exactly one"},
      {"{\"key\": \"Tab\", \"until\": {\"text\": \"Nothing like this\"}, \"times\": 3}\n", 1, "did not reach"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Run(c.script), 1);
    ASSERT_EQ(lines.size(), c.failingStep);
    const json& last = lines.back();
    EXPECT_EQ(last["step"], c.failingStep);
    EXPECT_EQ(last["ok"], false);
    ASSERT_TRUE(last.contains("error"));
    EXPECT_NE(last.dump().find(c.errorPart), std::string::npos) << last.dump();
  }
  // A script that cannot be read still answers with one line, so the caller always finds a reason
  // in the output.
  EXPECT_EQ(RunWith(dir + "/no-such.robot"), 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["ok"], false);
}

TEST_F(RobotTest, TimeoutsCountGameSecondsAndOptionalStepsAreSkipped) {
  StartScene("ScreenA");
  double before = Engine::Get().Time();
  EXPECT_EQ(Run("{\"wait\": 2.5}\n"), 0);
  // A wait ends on the first frame at or after its time, so it may run over by up to one frame of
  // 1/60 s.
  EXPECT_NEAR(Engine::Get().Time() - before, 2.5, 1.0 / 60 + 1e-6);
  before = Engine::Get().UnscaledTime();
  EXPECT_EQ(Run("{\"wait_alert\": true, \"timeout\": 1, \"optional\": true}\n{\"wait_no_popup\": true}\n"), 0);
  // The optional step uses up its whole timeout of 1 s; the second one holds already and adds
  // nothing.
  EXPECT_NEAR(Engine::Get().UnscaledTime() - before, 1.0, 1.0 / 60 + 1e-6);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], (json{{"step", 1}, {"ok", false}, {"skipped", true}}));
  EXPECT_EQ(lines[1], (json{{"step", 2}, {"ok", true}}));
  // A paused game (time scale 0) does not hang a wait.
  Engine::Get().timeScale = 0;
  // The wait counts scaled time, which stands still here, while the timeout counts unscaled time
  // and ends the step after 0.5 s.
  EXPECT_EQ(Run("{\"wait\": 1, \"timeout\": 0.5}\n"), 1);
  Engine::Get().timeScale = 1;
}

TEST_F(RobotTest, TapsReachOnlyTheControlOnTop) {
  StartScene("ScreenA");
  PopupManager::Instance()->OpenPopup("TestLower");
  PopupManager::Instance()->OpenPopup("TestUpper");
  // Both popups have a button with this handler, but only controls that can be reached are
  // counted. The first tap therefore finds the upper button, and index 2 finds none and times out.
  EXPECT_EQ(Run("{\"wait_popup\": \"TestUpper\"}\n"
                "{\"tap\": {\"handler\": \"OnTapped\"}}\n"
                "{\"tap\": {\"path\": \"CornerButton\"}, \"timeout\": 0.3, \"optional\": true}\n"
                "{\"tap\": {\"handler\": \"OnTapped\"}, \"index\": 2, \"timeout\": 0.3}\n"),
            1);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1]["ok"], true);
  EXPECT_EQ(lines[2]["skipped"], true) << "the lower popup's button lies under the mask";
  EXPECT_EQ(lines[3]["ok"], false) << "only one button can be reached";
  EXPECT_EQ(RecordingPopup::taps, std::vector<std::string>{"TestUpper"});
  // With the upper popup gone the lower one's button is reachable, by its full path too.
  PopupManager::Instance()->ClosePopup("TestUpper");
  // No wait is needed after closing: the step itself keeps trying for up to 2 s, which covers the
  // closing animation and the mask's move.
  EXPECT_EQ(Run("{\"tap\": {\"path\": \"PopupManager/gameArea/TestLower/CornerButton\"}, \"timeout\": 2}\n"), 0);
  EXPECT_EQ(RecordingPopup::taps, (std::vector<std::string>{"TestUpper", "TestLower"}));
}

// Failures' alerts (error, maintenance) are pressed by the robot while a step waits; a question is
// left for the script, and wait_alert waits for it alone.
TEST_F(RobotTest, AnswerAlertsPressesFailuresAndLeavesQuestionsToTheScript) {
  StartScene("ScreenA");
  std::vector<std::string> pressed;
  // ASSERT_NE leaves only this lambda, not the test, and it needs a function that returns nothing.
  auto show = [&](const std::string& message, AlertView::AlertType type) {
    AlertView* alert = AlertView::Init();
    ASSERT_NE(alert, nullptr);
    // The message is captured by copy because the alert is answered long after show has returned;
    // pressed outlives the alerts' use of it.
    alert->Create(message, type, [&pressed, message](int32_t, int32_t index) {
      pressed.push_back(message + ":" + std::to_string(index));
    });
  };
  // The question first: the failures come over it, the newest on top, and are pressed in that order.
  show("Download the pictures?", AlertView::AlertType::download_confirm);
  show("The server fell over.", AlertView::AlertType::error);
  show("Under maintenance.", AlertView::AlertType::maintenance);
  // The first step only switches the mode on. The failures are pressed while the second waits for
  // the question, and the third times out because the question is never pressed, hence exit code
  // 1.
  EXPECT_EQ(Run("{\"answer_alerts\": true}\n"
                "{\"wait_alert\": true, \"timeout\": 2}\n"
                "{\"no_alert\": true, \"timeout\": 1}\n"),
            1);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["ok"], true) << "the question was found";
  EXPECT_EQ(lines[2]["ok"], false) << "the question is still up";
  EXPECT_EQ(pressed, (std::vector<std::string>{"Under maintenance.:0", "The server fell over.:0"}));
  // A pressed alert is told in the answer of the step that was running. Collecting over all the
  // lines keeps the test independent of which step that was.
  json told = json::array();
  for (const json& line : lines)
    for (const json& message : line.value("answered", json::array())) told.push_back(message);
  EXPECT_EQ(told, json::array({"Under maintenance.", "The server fell over."}));
  // Left to the script, the question is answered by a tap; then none is left.
  EXPECT_EQ(Run("{\"tap\": {\"text_key\": \"common_yes\"}}\n{\"no_alert\": true, \"timeout\": 0.5}\n"), 0);
  // Index 1 is the yes button of a question; the failures above were answered with index 0.
  EXPECT_EQ(pressed.back(), "Download the pictures?:1");
  // Without the mode nothing is pressed for the script.
  show("Again.", AlertView::AlertType::error);
  // The last step gives the robot a further second in which it could press the alert, so its
  // silence means something.
  EXPECT_EQ(Run("{\"answer_alerts\": false}\n{\"wait_alert\": true, \"timeout\": 1}\n{\"wait\": 1}\n"), 0);
  // Two failures and the question, all from before; the new alert has added nothing.
  EXPECT_EQ(pressed.size(), 3u);
  EXPECT_FALSE(AlertView::ShownAlerts().empty());
}

// A block that keeps failing runs its "between" steps before each new attempt and fails with its
// last error after the last one; a failing between step does not stop it.
TEST_F(RobotTest, RetryRunsTheBlockAgainAfterItsBetweenStepsAndTellsItsAttempts) {
  StartScene("ScreenA");
  PopupManager::Instance()->OpenPopup("TestUpper");
  // Each attempt fails on the text that never appears. The between steps run before attempts 2 and
  // 3, so the tap happens twice; the wait for ScreenB fails each time and is passed over.
  EXPECT_EQ(Run("{\"wait_popup\": \"TestUpper\"}\n"
                "{\"retry\": 3, \"steps\": [{\"wait\": 0}, {\"wait_text\": \"Never shown\", \"timeout\": 0.2}], "
                "\"between\": [{\"tap\": {\"handler\": \"OnTapped\"}}, {\"wait_scene\": \"ScreenB\", \"timeout\": 0.1}]}\n"
                "{\"wait\": 0}\n"),
            1);
  // The whole block counts as one step and answers with one line, however many attempts it takes.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[1]["attempts"], 3);
  EXPECT_NE(lines[1].value("error", "").find("attempt 3: timed out waiting for text"), std::string::npos) << lines[1];
  EXPECT_EQ(RecordingPopup::taps, (std::vector<std::string>{"TestUpper", "TestUpper"})) << "before attempts 2 and 3";
  // A block that passes at once tells no attempts; a bad block is refused.
  const char* bad[] = {
      "{\"retry\": 0, \"steps\": [{\"wait\": 0}]}\n",
      "{\"retry\": 2, \"steps\": []}\n",
      "{\"retry\": 2, \"steps\": [{\"retry\": 2, \"steps\": [{\"wait\": 0}]}]}\n",
  };
  EXPECT_EQ(Run("{\"retry\": 2, \"steps\": [{\"wait\": 0}]}\n"), 0);
  EXPECT_EQ(lines[0], (json{{"step", 1}, {"ok", true}}));
  for (const char* script : bad) {
    EXPECT_EQ(Run(script), 1) << script;
    // The default of 1 covers an answer without the field; what matters is that a refused block is
    // never tried again.
    EXPECT_EQ(lines.back().value("attempts", 1), 1) << script;
  }
}

}  // namespace
}  // namespace hl::test
