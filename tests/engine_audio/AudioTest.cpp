// Audio: clips decoded from files made here, the recorder's log and clock, AudioSource on top of
// it, and the SDL2_mixer backend on SDL's silent "dummy" driver.
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecorderAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/audio/SdlMixer.h"

namespace fs = std::filesystem;
using hl::AudioBackend;
using hl::AudioClip;
using hl::AudioSource;
using hl::RecorderAudioBackend;

namespace {

// One update step in seconds; the time checks below count in these steps.
constexpr float kFrame = 1.f / 60;

// WAV numbers are little-endian: the low byte goes first, so 0x1234 is written as 34 12.
void Put16(std::ofstream& out, uint16_t v) { out.put(static_cast<char>(v & 0xff)).put(static_cast<char>(v >> 8)); }
void Put32(std::ofstream& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v & 0xffff));
  Put16(out, static_cast<uint16_t>(v >> 16));
}

// A 16-bit PCM sine tone.
void WriteWav(const fs::path& path, int rate, int channels, float seconds) {
  // Rounded to whole frames: 0.25 s at 22050 Hz is 5512.5 and becomes 5513, well within the length
  // tolerance of the tests.
  uint32_t frames = static_cast<uint32_t>(std::lround(rate * seconds));
  uint32_t dataBytes = frames * static_cast<uint32_t>(channels) * 2;
  std::ofstream out(path, std::ios::binary);
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: 4 bytes for "WAVE", 24 for the format chunk and
  // 8 for the data chunk's header, 36 in all, plus the samples.
  Put32(out, 36 + dataBytes);
  out.write("WAVEfmt ", 8);
  // Size of the format chunk's body; the 1 after it marks plain PCM.
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame. Both must agree with the 2-byte samples written below.
  Put32(out, static_cast<uint32_t>(rate * channels * 2));
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  out.write("data", 4);
  Put32(out, dataBytes);
  for (uint32_t i = 0; i < frames; ++i) {
    auto s = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
    // The same sample goes to each channel, so frames are interleaved as the format asks.
    for (int c = 0; c < channels; ++c) Put16(out, static_cast<uint16_t>(s));
  }
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The 0 keeps a driver that is already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Process id and test name together give a test its own folder, even when several run at once.
    // Leftovers of an earlier run with the same name are removed before use.
    dir_ = fs::temp_directory_path() / ("hl_audio_" + std::to_string(getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // The current backend is shared by the whole process, so it is let go between tests. Fixture
    // members such as rec_ are still alive here, since they are destroyed after TearDown.
    AudioBackend::SetCurrent(nullptr);
    fs::remove_all(dir_);
  }
  // The file's stem becomes the clip's name, which the tests check.
  std::string Wav(const std::string& name, float seconds, int rate = 44100, int channels = 1) {
    fs::path p = dir_ / (name + ".wav");
    WriteWav(p, rate, channels, seconds);
    return p.string();
  }
  // Goes in whole frames instead of one large step, as a game loop would. The count is rounded, so
  // 0.25 s gives 15 updates and not 14 through float error.
  static void Advance(AudioBackend& b, float seconds) {
    for (int i = 0, n = static_cast<int>(std::lround(seconds / kFrame)); i < n; ++i) b.Update(kFrame);
  }
  fs::path dir_;
};

TEST_F(AudioTest, ClipLengthComesFromTheDecodedSound) {
  struct Case {
    const char* name;
    float seconds;
    int rate, channels;
  } cases[] = {{"tone_a", 0.5f, 44100, 1}, {"tone_b", 0.25f, 22050, 2}, {"tone_c", 1.2f, 8000, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = AudioClip::FromFile(Wav(c.name, c.seconds, c.rate, c.channels));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), c.name);
    EXPECT_NEAR(clip->Length(), c.seconds, 0.002);
  }
}

TEST_F(AudioTest, MissingOrBrokenFilesGiveNoClip) {
  std::ofstream(dir_ / "text.wav") << "this is not a sound";
  // Opening the stream is enough to leave a file of zero bytes.
  std::ofstream(dir_ / "empty.ogg");
  // Four ways to fail: no file, a file that is not sound, an empty file and a directory.
  for (std::string path : {(dir_ / "absent.ogg").string(), (dir_ / "text.wav").string(),
                           (dir_ / "empty.ogg").string(), dir_.string()}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(AudioClip::FromFile(path), nullptr);
  }
}

