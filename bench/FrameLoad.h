#pragma once
// The load of the frame loop left to itself, as the window benchmarks measure it: frames run at
// their own pace for a stretch of real time, then the CPU time of the whole process and of the main
// thread over that wall time.
#include <time.h>

#include <chrono>

#include "engine/Engine.h"

namespace hl::bench {

inline double CpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

struct FrameLoad {
  double processShare = 0;  // CPU seconds of every thread per wall second (1 = one core)
  double mainShare = 0;     // the same for the main thread alone
  long frames = 0;
  double seconds = 0;       // the wall time it ran
};

// Runs frames for `seconds` of real time.
inline FrameLoad RunFramesFor(double seconds) {
  using Clock = std::chrono::steady_clock;
  const double cpu0 = CpuSeconds(CLOCK_PROCESS_CPUTIME_ID), main0 = CpuSeconds(CLOCK_THREAD_CPUTIME_ID);
  const long frame0 = Engine::Get().FrameCount();
  const Clock::time_point wall0 = Clock::now();
  const auto stretch = std::chrono::duration<double>(seconds);
  while (Clock::now() - wall0 < stretch) Engine::Get().RunFrame();
  FrameLoad load;
  load.seconds = std::chrono::duration<double>(Clock::now() - wall0).count();
  load.processShare = (CpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0) / load.seconds;
  load.mainShare = (CpuSeconds(CLOCK_THREAD_CPUTIME_ID) - main0) / load.seconds;
  load.frames = Engine::Get().FrameCount() - frame0;
  return load;
}

}  // namespace hl::bench
