#pragma once
// A decoded sound, loaded whole into memory.
#include <memory>
#include <string>

namespace hl {

class AudioClip {
 public:
  ~AudioClip();
  // Loads an OGG (or WAV) file; null when it does not exist or cannot be decoded.
  static std::shared_ptr<AudioClip> FromFile(const std::string& path);
  const std::string& Name() const { return name_; }
  float Length() const { return length_; }  // seconds

  struct BackendData {
    virtual ~BackendData() = default;
  };
  std::unique_ptr<BackendData> backendData;

  // Used by the audio backends.
  static std::shared_ptr<AudioClip> Make(std::string name, float length);

 private:
  std::string name_;
  float length_ = 0;
};

}  // namespace hl
