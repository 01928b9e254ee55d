// The reading options of the save record: the typing pace from the classic one to instant, the wait of
// auto play after a page, and auto play that waits for the page's voice line.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ScenarioTestSupport.h"

namespace hl::test {
namespace {

// Frames of 1/60 s until a page of `units` characters is fully typed (0: done in the frame it starts).
int FramesToType(float pace, int units) {
  ScenarioHarness h;
  h.saveData.text_speed = pace;
  auto& in = h.Start(std::string(static_cast<size_t>(units), 'x'));
  int frames = 0;
  while (in.IsTyping() && frames < 10000) {
    h.Frames(1);
    ++frames;
  }
  EXPECT_TRUE(in.isWaitClick);
  EXPECT_EQ(h.screen.labels[0], std::string(static_cast<size_t>(units), 'x'));
  return frames;
}

TEST(ReadingTextSpeed, TheSliderRunsFromTheClassicPaceToInstant) {
  // The default is the classic pace: one character every second frame at 60 fps (the frame a page
  // starts in types nothing).
  EXPECT_EQ(SaveData{}.text_speed, 0);
  EXPECT_EQ(FramesToType(0, 60), 121);
  // The far end: the whole page in the frame it starts, waiting for a tap at once.
  {
    ScenarioHarness h;
    h.saveData.text_speed = 1;
    auto& in = h.Start("a whole page at once");
    EXPECT_EQ(h.screen.labels[0], "a whole page at once");
    EXPECT_FALSE(in.IsTyping());
    EXPECT_TRUE(in.isWaitClick);
  }
  EXPECT_EQ(FramesToType(1, 60), 0);
  // Between them, always faster the further the slider goes; out-of-range values are its ends.
  int last = FramesToType(0, 60);
  for (float pace : {0.01f, 0.25f, 0.5f, 0.75f}) {
    const int frames = FramesToType(pace, 60);
    EXPECT_LT(frames, last) << pace;
    EXPECT_GT(frames, 0) << pace;
    last = frames;
  }
  EXPECT_LE(FramesToType(0.95f, 60), last);
  EXPECT_EQ(FramesToType(-3, 60), 121);
  EXPECT_EQ(FramesToType(7, 60), 0);
}

TEST(ReadingTextSpeed, FasterThanAFrameTypesSeveralCharactersAFrame) {
  ScenarioHarness h;
  h.saveData.text_speed = 0.5f;  // a character every 0.005 s: three or four a frame
  auto& in = h.Start(std::string(40, 'x'));
  h.Frames(1);  // the frame the page starts in
  size_t before = h.screen.labels[0].size();
  for (int i = 0; i < 5; ++i) {
    h.Frames(1);
    const size_t now = h.screen.labels[0].size();
    EXPECT_GE(now - before, 3u) << "frame " << i;
    EXPECT_LE(now - before, 4u) << "frame " << i;
    before = now;
  }
  EXPECT_TRUE(in.IsTyping());
  // A tap still completes the page, and showing at once still wins over any pace.
  h.Tap();
  h.Frames(1);
  EXPECT_EQ(h.screen.labels[0], std::string(40, 'x'));
  ScenarioHarness once;
  once.saveData.is_text_show_at_once = true;
  once.saveData.text_speed = 0.5f;
  once.Start("page");
  once.Frames(1);
  EXPECT_EQ(once.screen.labels[0], "") << "at once: the page comes one frame later, whole";
  once.Frames(1);
  EXPECT_EQ(once.screen.labels[0], "page");
}

// Frames auto play leaves the first page (fully shown at once) before reading on to the second.
int FramesOnFirstPage(ScenarioHarness& h) {
  h.saveData.is_text_show_at_once = true;
  auto& in = h.Start("first\nsecond");
  in.autoSpeed = 1;
  in.AutoPlayStart();
  int frames = 0;
  while (in.currentMessage == "first" && frames < 60 * 60) {
    h.Frames(1);
    ++frames;
  }
  return frames;
}

TEST(ReadingAutoWait, TheStoredWaitIsTheTimeAfterAPage) {
  struct Case {
    float stored;
    float seconds;  // the wait auto play keeps
  };
  // The default is the classic 3 s; an unusable value falls back to it.
  const Case cases[] = {{3, 3}, {1, 1}, {5, 5}, {0, 3}, {-2, 3}, {std::numeric_limits<float>::quiet_NaN(), 3}};
  EXPECT_EQ(SaveData{}.auto_wait_sec, 3);
  int classic = 0;
  {
    ScenarioHarness h;
    classic = FramesOnFirstPage(h);
  }
  for (const Case& c : cases) {
    ScenarioHarness h;
    h.saveData.auto_wait_sec = c.stored;
    const int frames = FramesOnFirstPage(h);
    // The page's own frames (showing it, starting the count) come on top of the wait.
    EXPECT_EQ(frames - classic, static_cast<int>(std::lround((c.seconds - 3) * 60))) << c.stored;
  }
  EXPECT_GT(classic, 180);
  EXPECT_LT(classic, 186);
}

TEST(ReadingAutoWait, WaitingForTheVoiceHoldsThePageUntilTheLineEnds) {
  for (bool waitForVoice : {false, true}) {
    SCOPED_TRACE(waitForVoice ? "waits for voices" : "the default");
    ScenarioHarness h;
    EXPECT_FALSE(h.saveData.is_auto_wait_voice) << "off by default";
    h.saveData.is_auto_wait_voice = waitForVoice;
    h.saveData.is_text_show_at_once = true;
    h.screen.voicePlaying = true;  // a voice line of 5 s starts with the page
    auto& in = h.Start("@voice,v_long\nfirst\nsecond");
    in.autoSpeed = 1;
    in.AutoPlayStart();
    h.Seconds(4);
    EXPECT_EQ(in.currentMessage, waitForVoice ? "first" : "second") << "the 3 s have passed, the voice plays on";
    if (!waitForVoice) continue;
    h.Seconds(1);
    EXPECT_EQ(in.currentMessage, "first");
    h.screen.voicePlaying = false;  // the line ends
    h.Frames(2);
    EXPECT_EQ(in.currentMessage, "second") << "read on as soon as the voice is over";
  }
  // Skip never waits for voices.
  ScenarioHarness h;
  h.saveData.is_auto_wait_voice = true;
  h.saveData.is_text_show_at_once = true;
  h.screen.voicePlaying = true;
  auto& in = h.Start("first\nsecond\nthird");
  in.autoSpeed = 2;
  in.AutoPlayStart();
  h.Seconds(1);
  EXPECT_EQ(in.currentMessage, "third");
}

}  // namespace
}  // namespace hl::test
