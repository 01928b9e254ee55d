/*
 * Feeds one worker thread from a queue and collects its clips. Say queues a job and wakes Run,
 * which synthesises with the mutex released and files the result in done_ for TakeDone to swap
 * out. The mutex guards the queue, results and flags; cancel_ is atomic because the engine reads
 * it while the lock is free.
 */
#include "engine/speech/SpeechSynthesizer.h"

namespace hl {

SpeechSynthesizer::SpeechSynthesizer(std::unique_ptr<SpeechEngine> engine) : engine_(std::move(engine)) {
  if (engine_) thread_ = std::thread([this] { Run(); });
}

// Joining keeps engine_ and the other members alive until Run has returned.
SpeechSynthesizer::~SpeechSynthesizer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    queue_.clear();
    cancel_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

uint64_t SpeechSynthesizer::Say(std::string text, bool interrupt) {
  if (!engine_) return 0;
  uint64_t id = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id = nextId_++;
    if (interrupt) {
      queue_.clear();
      done_.clear();
      // Set only while a job is being made; an idle worker has nothing to cut short.
      if (working_) cancel_ = true;
    }
    queue_.push_back(Job{id, std::move(text)});
  }
  wake_.notify_one();
  return id;
}

uint64_t SpeechSynthesizer::Cancel() {
  std::lock_guard<std::mutex> lock(mutex_);
  queue_.clear();
  done_.clear();
  if (working_) cancel_ = true;
  // Ids below this number belong to dropped texts.
  return nextId_;
}

std::vector<SpeechSynthesizer::Done> SpeechSynthesizer::TakeDone() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Done> out;
  out.swap(done_);
  return out;
}

void SpeechSynthesizer::WaitIdle() {
  std::unique_lock<std::mutex> lock(mutex_);
  idle_.wait(lock, [this] { return stopping_ || (queue_.empty() && !working_); });
}

void SpeechSynthesizer::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    if (stopping_) break;
    Job job = std::move(queue_.front());
    queue_.pop_front();
    working_ = true;
    // Cleared under the lock, so a later interrupt is not lost.
    cancel_ = false;
    lock.unlock();
    SpeechEngine::Sound sound;
    const bool made = engine_->Synthesize(job.text, cancel_, sound);
    std::shared_ptr<AudioClip> clip =
        made ? AudioClip::FromSamples("speech", sound.samples, sound.rate) : nullptr;
    lock.lock();
    working_ = false;
    // A job cut short by a newer interrupting one is dropped: only what follows it is wanted.
    if (!cancel_.load()) done_.push_back(Done{job.id, std::move(clip)});
    cancel_ = false;
    if (queue_.empty()) idle_.notify_all();
  }
  idle_.notify_all();
}

}  // namespace hl
