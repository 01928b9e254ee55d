#pragma once
// Makes speech off the main thread: texts are queued here, one thread turns them into clips, and the
// main thread takes the finished clips once a frame, so a frame never waits for a synthesis.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/speech/SpeechEngine.h"

namespace hl {

class SpeechSynthesizer {
 public:
  // Without an engine nothing is ever spoken (CanSpeak is false) and no thread runs.
  explicit SpeechSynthesizer(std::unique_ptr<SpeechEngine> engine);
  ~SpeechSynthesizer();
  SpeechSynthesizer(const SpeechSynthesizer&) = delete;
  SpeechSynthesizer& operator=(const SpeechSynthesizer&) = delete;

  bool CanSpeak() const { return engine_ != nullptr; }

  // Queues `text` and answers its number (0 when nothing can speak). With `interrupt` the texts still
  // waiting are dropped and the one being made is cut short: only this one and later ones come out.
  uint64_t Say(std::string text, bool interrupt);

  // Drops every text not yet played out of here; answers the number the next text will get.
  uint64_t Cancel();

  struct Done {
    uint64_t id = 0;
    std::shared_ptr<AudioClip> clip;  // null when the engine made nothing of the text
  };
  // The utterances finished since the last call, in the order they were asked for.
  std::vector<Done> TakeDone();

  // Blocks until every queued text is made (tests, which must not race the synthesis thread).
  void WaitIdle();

 private:
  void Run();

  std::unique_ptr<SpeechEngine> engine_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  struct Job {
    uint64_t id;
    std::string text;
  };
  std::deque<Job> queue_;
  std::vector<Done> done_;
  uint64_t nextId_ = 1;
  bool working_ = false;
  bool stopping_ = false;
  std::atomic<bool> cancel_{false};
  std::thread thread_;
};

}  // namespace hl
