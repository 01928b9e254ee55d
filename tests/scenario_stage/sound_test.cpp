// The sound manager on the recording audio backend: the music channel with its fade onto a fresh
// channel, pause and resume, the delayed effect, the voice channel and the volumes; and the script's
// sound and effect lines through the stage.
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/RecorderAudioBackend.h"
#include "engine/ui/Canvas.h"
#include "scenario/stage/QuakeEffect.h"

namespace hl::test {
namespace {

// Each test gets five registered clips and three different volumes, 0.5 for music, 0.8 for effects
// and 0.7 for voices, so a recorded volume also tells which setting it came from. The helpers read
// the recorder's log, so the tests check what reached the backend and not just the manager's own
// fields.
class SoundTest : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    AddSound("theme", 30);
    AddSound("other", 30);
    AddSound("bell", 1);
    AddSound("door", 1);
    AddSound("mika_001", 2);
    AppManager::saveData.bgm_volume = 0.5f;
    AppManager::saveData.se_volume = 0.8f;
    AppManager::saveData.voice_volume = 0.7f;
    sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    sound->ChangeVolume();
  }
  // The cast is unchecked, so this holds only while the recorder is the current backend.
  RecorderAudioBackend& Recorder() { return *static_cast<RecorderAudioBackend*>(AudioBackend::Current()); }
  // The voice id of the last "play" of a clip, 0 when none.
  int LastPlay(const std::string& clip) {
    // Later matches overwrite the id, so after two plays of one clip this gives the second voice.
    // The tests that compare an old voice with its successor depend on that.
    int id = 0;
    for (auto& r : NewRecords("play"))
      if (r.clip == clip) id = r.voice;
    return id;
  }
  int Plays(const std::string& clip) {
    int n = 0;
    // The comparison adds 1 or 0. Plays that have since been stopped still count, and reading the
    // records does not use them up, so a clip stopped and started again gives 2.
    for (auto& r : NewRecords("play")) n += r.clip == clip;
    return n;
  }
  // Shared instance, not owned here. The ASSERT in SetUp keeps a test body from running with null.
  SoundManager* sound = nullptr;
};

TEST_F(SoundTest, TheSameMusicAskedForAgainKeepsPlayingAndAfterAStopStartsOver) {
  sound->PlayBGM("theme.ogg");
  Frames(2);
  sound->PlayBGM("theme.ogg");
  Frames(2);
  // Two requests but one "play" record: the second request found the same name in currentBgm.
  EXPECT_EQ(Plays("theme"), 1);
  EXPECT_EQ(sound->currentBgm, "theme.ogg");
  auto plays = NewRecords("play");
  ASSERT_EQ(plays.size(), 1u);
  EXPECT_TRUE(plays[0].loop);
  EXPECT_FLOAT_EQ(plays[0].volume, 0.5f);
  // A fade of 0 silences the voice within the call, as no frame runs before the checks. The name
  // is emptied as well, and the same request then starts a second play.
  sound->StopBGM(0);
  EXPECT_EQ(sound->currentBgm, "");
  EXPECT_FALSE(Recorder().IsPlaying(plays[0].voice));
  sound->PlayBGM("theme.ogg");
  EXPECT_EQ(Plays("theme"), 2);
}

TEST_F(SoundTest, AFadingStopLowersTheVolumeLinearlyWhileNewMusicStartsOnAFreshChannel) {
  sound->PlayBGM("theme.ogg");
  Frames(1);
  const int theme = LastPlay("theme");
  AudioSource* first = sound->bgmSource;
  sound->StopBGM(1);
  // The swap happens inside StopBGM: the old source goes on fading by itself while bgmSource is
  // already free for the next music.
  EXPECT_NE(sound->bgmSource, first);
  EXPECT_EQ(sound->FadingSourceCount(), 1);
  Seconds(0.5f);
  // Half of the one-second fade has passed, so the volume is 0.5 * (1 - 0.5) = 0.25.
  EXPECT_NEAR(Recorder().Volume(theme), 0.25f, 0.02f);
  sound->PlayBGM("other.ogg");
  const int other = LastPlay("other");
  ASSERT_NE(other, 0);
  Frames(1);
  EXPECT_TRUE(Recorder().IsPlaying(other));
  // The new music has its full volume while the old one is still fading, so the fade belongs to
  // the old source alone.
  EXPECT_FLOAT_EQ(Recorder().Volume(other), 0.5f);
  // Together with the 0.5 s and the frame above this passes the one-second mark, where the faded
  // source is stopped and dropped from the count.
  Seconds(0.55f);
  EXPECT_FALSE(Recorder().IsPlaying(theme));
  EXPECT_TRUE(Recorder().IsPlaying(other));
  EXPECT_EQ(sound->FadingSourceCount(), 0);
}