TEST_F(AudioTest, OggClipsDecode) {
  std::string wav = Wav("voice", 0.75f);
  std::string ogg = (dir_ / "voice.ogg").string();
  // Encoding needs an outside program, so the test is skipped where it is not installed or fails.
  if (system(("oggenc -Q -o '" + ogg + "' '" + wav + "' 2>/dev/null").c_str()) != 0) GTEST_SKIP() << "no oggenc";
  auto clip = AudioClip::FromFile(ogg);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->Name(), "voice");
  EXPECT_NEAR(clip->Length(), 0.75, 0.01);
}

TEST_F(AudioTest, RecorderLogsCallsAndEndsOneShotsAfterTheirLength) {
  RecorderAudioBackend rec;
  auto shot = AudioClip::Make("se_tap", 0.5f);
  auto bgm = AudioClip::Make("bgm_home", 1.0f);
  int a = rec.Play(shot, false, 0.8f);
  int b = rec.Play(bgm, true, 1.5f);  // volumes are clamped to 0..1
  EXPECT_NE(a, b);
  EXPECT_TRUE(rec.IsPlaying(a));

  Advance(rec, 0.25f);
  EXPECT_NEAR(rec.Position(a), 0.25f, 1e-3);
  rec.Pause(a);
  EXPECT_FALSE(rec.IsPlaying(a));
  Advance(rec, 1.0f);  // paused time does not count
  EXPECT_NEAR(rec.Position(a), 0.25f, 1e-3);
  rec.Resume(a);
  // 14 frames on top of the 15 before the pause make 29, one short of the 30 that fill 0.5 s. The
  // single update below is the one that ends the voice.
  Advance(rec, 0.25f - kFrame);
  EXPECT_TRUE(rec.IsPlaying(a));
  rec.Update(kFrame);
  EXPECT_FALSE(rec.IsPlaying(a)) << "a one-shot ends with its clip";
  EXPECT_TRUE(rec.IsPlaying(b)) << "a loop goes on";
  // The loop ran through all the updates: 0.25 + 1 + 0.25 = 1.5 s. The recorder's position is not
  // wrapped at the clip's length of 1 s.
  EXPECT_NEAR(rec.Position(b), 1.5f, 1e-3);

  rec.SetVolume(b, 0.3f);
  rec.Stop(b);
  EXPECT_FALSE(rec.IsPlaying(b));
  int c = rec.Play(shot, false, 1);
  EXPECT_GT(c, b) << "voice ids are never reused";

  // time is the recorder's own clock, which runs on while a voice is paused: the pause is at 0.25
  // and the resume 1 s later at 1.25. The volume given as 1.5 is logged as 1.
  struct Expect {
    const char* event;
    const char* clip;
    float volume;
    bool loop;
    int voice;
    float time;
  } expected[] = {
      {"play", "se_tap", 0.8f, false, a, 0},      {"play", "bgm_home", 1, true, b, 0},
      {"pause", "se_tap", 0.8f, false, a, 0.25f}, {"resume", "se_tap", 0.8f, false, a, 1.25f},
      {"volume", "bgm_home", 0.3f, true, b, 1.5f}, {"stop", "bgm_home", 0.3f, true, b, 1.5f},
      {"play", "se_tap", 1, false, c, 1.5f},
  };
  const auto& records = rec.Records();
  // Stops here on a mismatch, since the loop below indexes expected by the number of records. The
  // one-shot's natural end leaves no record of its own.
  ASSERT_EQ(records.size(), std::size(expected));
  for (size_t i = 0; i < records.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(records[i].event, expected[i].event);
    EXPECT_EQ(records[i].clip, expected[i].clip);
    EXPECT_FLOAT_EQ(records[i].volume, expected[i].volume);
    EXPECT_EQ(records[i].loop, expected[i].loop);
    EXPECT_EQ(records[i].voice, expected[i].voice);
    EXPECT_NEAR(records[i].time, expected[i].time, 1e-3);
  }
}

