#include "engine/audio/AudioSource.h"

#include <cmath>

#include "engine/audio/AudioBackend.h"

namespace hl {

AudioSource::~AudioSource() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

AudioBackend* AudioSource::Backend() const {
  // A voice belongs to the backend that started it; once the loop swapped backends it is gone.
  if (!voice_ || backend_ != AudioBackend::Current()) return nullptr;
  return backend_;
}

void AudioSource::Play() {
  Stop();
  if (!clip) return;
  backend_ = AudioBackend::Current();
  appliedVolume_ = EffectiveVolume();
  voice_ = backend_->Play(clip, loop, appliedVolume_);
}

void AudioSource::Pause() {
  if (AudioBackend* b = Backend(); b && !paused_ && b->IsPlaying(voice_)) {
    b->Pause(voice_);
    paused_ = true;
  }
}

void AudioSource::UnPause() {
  if (AudioBackend* b = Backend(); b && paused_) {
    b->Resume(voice_);
    paused_ = false;
  }
}

void AudioSource::Stop() {
  // Only a voice still sounding (or paused) is stopped: an ended one has nothing left to stop.
  if (AudioBackend* b = Backend(); b && (paused_ || b->IsPlaying(voice_))) b->Stop(voice_);
  voice_ = 0;
  backend_ = nullptr;
  paused_ = false;
}

bool AudioSource::IsPlaying() const {
  AudioBackend* b = Backend();
  return b && !paused_ && b->IsPlaying(voice_);
}

float AudioSource::Time() const {
  AudioBackend* b = Backend();
  if (!b) return 0;
  float t = b->Position(voice_);
  float length = clip ? clip->Length() : 0;
  if (loop && length > 0) t = std::fmod(t, length);
  return t;
}

void AudioSource::SetTime(float seconds) {
  if (AudioBackend* b = Backend()) b->Seek(voice_, seconds);
}

void AudioSource::ApplyVolume() {
  AudioBackend* b = Backend();
  if (!b || EffectiveVolume() == appliedVolume_) return;
  appliedVolume_ = EffectiveVolume();
  b->SetVolume(voice_, appliedVolume_);
}

void AudioSource::Update(float) { ApplyVolume(); }

}  // namespace hl
