/*
 * Plays music, effects, voices and speech through separate audio sources that Awake adds to the
 * manager's node. Requests by file name hand a callback to AppManager::LoadAudioClip, and the
 * callback checks that the manager, the clip and the source still exist before it plays; speech
 * comes as a finished clip. Stopping and pausing music fade in routines that run across frames.
 * CancelPause has to come before the music source is given a new clip, faded out or resumed, or a
 * pause fade still running would keep lowering its volume.
 */
#include "ui/SoundManager.h"

#include <algorithm>

#include "core/AppManager.h"
#include "engine/Engine.h"
#include "engine/Layout.h"
#include "engine/Node.h"
#include "engine/audio/AudioSource.h"

namespace hl {

HL_REGISTER_COMPONENT(SoundManager);

void SoundManager::Awake() {
  // When this check fails the sources stay null, and the null tests in the other methods keep this
  // instance silent.
  if (!CheckInstance()) return;
  bgmSource = MakeSource(true);
  seSource = MakeSource(false);
  voiceSource = MakeSource(false);
  speechSource = MakeSource(false);
  ChangeVolume();
}

void SoundManager::OnDestroy() {
  if (seDelay_) seDelay_->Kill();
  seDelay_.reset();
  bgmSource = seSource = voiceSource = speechSource = nullptr;
}

AudioSource* SoundManager::MakeSource(bool loop) {
  AudioSource* s = node()->AddComponent<AudioSource>();
  s->loop = loop;
  return s;
}

void SoundManager::ChangeVolume() {
  const SaveData& save = AppManager::saveData;
  if (bgmSource) bgmSource->volume = std::clamp(save.bgm_volume, 0.f, 1.f);
  if (seSource) seSource->volume = std::clamp(save.se_volume, 0.f, 1.f);
  if (voiceSource) voiceSource->volume = std::clamp(save.voice_volume, 0.f, 1.f);
  if (speechSource) speechSource->volume = std::clamp(save.voice_volume, 0.f, 1.f);
}

void SoundManager::PlaySpeech(std::shared_ptr<AudioClip> clip) {
  if (!speechSource) return;
  speechSource->Stop();
  speechSource->clip = std::move(clip);
  if (speechSource->clip) speechSource->Play();
}

bool SoundManager::IsSpeaking() const { return speechSource && speechSource->IsPlaying(); }

void SoundManager::PlayBGM(const std::string& fileName) {
  // The name is stored when the music is asked for, not when it starts, so a second request made
  // while the clip is still loading is dropped too.
  if (!currentBgm.empty() && currentBgm == fileName) return;
  currentBgm = fileName;
  std::weak_ptr<char> life = LifeToken();
  AppManager::LoadAudioClip(fileName, [this, life](std::shared_ptr<AudioClip> clip) {
    if (life.expired() || !clip || !bgmSource) return;
    // A pause fade works on this same source and would go on to pause the new track.
    CancelPause();
    bgmSource->clip = std::move(clip);
    bgmSource->Play();
  });
}

void SoundManager::StopBGM(float fadetime) {
  if (!bgmSource || !bgmSource->IsPlaying()) return;
  CancelPause();
  if (fadetime > 0) {
    // The old source goes off with its fade, and bgmSource points to a new one at the saved
    // volume. Later music, ChangeVolume and PauseBGM therefore leave the fading source alone.
    AudioSource* fading = bgmSource;
    bgmSource = MakeSource(true);
    ChangeVolume();
    ++fading_;
    StartRoutine(FadeOut(Ref<AudioSource>(fading), fadetime));
  } else {
    bgmSource->Stop();
    bgmSource->clip.reset();
  }
  currentBgm.clear();
}

namespace {
// Linear from `start` to 0 at elapsed / fadetime; a sum of frame times that falls a hair short of
// the fade time still ends it.
float FadeVolume(float start, float elapsed, float fadetime) {
  // With start 0.8 and a fade time of 2, 0.5 seconds gives t = 0.25 and a volume of 0.6. At t = 1
  // the result is exactly 0, which the fade loops wait for; a fade time of zero gets there on the
  // first step.
  float t = fadetime > 0 ? elapsed / fadetime : 1.f;
  if (t > 0.9999f) t = 1.f;
  return start + (0 - start) * t;
}
}  // namespace

Routine SoundManager::FadeOut(Ref<AudioSource> source, float fadetime) {
  const float start = source ? source->volume : 0;
  float elapsed = 0;
  // The source may be destroyed while the routine waits for a frame, so the Ref is tested again
  // after each wait. A source already at volume 0 skips the loop and is removed at once.
  while (source && source->volume > 0) {
    co_await NextFrame();
    elapsed += Engine::Get().DeltaTime();
    if (source) source->volume = FadeVolume(start, elapsed, fadetime);
  }
  // Counted down even if the source vanished during the fade, so FadingSourceCount does not stay
  // too high.
  --fading_;
  if (AudioSource* s = source.get()) {
    s->Stop();
    s->clip.reset();
    s->Destroy();
  }
}

void SoundManager::PauseBGM(bool pause) {
  if (!bgmSource) return;
  // During the fade, cancelling restores the saved volume. After the fade the source is paused
  // with its volume already put back, so UnPause is all that resuming needs.
  CancelPause();
  if (pause)
    pauseRoutine_ = StartRoutine(PauseFade(Ref<AudioSource>(bgmSource), kPauseFadeSeconds));
  else
    bgmSource->UnPause();
}

void SoundManager::CancelPause() {
  if (!pauseRoutine_.Running()) return;
  // A pause cut short leaves the volume where its fade was: the music comes back at full volume.
  StopRoutine(pauseRoutine_);
  ChangeVolume();
}

Routine SoundManager::PauseFade(Ref<AudioSource> source, float fadetime) {
  const float start = source ? source->volume : 0;
  float elapsed = 0;
  while (source && source->volume > 0) {
    co_await NextFrame();
    elapsed += Engine::Get().DeltaTime();
    if (source) source->volume = FadeVolume(start, elapsed, fadetime);
  }
  if (AudioSource* s = source.get()) {
    s->Pause();
    // Restored after Pause, so the jump back to full volume is not heard.
    s->volume = std::clamp(AppManager::saveData.bgm_volume, 0.f, 1.f);
  }
}

void SoundManager::PlaySE(const std::string& fileName, float wait) {
  seWait = wait;
  std::weak_ptr<char> life = LifeToken();
  AppManager::LoadAudioClip(fileName, [this, life](std::shared_ptr<AudioClip> clip) {
    if (life.expired() || !clip || !seSource) return;
    // One channel: a delayed effect still waiting is replaced by this one, not played over it.
    if (seDelay_) seDelay_->Kill();
    seDelay_.reset();
    seSource->clip = std::move(clip);
    if (seWait > 0) {
      seDelay_ = Tweens::Delay(this, seWait, [this] {
        // The handle is dropped as the delay fires, so the next effect does not find a finished
        // tween to kill.
        seDelay_.reset();
        if (seSource) seSource->Play();
      });
    } else {
      seSource->Play();
    }
  });
}

void SoundManager::PlayVoice(const std::string& fileName) {
  std::weak_ptr<char> life = LifeToken();
  AppManager::LoadAudioClip(fileName, [this, life](std::shared_ptr<AudioClip> clip) {
    if (life.expired() || !clip || !voiceSource) return;
    voiceSource->clip = std::move(clip);
    voiceSource->Play();
  });
}

}  // namespace hl
