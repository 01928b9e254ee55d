#pragma once
// Work handed to the main thread from other threads: Post from anywhere, RunPending once per frame
// on the main thread. The queue's lock is the only lock of the game; nothing else is shared.
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace hl {

class MainThreadDispatcher {
 public:
  // Captures the calling thread as the main thread.
  MainThreadDispatcher() : mainThread_(std::this_thread::get_id()) {}

  void Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
  }
  // Runs what was posted so far, in order; work posted meanwhile waits for the next call.
  void RunPending() {
    std::vector<std::function<void()>> now;
    {
      std::lock_guard lock(mutex_);
      now.swap(queue_);
    }
    for (auto& work : now) work();
  }
  bool IsMainThread() const { return std::this_thread::get_id() == mainThread_; }
  size_t Pending() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
  }

 private:
  std::thread::id mainThread_;
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> queue_;
};

}  // namespace hl
