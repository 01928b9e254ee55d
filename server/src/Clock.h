#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>

namespace hlserver {

// Wall-clock seconds with an adjustable offset, so tests can move time forward instead of waiting
// for tickets to recover or transfer codes to expire.
class Clock {
 public:
  explicit Clock(int64_t offset = 0) : offset_(offset) {}

  int64_t Now() const { return static_cast<int64_t>(std::time(nullptr)) + offset_.load(); }
  int64_t Offset() const { return offset_.load(); }
  void SetOffset(int64_t offset) { offset_.store(offset); }
  void Advance(int64_t seconds) { offset_.fetch_add(seconds); }

 private:
  std::atomic<int64_t> offset_;
};

}  // namespace hlserver
