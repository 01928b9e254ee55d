// Speech off the main thread: clips made from samples (their length and loudness, as the recorder
// logs them), the synthesis queue with its interruptions, and the system's engine when the build has one.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/RecorderAudioBackend.h"
#include "engine/speech/SpeechEngine.h"
#include "engine/speech/SpeechSynthesizer.h"

namespace hl::test {
namespace {

TEST(SpeechClip, LengthAndLevelComeFromTheSamplesAndReachTheRecorder) {
  struct Case {
    const char* what;
    std::vector<int16_t> samples;
    int rate;
    float length, level;
  };
  const Case cases[] = {
      {"silence", std::vector<int16_t>(8000, 0), 8000, 1.f, 0.f},
      {"a full square wave", [] {
         std::vector<int16_t> s(11025);
         for (size_t i = 0; i < s.size(); ++i) s[i] = (i / 20) % 2 ? 32767 : -32767;
         return s;
       }(), 22050, 0.5f, 1.f},
      {"a quiet constant", std::vector<int16_t>(4410, 3277), 44100, 0.1f, 0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto clip = AudioClip::FromSamples("speech", c.samples, c.rate);
    ASSERT_NE(clip, nullptr);
    EXPECT_NEAR(clip->Length(), c.length, 1e-4);
    EXPECT_NEAR(clip->Level(), c.level, 2e-3);
    RecorderAudioBackend recorder;
    ASSERT_GT(recorder.Play(clip, false, 0.5f), 0);
    ASSERT_EQ(recorder.Records().size(), 1u);
    EXPECT_NEAR(recorder.Records()[0].length, c.length, 1e-4);
    EXPECT_NEAR(recorder.Records()[0].level, c.level, 2e-3);
  }
  EXPECT_EQ(AudioClip::FromSamples("speech", {}, 22050), nullptr) << "no samples, no clip";
  EXPECT_EQ(AudioClip::FromSamples("speech", {1, 2}, 0), nullptr);
}

// One sample per byte of text, at a level given by the first letter; holds each synthesis until the
// test lets it go, so interruptions can be made while a text is being spoken.
class HeldEngine : public SpeechEngine {
 public:
  std::atomic<bool> hold{false};
  std::atomic<int> started{0};
  bool Synthesize(const std::string& text, const std::atomic<bool>& cancel, Sound& out) override {
    ++started;
    while (hold.load() && !cancel.load()) std::this_thread::yield();
    if (cancel.load() || text == "fail") return false;
    out.rate = 1000;
    out.samples.assign(text.size(), static_cast<int16_t>(100 * text[0]));
    return true;
  }
};

std::vector<float> Lengths(const std::vector<SpeechSynthesizer::Done>& done) {
  std::vector<float> out;
  for (const auto& d : done) out.push_back(d.clip ? d.clip->Length() : -1.f);
  return out;
}

TEST(SpeechQueue, TextsComeOutInOrderAndAnInterruptionDropsWhatCameBefore) {
  auto engine = std::make_unique<HeldEngine>();
  HeldEngine* held = engine.get();
  SpeechSynthesizer synth(std::move(engine));
  ASSERT_TRUE(synth.CanSpeak());

  // Queued without interruption: each one, in order; a text the engine cannot say comes out empty.
  const uint64_t first = synth.Say("aaaa", true);
  synth.Say("fail", false);
  synth.Say("bb", false);
  synth.WaitIdle();
  std::vector<SpeechSynthesizer::Done> done = synth.TakeDone();
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0].id, first);
  EXPECT_EQ(Lengths(done), (std::vector<float>{0.004f, -1.f, 0.002f}));
  EXPECT_TRUE(synth.TakeDone().empty()) << "taken once";

  // A text being made when an interrupting one comes is cut short and never comes out, nor does the
  // one waiting behind it.
  held->hold = true;
  synth.Say("cccccc", true);
  while (held->started.load() < 4) std::this_thread::yield();
  synth.Say("dddddd", false);
  const uint64_t newest = synth.Say("eee", true);
  held->hold = false;
  synth.WaitIdle();
  done = synth.TakeDone();
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].id, newest);
  EXPECT_EQ(Lengths(done), (std::vector<float>{0.003f}));

  // Cancel drops everything and tells the number of the next text.
  held->hold = true;
  synth.Say("ffff", true);
  const uint64_t next = synth.Cancel();
  held->hold = false;
  synth.WaitIdle();
  EXPECT_TRUE(synth.TakeDone().empty());
  EXPECT_EQ(synth.Say("g", true), next);
  synth.WaitIdle();
  EXPECT_EQ(synth.TakeDone().size(), 1u);
}

TEST(SpeechQueue, WithoutAnEngineNothingIsSpoken) {
  SpeechSynthesizer synth(nullptr);
  EXPECT_FALSE(synth.CanSpeak());
  EXPECT_EQ(synth.Say("hello", true), 0u);
  synth.WaitIdle();
  EXPECT_TRUE(synth.TakeDone().empty());
}

TEST(SystemSpeech, SpeaksEveryTextAudiblyAndLongerTextsTakeLonger) {
  std::unique_ptr<SpeechEngine> engine = SpeechEngine::System();
  if (!engine) GTEST_SKIP() << "built without a speech engine";
  const std::vector<std::string> texts = {
      "Hi.",
      "The rain has stopped.",
      "The rain has stopped, and the station lights are coming on one by one.",
      "The rain has stopped, and the station lights are coming on one by one. She waits by the gate, "
      "counting the trains, and wonders whether he will come at all.",
  };
  float previous = 0;
  std::atomic<bool> cancel{false};
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    SpeechEngine::Sound sound;
    ASSERT_TRUE(engine->Synthesize(text, cancel, sound));
    ASSERT_GT(sound.rate, 0);
    auto clip = AudioClip::FromSamples("speech", sound.samples, sound.rate);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->Level(), 0.01f) << "not silent";
    EXPECT_GT(clip->Length(), previous * 1.3f) << "a longer text is spoken for longer";
    previous = clip->Length();
  }
  // Japanese text (the story's own language may be) is spoken too, not dropped.
  SpeechEngine::Sound sound;
  EXPECT_TRUE(engine->Synthesize("こんにちは", cancel, sound));
  // A synthesis asked to stop ends without a sound.
  cancel = true;
  EXPECT_FALSE(engine->Synthesize("Never heard.", cancel, sound));
}

}  // namespace
}  // namespace hl::test
