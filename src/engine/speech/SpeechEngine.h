#pragma once
// Text to speech: an engine turns a text into 16-bit mono samples. The system's engine is used when
// the build found one; otherwise none is offered and the game says it cannot speak.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hl {

class SpeechEngine {
 public:
  virtual ~SpeechEngine() = default;
  struct Sound {
    std::vector<int16_t> samples;
    int rate = 0;  // samples per second
  };
  // Speaks `text` (UTF-8) into `out`. Called on the synthesis thread only; stops early, answering
  // false, once `cancel` is set. False as well when the engine fails.
  virtual bool Synthesize(const std::string& text, const std::atomic<bool>& cancel, Sound& out) = 0;

  // The engine of this system, or null when the build has none.
  static std::unique_ptr<SpeechEngine> System();
};

}  // namespace hl