TEST_F(AudioTest, CurrentFallsBackToAMutedRecorder) {
  AudioBackend::SetCurrent(nullptr);
  ASSERT_NE(AudioBackend::Current(), nullptr);
  EXPECT_TRUE(AudioBackend::Current()->IsRecorder());
  {
    auto own = AudioBackend::Create(true);
    AudioBackend::SetCurrent(own.get());
    EXPECT_EQ(AudioBackend::Current(), own.get());
  }
  // A destroyed backend never stays current.
  EXPECT_NE(AudioBackend::Current(), nullptr);
  // own was destroyed at the end of the block while it was current, and the fallback took its
  // place.
  EXPECT_TRUE(AudioBackend::Current()->IsRecorder());
}

class AudioSourceTest : public AudioTest {
 protected:
  void SetUp() override {
    AudioTest::SetUp();
    // Sources play on whatever backend is current, so their calls land in rec_, where the tests
    // can read them.
    AudioBackend::SetCurrent(&rec_);
  }
  // Joins event and clip, as in "play:bgm", so that a whole run compares as one list, order
  // included.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (auto& r : rec_.Records()) out.push_back(r.event + ":" + r.clip);
    return out;
  }
  RecorderAudioBackend rec_;
};

TEST_F(AudioSourceTest, PlayRestartsAndStopEnds) {
  AudioSource src;
  src.Play();  // no clip: nothing happens
  EXPECT_TRUE(rec_.Records().empty());
  src.clip = AudioClip::Make("voice_01", 2.f);
  src.volume = 0.5f;
  src.Play();
  EXPECT_TRUE(src.IsPlaying());
  Advance(rec_, 1.f);
  EXPECT_NEAR(src.Time(), 1.f, 1e-3);
  // Playing again stops the old voice and starts a new one, which is why a stop stands between the
  // two plays in the log.
  src.Play();  // from the start
  EXPECT_NEAR(src.Time(), 0.f, 1e-6);
  EXPECT_TRUE(src.IsPlaying());
  src.Stop();
  EXPECT_FALSE(src.IsPlaying());
  EXPECT_EQ(src.Time(), 0.f);
  src.Stop();  // nothing left to stop
  // The second Stop adds nothing to the log.
  EXPECT_EQ(Events(), (std::vector<std::string>{"play:voice_01", "stop:voice_01", "play:voice_01", "stop:voice_01"}));
  EXPECT_FLOAT_EQ(rec_.Records()[0].volume, 0.5f);
}

TEST_F(AudioSourceTest, VolumeAndMuteApplyWhilePlaying) {
  AudioSource src;
  src.clip = AudioClip::Make("bgm", 3.f);
  src.loop = true;
  src.Play();
  src.Update(kFrame);
  EXPECT_EQ(rec_.Records().size(), 1u) << "an unchanged volume is not sent again";
  src.volume = 0.25f;
  // Two updates follow the change, but only the first sends it on.
  src.Update(kFrame);
  src.Update(kFrame);
  // Muting is sent as volume 0 and leaves the volume field alone, so unmuting can send 0.25 again.
  src.mute = true;
  src.Update(kFrame);
  EXPECT_TRUE(src.IsPlaying()) << "muted sound keeps playing";
  src.mute = false;
  src.Update(kFrame);
  std::vector<float> volumes;
  for (auto& r : rec_.Records())
    if (r.event == "volume") volumes.push_back(r.volume);
  EXPECT_EQ(volumes, (std::vector<float>{0.25f, 0.f, 0.25f}));
  EXPECT_FLOAT_EQ(rec_.Volume(rec_.Records()[0].voice), 0.25f);
}

TEST_F(AudioSourceTest, PauseKeepsTheTimeAndLoopsWrap) {
  AudioSource src;
  src.clip = AudioClip::Make("bgm", 2.f);
  src.loop = true;
  src.Play();
  Advance(rec_, 2.5f);
  // The source wraps the time of a loop: 2.5 s into a 2 s clip is 0.5 s.
  EXPECT_NEAR(src.Time(), 0.5f, 1e-3);
  src.Pause();
  EXPECT_FALSE(src.IsPlaying());
  Advance(rec_, 1.f);
  EXPECT_NEAR(src.Time(), 0.5f, 1e-3);
  src.UnPause();
  EXPECT_TRUE(src.IsPlaying());
  src.UnPause();  // not paused: nothing to resume
  EXPECT_EQ(Events(), (std::vector<std::string>{"play:bgm", "pause:bgm", "resume:bgm"}));
}

