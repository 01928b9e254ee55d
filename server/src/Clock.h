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

  // The farthest the clock may be moved from the epoch or from the wall clock, in seconds
  // (some 34,000 years): far enough for any test, and sums of such times never overflow.
  static constexpr int64_t kLimit = int64_t{1} << 40;
  static constexpr bool InRange(int64_t seconds) { return seconds >= -kLimit && seconds <= kLimit; }

  // Runs again, `offset` seconds from the wall clock; false (and nothing changes) when out of range.
  bool SetOffset(int64_t offset) {
    if (!InRange(offset)) return false;
    offset_.store(offset);
    frozen_.store(0);
    return true;
  }
  // Stops at `now` until SetOffset; false when out of range.
  bool Stop(int64_t now) {
    if (!InRange(now)) return false;
    frozen_.store(now != 0 ? now : 1);
    return true;
  }
  // Moves the clock on (or back); false when the move or the time it leads to is out of range.
  bool Advance(int64_t seconds) {
    if (!InRange(seconds)) return false;
    std::atomic<int64_t>& moved = frozen_.load() != 0 ? frozen_ : offset_;
    int64_t old = moved.load();
    do {
      if (!InRange(old + seconds)) return false;
    } while (!moved.compare_exchange_weak(old, old + seconds));
    return true;
  }

 private:
  std::atomic<int64_t> offset_;
  std::atomic<int64_t> frozen_{0};
};

}  // namespace hlserver
