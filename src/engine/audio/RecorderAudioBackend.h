#pragma once
// Plays nothing: logs every call and keeps each voice's time from Update, so tests can check what
// would play and when. Also the muted stand-in when no sound device opens.
#include <map>

#include "engine/audio/AudioBackend.h"

namespace hl {

class RecorderAudioBackend : public AudioBackend {
 public:
  explicit RecorderAudioBackend(bool muted = false) : muted_(muted) {}

  int Play(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
  void Stop(int voice) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  float Position(int voice) const override;
  void Seek(int voice, float seconds) override;
  void Update(float dt) override;
  bool IsRecorder() const override { return true; }
  const std::vector<Record>& Records() const override { return records_; }

  // True when a real device was asked for and none opened: voices keep time, nothing is logged.
  bool IsMuted() const { return muted_; }
  float Time() const { return static_cast<float>(time_); }
  float Volume(int voice) const;  // 0 for a voice that is not playing
  void ClearRecords() { records_.clear(); }

 private:
  struct Voice {
    std::string clip;
    double length = 0;
    double position = 0;
    float volume = 0;
    bool loop = false;
    bool paused = false;
  };
  void Log(const char* event, int voice, const Voice* v, float volume);

  std::map<int, Voice> voices_;  // the voices that have not ended
  std::vector<Record> records_;
  int nextVoice_ = 1;
  double time_ = 0;
  bool muted_;
};

}  // namespace hl
