#pragma once
// Plays one clip at a time on the current audio backend, like a speaker attached to a node.
#include <memory>

#include "engine/Component.h"
#include "engine/audio/AudioClip.h"

namespace hl {

class AudioBackend;

class AudioSource : public Component {
 public:
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  float volume = 1;   // 0..1, applied to the playing voice every frame
  bool mute = false;  // keeps playing (and its time running) at volume 0

  void Play();  // from the start, even when already playing
  void Pause();
  void UnPause();
  void Stop();
  bool IsPlaying() const;  // false while paused and once the clip ended
  float Time() const;      // seconds into the clip (wraps around for a loop)
  void SetTime(float seconds);  // goes on from there (while playing or paused)

  void Update(float dt) override;
  void OnDestroy() override;
  const char* TypeName() const override { return "AudioSource"; }

 private:
  float EffectiveVolume() const { return mute ? 0.f : volume; }
  AudioBackend* Backend() const;  // the backend of the voice, null when it is gone
  void ApplyVolume();

  AudioBackend* backend_ = nullptr;
  int voice_ = 0;
  float appliedVolume_ = -1;
  bool paused_ = false;
};

}  // namespace hl
