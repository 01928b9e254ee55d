/*
 * Simulates playback with a map of voices whose positions advance in Update, so time runs at the
 * pace the caller feeds in. Play adds a voice, and Stop or reaching the clip's end removes it; the
 * other calls look it up by id. Log stamps each record with the same clock. Ids start at 1, which
 * leaves 0 to mean that no voice was started.
 */
#include "engine/audio/RecorderAudioBackend.h"

#include <algorithm>

namespace hl {

namespace {
float Clamp01(float v) { return std::clamp(v, 0.f, 1.f); }
}  // namespace

// A null v means the id is unknown: the call is still recorded, with an empty clip name and loop
// false.
void RecorderAudioBackend::Log(const char* event, int voice, const Voice* v, float volume) {
  if (muted_) return;  // a session without a sound device would only grow the log
  Record r;
  r.event = event;
  r.voice = voice;
  r.volume = volume;
  r.time = static_cast<float>(time_);
  if (v) {
    r.clip = v->clip;
    r.loop = v->loop;
  }
  records_.push_back(std::move(r));
}

int RecorderAudioBackend::Play(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) {
  if (!clip) return 0;
  int id = nextVoice_++;
  Voice v;
  v.clip = clip->Name();
  v.length = clip->Length();
  v.loop = loop;
  v.volume = Clamp01(volume);
  Log("play", id, &v, v.volume);
  // Log appended the play record just above unless muted, so back() is that record; when muted,
  // records_ has nothing to fill in.
  if (!muted_) {
    records_.back().length = clip->Length();
    records_.back().level = clip->Level();
  }
  voices_[id] = v;
  return id;
}

void RecorderAudioBackend::Stop(int voice) {
  auto it = voices_.find(voice);
  // Logged before the erase, because Log reads the voice through a pointer into the map.
  Log("stop", voice, it == voices_.end() ? nullptr : &it->second, it == voices_.end() ? 0 : it->second.volume);
  if (it != voices_.end()) voices_.erase(it);
}

void RecorderAudioBackend::Pause(int voice) {
  auto it = voices_.find(voice);
  Log("pause", voice, it == voices_.end() ? nullptr : &it->second, it == voices_.end() ? 0 : it->second.volume);
  if (it != voices_.end()) it->second.paused = true;
}

void RecorderAudioBackend::Resume(int voice) {
  auto it = voices_.find(voice);
  Log("resume", voice, it == voices_.end() ? nullptr : &it->second, it == voices_.end() ? 0 : it->second.volume);
  if (it != voices_.end()) it->second.paused = false;
}

void RecorderAudioBackend::SetVolume(int voice, float volume) {
  auto it = voices_.find(voice);
  // Clamped before both uses, so Volume() and the record agree: a call with 1.5 stores and logs 1.
  volume = Clamp01(volume);
  if (it != voices_.end()) it->second.volume = volume;
  Log("volume", voice, it == voices_.end() ? nullptr : &it->second, volume);
}

bool RecorderAudioBackend::IsPlaying(int voice) const {
  auto it = voices_.find(voice);
  // A paused voice reads as not playing but stays in the map, so Resume can still find it.
  return it != voices_.end() && !it->second.paused;
}

float RecorderAudioBackend::Position(int voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.f : static_cast<float>(it->second.position);
}

void RecorderAudioBackend::Seek(int voice, float seconds) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Seeking to 5 in a 2 s clip stores and logs 2. A one-shot left at its end stays in the map
  // until the next Update removes it, paused or not.
  it->second.position = std::clamp<double>(seconds, 0, it->second.length);
  Log("seek", voice, &it->second, static_cast<float>(it->second.position));
}

float RecorderAudioBackend::Volume(int voice) const {
  auto it = voices_.find(voice);
  return it == voices_.end() ? 0.f : it->second.volume;
}

void RecorderAudioBackend::Update(float dt) {
  if (dt < 0) dt = 0;
  time_ += dt;
  for (auto it = voices_.begin(); it != voices_.end();) {
    Voice& v = it->second;
    // The position of a looping voice is not wrapped: after 5 s of a 2 s clip it is 5, and
    // AudioSource::Time turns that into 1.
    if (!v.paused) v.position += dt;
    if (!v.loop && v.position >= v.length)
      it = voices_.erase(it);  // a one-shot ends after its clip's length
    else
      ++it;
  }
}

}  // namespace hl
