#pragma once
// Mixes sounds: SDL2_mixer on a real device, or a recorder that logs what would play.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace hl {

class AudioBackend {
 public:
  virtual ~AudioBackend();  // stops being Current() when it was
  // A voice is one playing instance; ids are never reused.
  virtual int Play(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) = 0;
  virtual void Stop(int voice) = 0;
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual bool IsPlaying(int voice) const = 0;  // false once it ended or was stopped
  virtual float Position(int voice) const = 0;  // seconds since it started (pauses excluded)
  // Goes on from `seconds` into the clip (a looping voice loops the whole clip again after it).
  virtual void Seek(int voice, float seconds) = 0;
  virtual void Update(float dt) = 0;            // once per frame (the recorder advances time)
  virtual bool IsRecorder() const = 0;

  struct Record {
    std::string event;  // "play", "stop", "pause", "resume", "volume", "seek" (volume: the seconds)
    std::string clip;
    float volume = 0;
    bool loop = false;
    int voice = 0;
    float time = 0;  // the recorder's clock when the call was made (seconds of Update)
    float length = 0;  // "play": the clip's length in seconds
    float level = -1;  // "play": the clip's loudness when known (AudioClip::Level)
  };
  // What the recorder logged (empty for a real device).
  virtual const std::vector<Record>& Records() const = 0;

  // A real device when one opens (muted recorder otherwise), or a recorder when asked.
  static std::unique_ptr<AudioBackend> Create(bool recorder);
  static AudioBackend* Current();
  static void SetCurrent(AudioBackend* backend);
};

}  // namespace hl
