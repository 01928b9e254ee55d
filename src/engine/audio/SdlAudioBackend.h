#pragma once
// Plays through SDL2_mixer: one mixer channel per voice, channels reused once their voice ended.
#include <map>
#include <memory>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace hl {

class SdlAudioBackend : public AudioBackend {
 public:
  // Null when no sound device opens.
  static std::unique_ptr<SdlAudioBackend> Open();
  ~SdlAudioBackend() override;

  int Play(const std::shared_ptr<AudioClip>& clip, bool loop, float volume) override;
  void Stop(int voice) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  void SetVolume(int voice, float volume) override;
  bool IsPlaying(int voice) const override;
  float Position(int voice) const override;
  void Seek(int voice, float seconds) override;
  void Update(float dt) override;
  bool IsRecorder() const override { return false; }
  const std::vector<Record>& Records() const override;

  int ChannelOf(int voice) const;  // -1 when the voice has no channel any more

 private:
  SdlAudioBackend() = default;
  struct Voice {
    std::shared_ptr<AudioClip> clip;  // keeps the samples alive while the channel plays them
    int channel = -1;
    double position = 0;
    bool loop = false;
    bool paused = false;
    Mix_Chunk* tail = nullptr;  // after a seek: the rest of the clip, a view into its samples
  };
  void FreeTail(Voice& v);
  const Voice* Live(int voice) const;  // the voice while it still owns its channel
  int FreeChannel();

  std::map<int, Voice> voices_;
  std::vector<int> channelOwner_;  // voice id per mixer channel, 0: none
  int nextVoice_ = 1;
};

}  // namespace hl
