// The system's speech engine: espeak-ng's library, synthesising into memory (nothing is played by
// the library itself; the game plays the samples through its own sound layer).
#include "engine/speech/SpeechEngine.h"

#if HL_HAVE_ESPEAK
#include <espeak-ng/speak_lib.h>

#include <cstdio>
#include <mutex>
#endif

namespace hl {

#if HL_HAVE_ESPEAK
namespace {

// The library keeps one state for the whole process: every call goes through this lock, and it is
// set up once (on the first synthesis) and never torn down while threads may still use it.
std::mutex& LibraryLock() {
  static std::mutex m;
  return m;
}

struct Collect {
  SpeechEngine::Sound* out = nullptr;
  const std::atomic<bool>* cancel = nullptr;
};
thread_local Collect* t_collect = nullptr;

int OnSamples(short* wav, int count, espeak_EVENT*) {
  Collect* c = t_collect;
  if (!c) return 1;
  if (c->cancel->load()) return 1;  // asks the library to stop
  if (wav && count > 0) c->out->samples.insert(c->out->samples.end(), wav, wav + count);
  return 0;
}

class EspeakEngine final : public SpeechEngine {
 public:
  bool Synthesize(const std::string& text, const std::atomic<bool>& cancel, Sound& out) override {
    std::lock_guard<std::mutex> lock(LibraryLock());
    static int rate = Start();
    if (rate <= 0) return false;
    out.samples.clear();
    out.rate = rate;
    Collect collect{&out, &cancel};
    t_collect = &collect;
    espeak_ERROR err = espeak_Synth(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8, nullptr, nullptr);
    t_collect = nullptr;
    return err == EE_OK && !cancel.load() && !out.samples.empty();
  }

 private:
  static int Start() {
    // The data of the Debian package, where the library looks by default (null path).
    int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, espeakINITIALIZE_DONT_EXIT);
    if (rate <= 0) {
      std::fprintf(stderr, "speech: the speech engine did not start (its data is missing)\n");
      return 0;
    }
    espeak_SetSynthCallback(&OnSamples);
    espeak_SetParameter(espeakRATE, espeakRATE_NORMAL, 0);
    espeak_SetVoiceByName("en");
    return rate;
  }
};

}  // namespace

std::unique_ptr<SpeechEngine> SpeechEngine::System() { return std::make_unique<EspeakEngine>(); }
#else
std::unique_ptr<SpeechEngine> SpeechEngine::System() { return nullptr; }
#endif

}  // namespace hl