TEST_F(AudioSourceTest, SeekingGoesOnFromThereAndALoopComesRoundWhole) {
  AudioSource src;
  src.clip = AudioClip::Make("track", 10.f);
  src.loop = true;
  // Leaves no trace in the log, and Play below still starts from 0.
  src.SetTime(3.f);  // nothing plays yet: nothing to seek
  src.Play();
  Advance(rec_, 1.f);
  src.SetTime(6.f);
  EXPECT_NEAR(src.Time(), 6.f, 1e-3);
  Advance(rec_, 1.f);
  EXPECT_NEAR(src.Time(), 7.f, 1e-3);
  src.SetTime(99.f);
  // 99 is cut to the clip's 10 s, and for a loop the end is the same place as 0.
  EXPECT_NEAR(src.Time(), 0.f, 1e-3) << "past the end is the end, where a loop starts again";
  src.Pause();
  src.SetTime(4.f);
  Advance(rec_, 1.f);
  EXPECT_NEAR(src.Time(), 4.f, 1e-3) << "a paused track keeps the new place";
  EXPECT_EQ(Events(), (std::vector<std::string>{"play:track", "seek:track", "seek:track", "pause:track", "seek:track"}));
}

TEST_F(AudioTest, MixerSeeksAndLoopsTheWholeClipAfterwards) {
  auto backend = AudioBackend::Create(false);
  // Create hands back a recorder when no device opens, so the cast on the next line needs this
  // check first.
  ASSERT_FALSE(backend->IsRecorder()) << SDL_GetError();
  auto* mixer = dynamic_cast<hl::SdlAudioBackend*>(backend.get());
  AudioBackend::SetCurrent(backend.get());
  auto clip = AudioClip::FromFile(Wav("seek", 1.f, 22050, 2));
  ASSERT_NE(clip, nullptr);
  int v = backend->Play(clip, true, 1.f);
  int ch = mixer->ChannelOf(v);
  ASSERT_GE(ch, 0);
  // Near the end on purpose: what remains is shorter than the clip, so the next round must go back
  // to the whole of it.
  backend->Seek(v, 0.9f);
  EXPECT_NEAR(backend->Position(v), 0.9f, 1e-3);
  EXPECT_EQ(mixer->ChannelOf(v), ch) << "the same channel goes on";
  EXPECT_TRUE(backend->IsPlaying(v));
  // Stands in for playback reaching the end, without waiting in real time.
  Mix_HaltChannel(ch);  // as if the rest of the clip had played
  backend->Update(kFrame);
  EXPECT_TRUE(backend->IsPlaying(v)) << "a looping voice starts the whole clip again";
  // The new round starts from 0 in this update and counts its one frame.
  EXPECT_NEAR(backend->Position(v), kFrame, 1e-3);
  backend->Seek(v, 5.f);  // beyond the end
  backend->Stop(v);
  EXPECT_FALSE(backend->IsPlaying(v));
  AudioBackend::SetCurrent(nullptr);
}

TEST_F(AudioSourceTest, OneShotEndsOnItsOwn) {
  AudioSource src;
  src.clip = AudioClip::Make("se", 0.5f);
  src.Play();
  // 30 frames, exactly the clip's length.
  Advance(rec_, 0.5f);
  EXPECT_FALSE(src.IsPlaying());
  EXPECT_EQ(src.Time(), 0.f);
  src.Pause();
  src.Stop();
  // Pause and Stop on a voice that has already ended send nothing to the backend.
  EXPECT_EQ(Events(), (std::vector<std::string>{"play:se"}));
}