TEST_F(SoundTest, AStopWithNothingPlayingChangesNothing) {
  sound->PlayBGM("absent.ogg");  // no such file: nothing plays
  sound->StopBGM(1);
  // The name is kept even though no clip started, and the stop leaves it alone. Code that reads
  // currentBgm can't take it as proof that music is sounding.
  EXPECT_EQ(sound->currentBgm, "absent.ogg");
  EXPECT_EQ(sound->FadingSourceCount(), 0);
}

TEST_F(SoundTest, PauseFadesToSilenceAndResumePlaysAtTheMusicVolume) {
  sound->PlayBGM("theme.ogg");
  Frames(1);
  const int theme = LastPlay("theme");
  sound->PauseBGM(true);
  Seconds(0.25f);
  // Half the volume is left after 0.25 s, which puts the whole pause fade at about 0.5 s. The next
  // wait brings the total to 0.55 s, just past its end.
  EXPECT_NEAR(Recorder().Volume(theme), 0.25f, 0.03f);
  Seconds(0.3f);
  EXPECT_FALSE(sound->bgmSource->IsPlaying());
  EXPECT_FALSE(NewRecords("pause").empty());
  sound->PauseBGM(false);
  Frames(1);
  // This is the voice from before the pause: it was paused and not stopped, so resuming needs no
  // new play. The volume is back at 0.5 after one frame, without a fade in.
  EXPECT_TRUE(Recorder().IsPlaying(theme));
  EXPECT_FLOAT_EQ(Recorder().Volume(theme), 0.5f);
}

TEST_F(SoundTest, AResumeDuringThePauseFadeCancelsIt) {
  sound->PlayBGM("theme.ogg");
  Frames(1);
  const int theme = LastPlay("theme");
  sound->PauseBGM(true);
  Seconds(0.2f);
  sound->PauseBGM(false);
  // 0.8 s after the pause began, a fade that had not been cancelled would have run out and paused
  // the voice.
  Seconds(0.6f);
  EXPECT_TRUE(Recorder().IsPlaying(theme));
  EXPECT_FLOAT_EQ(Recorder().Volume(theme), 0.5f);
}

TEST_F(SoundTest, ADelayedEffectPlaysAfterItsDelayAndANewOneReplacesIt) {
  sound->PlaySE("bell.ogg", 0.3f);
  float rang = SecondsUntil([&] { return Plays("bell") > 0; }, 1);
  EXPECT_NEAR(rang, 0.3f, 0.034f);
  EXPECT_FLOAT_EQ(NewRecords("play").back().volume, 0.8f);

  // An effect still waiting for its delay is replaced, not played after the new one.
  sound->PlaySE("bell.ogg", 0.5f);
  Seconds(0.1f);
  sound->PlaySE("door.ogg", 0);
  Seconds(1);
  // The one bell is the first, played before the replacement. The second was due 0.5 s after its
  // request, well within the 1.1 s waited here.
  EXPECT_EQ(Plays("bell"), 1);
  EXPECT_EQ(Plays("door"), 1);
}

TEST_F(SoundTest, AVoiceCutsOffTheOneStillPlaying) {
  sound->PlayVoice("mika_001.ogg");
  const int first = LastPlay("mika_001");
  sound->PlayVoice("mika_001.ogg");
  const int second = LastPlay("mika_001");
  // Unlike music, the same voice file asked for twice starts again on a new voice, and the first
  // is cut within the call.
  EXPECT_NE(first, second);
  EXPECT_FALSE(Recorder().IsPlaying(first));
  EXPECT_TRUE(Recorder().IsPlaying(second));
  EXPECT_FLOAT_EQ(Recorder().Volume(second), 0.7f);
}

TEST_F(SoundTest, AVolumeChangeReachesThePlayingSoundAtOnce) {
  sound->PlayBGM("theme.ogg");
  Frames(1);
  const int theme = LastPlay("theme");
  AppManager::saveData.bgm_volume = 0.2f;
  // Writing saveData is not enough by itself; this call carries the new value to the voice already
  // playing.
  sound->ChangeVolume();
  Frames(1);
  EXPECT_FLOAT_EQ(Recorder().Volume(theme), 0.2f);
}

// --- the script's sound and effect lines ---

