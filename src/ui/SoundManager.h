#pragma once
// The application's one sound service: a looping music channel, one sound-effect channel and one voice
// channel on the manager's own object, with the three volumes of the save record. Clips are loaded by
// file name through AppManager::LoadAudioClip and played when they arrive.
#include <memory>
#include <string>

#include "core/SingletonManager.h"
#include "engine/Component.h"
#include "engine/Tween.h"
#include "engine/audio/AudioClip.h"

namespace hl {

class AudioSource;

class SoundManager : public Behaviour, public SingletonManager<SoundManager> {
 public:
  // --- members, in declared order ---
  AudioSource* bgmSource = nullptr;    // looping; replaced by a fresh one when a stop fades out
  AudioSource* seSource = nullptr;
  AudioSource* voiceSource = nullptr;
  AudioSource* speechSource = nullptr;  // self-voicing's own channel, at the voice volume
  std::string currentBgm;              // the music last asked for; empty after a stop
  float seWait = 0;                    // delay for the sound effect being loaded

  static constexpr float kPauseFadeSeconds = 0.5f;

  void Awake() override;
  void OnDestroy() override;
  const char* TypeName() const override { return "SoundManager"; }

  // Starts the music (the file name with its extension); the same music asked for again keeps playing.
  void PlayBGM(const std::string& fileName);
  // Stops the music, fading it out over `fadetime` seconds on its own channel while a fresh channel
  // takes later music. Nothing happens when no music plays.
  void StopBGM(float fadetime);
  // Pauses the music after a short fade, or resumes it at the saved music volume.
  void PauseBGM(bool pause);
  // Plays an effect, `wait` seconds after its clip has arrived; a new effect replaces the one playing.
  void PlaySE(const std::string& fileName, float wait);
  // Plays a voice, cutting off the one still playing.
  void PlayVoice(const std::string& fileName);
  // Plays synthesised speech on its own channel, cutting off the speech still playing; null stops it.
  void PlaySpeech(std::shared_ptr<AudioClip> clip);
  bool IsSpeaking() const;
  // Applies the save record's volumes to the channels.
  void ChangeVolume();

  // How many music channels are still fading out.
  int FadingSourceCount() const { return fading_; }

 private:
  AudioSource* MakeSource(bool loop);
  Routine FadeOut(Ref<AudioSource> source, float fadetime);
  Routine PauseFade(Ref<AudioSource> source, float fadetime);
  void CancelPause();

  RoutineHandle pauseRoutine_;
  TweenPtr seDelay_;
  int fading_ = 0;
};

}  // namespace hl
