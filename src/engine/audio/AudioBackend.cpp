#include "engine/audio/AudioBackend.h"

#include "engine/audio/RecorderAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"

namespace hl {

namespace {
AudioBackend* g_current = nullptr;
}  // namespace

AudioBackend::~AudioBackend() {
  if (g_current == this) g_current = nullptr;
}

std::unique_ptr<AudioBackend> AudioBackend::Create(bool recorder) {
  if (!recorder) {
    if (auto device = SdlAudioBackend::Open()) return device;
    return std::make_unique<RecorderAudioBackend>(/*muted=*/true);
  }
  return std::make_unique<RecorderAudioBackend>();
}

AudioBackend* AudioBackend::Current() {
  if (g_current) return g_current;
  // Code that plays sounds before the loop picked a backend (or in unit tests) goes to a muted
  // recorder rather than a null pointer.
  // Never destroyed: sources may stop their voices while the process exits.
  static auto* fallback = new RecorderAudioBackend(/*muted=*/true);
  return fallback;
}

void AudioBackend::SetCurrent(AudioBackend* backend) { g_current = backend; }

}  // namespace hl
