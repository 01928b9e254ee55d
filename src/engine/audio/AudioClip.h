#pragma once
// A decoded sound, loaded whole into memory.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hl {

class AudioClip {
 public:
  ~AudioClip();
  // Loads an OGG (or WAV) file; null when it does not exist or cannot be decoded.
  static std::shared_ptr<AudioClip> FromFile(const std::string& path);
  // A clip of 16-bit mono samples made in memory (synthesised speech); null when there are none.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<int16_t>& samples, int rate);
  const std::string& Name() const { return name_; }
  float Length() const { return length_; }  // seconds
  // The loudness of a clip made from samples (their root mean square, 0 silence .. 1 full scale);
  // -1 for a clip read from a file, whose samples are not kept here.
  float Level() const { return level_; }

  struct BackendData {
    virtual ~BackendData() = default;
  };
  std::unique_ptr<BackendData> backendData;

  // Used by the audio backends.
  static std::shared_ptr<AudioClip> Make(std::string name, float length);

 private:
  std::string name_;
  float length_ = 0;
  float level_ = -1;
};

}  // namespace hl