TEST_F(AudioSourceTest, DestroyingTheSourceStopsItsVoice) {
  auto clip = AudioClip::Make("bgm", 5.f);
  {
    AudioSource src;
    src.clip = clip;
    src.loop = true;
    src.Play();
  }
  {
    AudioSource other;
    other.clip = clip;
    other.Play();
    // The destructor runs at the end of the block as well, so OnDestroy must leave it no voice to
    // stop.
    other.OnDestroy();  // the engine calls OnDestroy, then deletes: one stop, not two
    EXPECT_FALSE(other.IsPlaying());
  }
  EXPECT_EQ(Events(), (std::vector<std::string>{"play:bgm", "stop:bgm", "play:bgm", "stop:bgm"}));
}

TEST_F(AudioSourceTest, AVoiceOfAReplacedBackendIsForgotten) {
  AudioSource src;
  src.clip = AudioClip::Make("bgm", 5.f);
  src.Play();
  RecorderAudioBackend next;
  AudioBackend::SetCurrent(&next);
  EXPECT_FALSE(src.IsPlaying());
  // The voice belongs to rec_, so its number means nothing to next. The stop reaches neither of
  // them: next stays empty and rec_ holds only the play.
  src.Stop();
  EXPECT_TRUE(next.Records().empty());
  EXPECT_EQ(Events(), (std::vector<std::string>{"play:bgm"}));
}

// The real backend, on SDL's silent dummy device: what reaches SDL2_mixer's channels.
TEST_F(AudioTest, MixerBackendPlaysOnChannels) {
  auto early = AudioClip::FromFile(Wav("early", 5.f));  // decoded before any device opened
  auto backend = AudioBackend::Create(false);
  ASSERT_FALSE(backend->IsRecorder()) << SDL_GetError();
  auto* mixer = dynamic_cast<hl::SdlAudioBackend*>(backend.get());
  ASSERT_NE(mixer, nullptr);
  AudioBackend::SetCurrent(backend.get());
  EXPECT_TRUE(backend->Records().empty());
  // Passing -1 only asks for the number of channels and changes nothing.
  EXPECT_GE(Mix_AllocateChannels(-1), 32);

  auto clip = AudioClip::FromFile(Wav("tone", 5.f, 22050, 2));
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->Length(), 5.f, 0.002);

  int v = backend->Play(clip, false, 0.5f);
  int ch = mixer->ChannelOf(v);
  ASSERT_GE(ch, 0);
  EXPECT_TRUE(backend->IsPlaying(v));
  EXPECT_EQ(Mix_Playing(ch), 1);
  // SDL2_mixer volumes run from 0 to 128, so 0.5 becomes 64. Here too -1 only reads the value.
  EXPECT_EQ(Mix_Volume(ch, -1), 64);
  backend->SetVolume(v, 1.f);
  EXPECT_EQ(Mix_Volume(ch, -1), 128);

  backend->Update(0.25f);
  backend->Pause(v);
  EXPECT_FALSE(backend->IsPlaying(v));
  EXPECT_EQ(Mix_Paused(ch), 1);
  backend->Update(0.25f);
  // Position adds up the time passed to Update, not real time. The 0.25 s given while paused is
  // left out.
  EXPECT_NEAR(backend->Position(v), 0.25f, 1e-4);
  backend->Resume(v);
  EXPECT_TRUE(backend->IsPlaying(v));

  int e = backend->Play(early, true, 1.f);
  EXPECT_TRUE(backend->IsPlaying(e)) << "a clip decoded without a device plays once one is open";
  // The first voice has been resumed and still holds its channel.
  EXPECT_NE(mixer->ChannelOf(e), ch);

  backend->Stop(v);
  EXPECT_FALSE(backend->IsPlaying(v));
  EXPECT_EQ(Mix_Playing(ch), 0);

  // A channel that ended is reused: the old voice must not answer for the new sound.
  int w = backend->Play(clip, false, 1.f);
  int wch = mixer->ChannelOf(w);
  ASSERT_GE(wch, 0);
  Mix_HaltChannel(wch);  // as if it had played to the end
  int x = backend->Play(clip, false, 1.f);
  // The halted channel is handed out again, so w and x share a number. Voice ids, not channels,
  // must decide which sound is playing.
  EXPECT_EQ(mixer->ChannelOf(x), wch);
  EXPECT_FALSE(backend->IsPlaying(w));
  EXPECT_TRUE(backend->IsPlaying(x));

  // No samples: a voice that has already ended.
  int silent = backend->Play(AudioClip::Make("nothing", 1.f), false, 1.f);
  EXPECT_FALSE(backend->IsPlaying(silent));

  // More voices than channels: the mixer grows.
  std::vector<int> many;
  // 40 voices at once; they stay audible together only if none takes the channel of another.
  for (int i = 0; i < 40; ++i) many.push_back(backend->Play(clip, false, 0.1f));
  for (int id : many) EXPECT_TRUE(backend->IsPlaying(id));

  AudioSource src;
  src.clip = clip;
  src.volume = 0.25f;
  src.Play();
  EXPECT_TRUE(src.IsPlaying());
  src.Stop();
  EXPECT_FALSE(src.IsPlaying());
}

