#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

namespace hlserver {

// Wall-clock seconds with an adjustable offset, or stopped at a set time, so tests can move
// time forward instead of waiting for tickets to recover or transfer codes to expire.
class Clock {
 public:
  explicit Clock(int64_t offset = 0) : offset_(offset) {}

  int64_t Now() const {
    int64_t frozen = frozen_.load();
    return frozen != 0 ? frozen : static_cast<int64_t>(std::time(nullptr)) + offset_.load();
  }
  int64_t Offset() const { return offset_.load(); }
  bool Stopped() const { return frozen_.load() != 0; }

  // Runs again, `offset` seconds from the wall clock.
  void SetOffset(int64_t offset) {
    offset_.store(offset);
    frozen_.store(0);
  }
  // Stops at `now` until SetOffset.
  void Stop(int64_t now) { frozen_.store(now != 0 ? now : 1); }
  void Advance(int64_t seconds) {
    if (frozen_.load() != 0) {
      frozen_.fetch_add(seconds);
    } else {
      offset_.fetch_add(seconds);
    }
  }

 private:
  std::atomic<int64_t> offset_;
  std::atomic<int64_t> frozen_{0};
};

}  // namespace hlserver
