// What a page read aloud costs: the synthesis of a page by the system's speech engine (what a frame
// would wait for if it were made on the main thread), and what the main thread actually spends to ask
// for it and take the finished clip while the synthesis thread makes it.
//
//   taskset -c 13,14 ./build/bench/bench_speech
#include <benchmark/benchmark.h>

#include <atomic>
#include <string>

#include "engine/speech/SpeechEngine.h"
#include "engine/speech/SpeechSynthesizer.h"

namespace {

const std::string kPage =
    "The rain has stopped, and the station lights are coming on one by one. She waits by the gate.";

void BM_SynthesizeAPage(benchmark::State& state) {
  auto engine = hl::SpeechEngine::System();
  if (!engine) {
    state.SkipWithError("built without a speech engine");
    return;
  }
  std::atomic<bool> cancel{false};
  double seconds = 0;
  for (auto _ : state) {
    hl::SpeechEngine::Sound sound;
    engine->Synthesize(kPage, cancel, sound);
    seconds = static_cast<double>(sound.samples.size()) / sound.rate;
  }
  state.counters["speech_s"] = seconds;
}
BENCHMARK(BM_SynthesizeAPage)->Unit(benchmark::kMillisecond);

// The main thread's part: a new page (an interrupting Say) and a frame's TakeDone.
void BM_MainThreadAsksForAPage(benchmark::State& state) {
  hl::SpeechSynthesizer synth(hl::SpeechEngine::System());
  if (!synth.CanSpeak()) {
    state.SkipWithError("built without a speech engine");
    return;
  }
  for (auto _ : state) {
    synth.Say(kPage, true);
    benchmark::DoNotOptimize(synth.TakeDone());
  }
  synth.WaitIdle();  // after the timed loop
}
BENCHMARK(BM_MainThreadAsksForAPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