// Speech is made in memory: the mixer converts its samples to the device's format like a file's.
TEST_F(AudioTest, ClipsMadeFromSamplesPlayOnTheMixerAtTheirLength) {
  // 11025 samples at 22050 a second last 0.5 s.
  std::vector<int16_t> samples(11025);
  // A square wave: 25 samples high, 25 low, so its peak is known to be 12000.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(i % 50 < 25 ? 12000 : -12000);
  auto clip = AudioClip::FromSamples("speech", samples, 22050);  // made before any device opened
  ASSERT_NE(clip, nullptr);
  auto backend = AudioBackend::Create(false);
  ASSERT_FALSE(backend->IsRecorder()) << SDL_GetError();
  auto* mixer = dynamic_cast<hl::SdlAudioBackend*>(backend.get());
  AudioBackend::SetCurrent(backend.get());
  Mix_Chunk* chunk = hl::mixer::ChunkFor(*clip);
  ASSERT_NE(chunk, nullptr);
  EXPECT_NEAR(hl::mixer::ChunkSeconds(chunk), 0.5f, 0.002f) << "resampled to the device, same length";
  int peak = 0;
  // alen counts bytes, so the loop steps by 2 and i / 2 is the index of the 16-bit sample. The i +
  // 1 test keeps it off an odd last byte.
  for (Uint32 i = 0; i + 1 < chunk->alen; i += 2) peak = std::max(peak, std::abs(static_cast<int>(reinterpret_cast<int16_t*>(chunk->abuf)[i / 2])));
  // Well under the 12000 put in, which leaves room for changes made by resampling.
  EXPECT_GT(peak, 8000) << "the samples survive the conversion";
  int v = backend->Play(clip, false, 0.6f);
  ASSERT_GE(mixer->ChannelOf(v), 0);
  EXPECT_TRUE(backend->IsPlaying(v));
  // 0.6 * 128 = 76.8, which is rounded to 77; cutting it off would give 76.
  EXPECT_EQ(Mix_Volume(mixer->ChannelOf(v), -1), 77);
  backend->Stop(v);
  EXPECT_FALSE(backend->IsPlaying(v));
}

TEST_F(AudioTest, NoDeviceMeansAMutedRecorderNotAFailure) {
  const char* old = std::getenv("SDL_AUDIODRIVER");
  // Copied at once, because the setenv below may invalidate the pointer from getenv.
  std::string saved = old ? old : "";
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  auto backend = AudioBackend::Create(false);
  // The variable is put back before the first assertion, which could leave the test early and pass
  // the bad driver on to later tests.
  if (saved.empty())
    unsetenv("SDL_AUDIODRIVER");
  else
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  ASSERT_TRUE(backend->IsRecorder());
  EXPECT_TRUE(dynamic_cast<RecorderAudioBackend&>(*backend).IsMuted());
  // Clips still decode (on a silent device of their own), so lengths and timing hold.
  auto clip = AudioClip::FromFile(Wav("tone", 0.5f));
  ASSERT_NE(clip, nullptr);
  EXPECT_NEAR(clip->Length(), 0.5f, 0.002);
  int v = backend->Play(clip, false, 1.f);
  EXPECT_TRUE(backend->IsPlaying(v));
  // The recorder still times its voices, so the one-shot ends after its 30 frames as it would on a
  // device.
  Advance(*backend, 0.5f);
  EXPECT_FALSE(backend->IsPlaying(v));
  // A muted recorder keeps no log, although Play was called on it.
  EXPECT_TRUE(backend->Records().empty());
}

}  // namespace