TEST_F(SoundTest, MusicLinesPlayOnceStopWithTheirFadeAndAreRemembered) {
  // The script gives clip names without an extension and fade times in milliseconds: "theme" is
  // remembered as "theme.ogg", and 2000 becomes a fade of 2.0 s.
  Start("@bgm,play,theme\none\n@bgm,play,theme\ntwo\n@bgm,stop,2000\nthree\n@bgm,play,theme\n@bgm,stop\nfour\n");
  ASSERT_TRUE(ReadUntilPage("one", 1));
  EXPECT_EQ(Record().bgmName, "theme.ogg");
  ASSERT_TRUE(ReadUntilPage("two", 1));
  EXPECT_EQ(Plays("theme"), 1);
  const int theme = LastPlay("theme");
  ASSERT_TRUE(ReadUntilPage("three", 1));
  EXPECT_EQ(Record().bgmName, "");
  Seconds(1);
  // One second into the two-second fade, 0.5 * (1 - 1/2) = 0.25.
  EXPECT_NEAR(Recorder().Volume(theme), 0.25f, 0.03f);
  ASSERT_TRUE(ReadUntilPage("four", 1));
  EXPECT_EQ(Plays("theme"), 2);
  // The voice is looked up again because the variable still holds the first play. The last stop
  // line has no time, so it cuts this second play at once.
  EXPECT_FALSE(Recorder().IsPlaying(LastPlay("theme")));
  EXPECT_EQ(Events("bgm_stop"), (std::vector<std::string>{R"({"event":"bgm_stop","fade":2.0})",
                                                          R"({"event":"bgm_stop","fade":0.0})"}));
}

TEST_F(SoundTest, AVoiceGoesWithItsPageInTheBacklogAndOnlyThere) {
  Start("@voice,play,mika_001:3\n#Mika\nHello.\nNo voice here.\n");
  ASSERT_TRUE(ReadUntilPage("No voice here.", 1));
  EXPECT_EQ(Plays("mika_001"), 1);
  ASSERT_EQ(screen.backlog.size(), 2u);
  EXPECT_EQ(screen.backlog[0].voice_filename, "mika_001.ogg");
  EXPECT_EQ(screen.backlog[1].voice_filename, "");
}

TEST_F(SoundTest, EffectLinesUseTheNameBeforeItsColonAndTheirDelay) {
  // The stop line neither adds an "se" event nor cancels the bell that is still waiting for its
  // 500 ms.
  Start("@se,play,door:2\n@se,wait,bell,500\n@se,stop,door\nshown\n");
  ASSERT_TRUE(ReadUntilPage("shown", 1));
  EXPECT_EQ(Plays("door"), 1);
  float rang = SecondsUntil([&] { return Plays("bell") > 0; }, 1);
  EXPECT_NEAR(rang, 0.5f, 0.05f);
  EXPECT_EQ(Events("se"), (std::vector<std::string>{R"({"event":"se","file":"door.ogg","delay":0.0})",
                                                    R"({"event":"se","file":"bell.ogg","delay":0.5})"}));
}

TEST_F(SoundTest, WhileJumpingOnlyMusicLinesRun) {
  Start("@bgm,play,theme\n@se,play,door\n@voice,play,mika_001\n@effect,quake\n@effect,black,500\nend\n", false);
  // Jump mode is set before the first ReadAction, so every line of the script is read under it.
  interp->jumpScenario = true;
  interp->ReadAction();
  Frames(3);
  EXPECT_EQ(Plays("theme"), 1);
  EXPECT_EQ(Plays("door"), 0);
  EXPECT_EQ(Plays("mika_001"), 0);
  EXPECT_EQ(Root("CutinRoot")->ChildCount(), 0);
  EXPECT_EQ(screen.finishCount, 1);
}

TEST_F(SoundTest, SkippingPlaysEffectsAndVoicesButNoScreenEffects) {
  AddPicture("park.jpg", 32, 18);
  Start("$park\n@se,play,door\n@voice,play,mika_001\n@effect,quake,large\n@effect,black,500\nshown\n", false);
  interp->autoSpeed = 2;
  interp->ReadAction();
  ASSERT_TRUE(ReadUntilPage("shown", 1));
  EXPECT_EQ(Plays("door"), 1);
  EXPECT_EQ(Plays("mika_001"), 1);
  // A large shake lasts 0.85 s and the black 0.5 s, so after three frames either would still be
  // found if it had been started.
  Frames(3);
  std::vector<QuakeEffect*> quakes;
  stageNode->GetComponentsInChildren(quakes, true);
  EXPECT_TRUE(quakes.empty());
  EXPECT_EQ(Root("CutinRoot")->ChildCount(), 0);
}

// --- shake and black ---

