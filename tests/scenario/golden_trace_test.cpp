// Plays every golden case against the fake screen and compares the trace line by line.
#include <gtest/gtest.h>

#include "GoldenCases.h"
#include "ScenarioTestSupport.h"

namespace hl::test {
namespace {

// Puts a case's flags and server choices into the harness. Call it before reading starts, since
// the first read may already meet an "@if" or a choice block.
void Prepare(ScenarioHarness& h, const GoldenCase& c) {
  // Looks at the first character, so an empty text means the case has no flags. The pointer itself
  // must not be null.
  if (*c.flags) {
    FlagsList list;
    FromJson(ParseJson(c.flags), list);
    h.flagDatas = list.flags;
  }
  if (*c.choices) {
    Json j = ParseJson(c.choices);
    // On failure this leaves just this helper, not the test that called it; the test is marked as
    // failed but still plays the case.
    ASSERT_TRUE(j.is_array());
    for (const auto& e : j) {
      ScenarioChoicesData block;
      FromJson(e, block);
      h.choicesDatas.push_back(block);
    }
  }
}

TEST(ScenarioGoldenTrace, EveryCasePrintsItsTrace) {
  for (const auto& c : GoldenCases()) {
    SCOPED_TRACE(c.name);
    ScenarioHarness h;
    Prepare(h, c);
    h.Start(c.script);
    // The limit is 120 seconds of game time, which is 7200 frames, so a script that gets stuck
    // fails here and does not hang the run.
    EXPECT_TRUE(h.Play(ParsePicks(c.picks), 120)) << "the scenario did not finish";
    // Compared as one text, so a failure shows the differing lines together.
    EXPECT_EQ(Joined(h.trace), Joined(c.trace));
  }
}

// The reading itself: pages, choices, picks and the end (skip passes over timed pauses).
std::vector<std::string> ReadingOnly(const std::vector<std::string>& trace) {
  // Keeps the order of the trace. The quote after the kind is part of the match, so a line fits
  // one kind at most and is not added twice.
  std::vector<std::string> out;
  for (const auto& line : trace)
    for (const char* kind : {"page", "choices", "pick", "end"})
      if (line.starts_with(std::string(R"({"event":")") + kind + "\"")) out.push_back(line);
  return out;
}

// The show-at-once setting and skip change how pages appear, never which pages a script shows.
TEST(ScenarioGoldenTrace, ShowAtOnceAndSkipPrintTheSameTraces) {
  for (const auto& c : GoldenCases()) {
    SCOPED_TRACE(c.name);
    for (int variant = 0; variant < 2; ++variant) {
      ScenarioHarness h;
      Prepare(h, c);
      h.saveData.is_text_show_at_once = variant == 0;
      // Load and ReadAction are called separately because Start reads at once, and autoSpeed has
      // to be set before the first line is read.
      h.Load(c.script);
      if (variant == 1) h.interp->autoSpeed = 2;
      h.interp->ReadAction();
      EXPECT_TRUE(h.Play(ParsePicks(c.picks), 120));
      // Both sides are filtered, because the full golden trace holds pause events that a skipped
      // run lacks.
      EXPECT_EQ(Joined(ReadingOnly(h.trace)), Joined(ReadingOnly(c.trace)));
    }
  }
}

TEST(ScenarioTraceFormat, EventsAreCompactJsonInTheirFieldOrder) {
  std::vector<std::string> lines;
  ScenarioTrace t([&](const std::string& l) { lines.push_back(l); });
  // The line break and the quotes must come out escaped, so that one event stays on one line.
  t.Page("Mika", "a\n\"b\"");
  t.Choices({"Yes", "No"});
  // Index and num differ on purpose: if they were swapped, the expected line would not match.
  t.Pick(2, 3, "No");
  CurrentScenarioData record;
  record.choiceDatas = {{"q1", 2}};
  record.gotoLabel = "start/x";
  t.End(MakeEndReport({{"a", "1"}}, record));
  // Without a label the "goto" field is left out altogether, whereas an empty flag list is still
  // written as [].
  record.gotoLabel.clear();
  t.End(MakeEndReport({}, record));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[0], R"({"event":"page","name":"Mika","text":"a\n\"b\""})");
  EXPECT_EQ(lines[1], R"({"event":"choices","buttons":["Yes","No"]})");
  EXPECT_EQ(lines[2], R"({"event":"pick","index":2,"num":3,"message":"No"})");
  EXPECT_EQ(lines[3],
            R"({"event":"end","flags":{"flags":[{"key":"a","value":"1"}]},"choice":{"choice":[{"code":"q1","num":2}]},"goto":"start/x"})");
  EXPECT_EQ(lines[4], R"({"event":"end","flags":{"flags":[]},"choice":{"choice":[{"code":"q1","num":2}]}})");
}

TEST(ScenarioTraceFormat, EndReportFormFieldsAreTheJsonTexts) {
  CurrentScenarioData record;
  record.choiceDatas = {{"q1", 2}, {"q2", 1}};
  // flags and choice are complete JSON texts, each with its own outer object, while gotoLabel is
  // the plain label and is empty when there is none.
  ScenarioEndReport r = MakeEndReport({{"k", "v"}, {"n", "3"}}, record);
  EXPECT_EQ(r.flags, R"({"flags":[{"key":"k","value":"v"},{"key":"n","value":"3"}]})");
  EXPECT_EQ(r.choice, R"({"choice":[{"code":"q1","num":2},{"code":"q2","num":1}]})");
  EXPECT_EQ(r.gotoLabel, "");
}

TEST(ScenarioTraceFormat, BrokenUtf8InAScriptDoesNotBreakTheTrace) {
  ScenarioHarness h;
  // The bytes FF and FE can't occur in UTF-8. Each is replaced by its own U+FFFD (EF BF BD), so
  // two of them follow "ok" in the trace.
  h.Start("ok\xff\xfe");
  EXPECT_TRUE(h.Play());
  ASSERT_EQ(h.trace.size(), 2u);
  EXPECT_EQ(h.trace[0], R"({"event":"page","name":"","text":"ok)" "\xEF\xBF\xBD\xEF\xBF\xBD" R"("})");
}

}  // namespace
}  // namespace hl::test