TEST_F(SoundTest, ALargeShakeMovesEveryBackgroundAndCharacterAndReturnsThem) {
  AddPicture("park.jpg", 32, 18);
  AddPicture("mika.png", 20, 40);
  AddPicture("ren.png", 20, 40);
  Start("$park\n@ch,mika,left,1\n@ch,ren,right,2\none\n@effect,quake,large\ntwo\n");
  ASSERT_TRUE(ReadUntilPage("one", 2));
  // shaken and rest run in parallel by index. The resting places are taken before the tap that
  // starts the shake.
  std::vector<Node*> shaken{Root("BackgroundRoot")->Child(0), Chara("1:mika"), Chara("2:ren")};
  std::vector<Vec2> rest;
  for (Node* n : shaken) rest.push_back(n->anchoredPosition);
  Tap();
  EXPECT_EQ(interp->currentMessage, "two");  // reading does not wait for it
  Seconds(0.1f);
  for (size_t i = 0; i < shaken.size(); ++i) {
    // The offset is measured from each object's own resting place, so all of them move by the same
    // 20 units wherever they stand.
    EXPECT_NEAR(shaken[i]->anchoredPosition.x, rest[i].x + 20, 0.5);
    EXPECT_NEAR(shaken[i]->anchoredPosition.y, rest[i].y + 20, 0.5);
  }
  Seconds(0.6f);
  for (Node* n : shaken) EXPECT_NE(n->GetComponent<QuakeEffect>(), nullptr);  // a large shake lasts 0.85 s
  Seconds(0.2f);
  for (size_t i = 0; i < shaken.size(); ++i) {
    EXPECT_EQ(shaken[i]->anchoredPosition, rest[i]);
    QuakeEffect* q = shaken[i]->GetComponent<QuakeEffect>();
    // 0.9 s have passed, beyond the 0.85 s. The component may be gone already or only marked for
    // removal, and both count as finished.
    EXPECT_TRUE(q == nullptr || q->IsDestroying());
  }
  EXPECT_FLOAT_EQ(QuakeEffect::Duration(QuakeEffect::LEVEL::small), 0.45f);
  EXPECT_FLOAT_EQ(QuakeEffect::Duration(QuakeEffect::LEVEL::large), 0.85f);
}

TEST_F(SoundTest, ShakesInQuickSuccessionLeaveTheObjectWhereItStood) {
  AddPicture("park.jpg", 32, 18);
  Start("$park\none\n@effect,quake\n@effect,quake\ntwo\n");
  ASSERT_TRUE(ReadUntilPage("one", 1));
  Node* park = Root("BackgroundRoot")->Child(0);
  const Vec2 rest = park->anchoredPosition;
  Tap();
  Seconds(0.05f);
  // This third shake starts while the object is still displaced by the earlier ones. If it took
  // that position for the resting place, the object would end up shifted.
  stage->EffectCommand(SplitFields("@effect,quake"));
  Seconds(1);
  EXPECT_EQ(park->anchoredPosition, rest);
}

TEST_F(SoundTest, BlackBlocksInputForItsTimeAndTheNextLinesRunBehindFullBlack) {
  AddPicture("park.jpg", 32, 18);
  AddPicture("room.jpg", 32, 18);
  Start("$park\none\n@effect,black,1000\n$room\ntwo\n");
  ASSERT_TRUE(ReadUntilPage("one", 1));
  Tap();
  Frames(1);
  ASSERT_EQ(Root("CutinRoot")->ChildCount(), 1);
  // The pointer leads into the effect's own node, which is removed when the effect ends, so it
  // must not be read after the last wait below.
  CanvasGroup* black = Root("CutinRoot")->Child(0)->GetComponent<CanvasGroup>();
  EXPECT_FALSE(screen.inputEnabled);
  Seconds(0.5f);
  EXPECT_GT(black->alpha, 0.5f);
  EXPECT_EQ(LiveNames("BackgroundRoot"), (std::vector<std::string>{"park"}));
  float changed = SecondsUntil([&] { return LiveNames("BackgroundRoot") == std::vector<std::string>{"room"}; }, 2);
  // Counted from the 0.5 s already waited: the room appears about 1 s after the start, which is
  // the 1000 ms of the script line.
  EXPECT_GE(changed, 0.45f);
  EXPECT_LT(changed, 0.6f);
  EXPECT_GT(black->alpha, 0.9f);  // the change happens under (nearly) full black
  EXPECT_EQ(Events("black"), (std::vector<std::string>{R"({"event":"black","seconds":1.0})"}));
  Seconds(1.1f);
  EXPECT_EQ(Root("CutinRoot")->ChildCount(), 0);
  EXPECT_EQ(screen.labels[0], "two");
}

}  // namespace
}  // namespace hl::test
