// The window host's retrace clock: 70 retraces a second on the monotonic clock, from start-up.
#include <chrono>

#include "window.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int64_t NanosPerSecond = 1000000000;
constexpr int64_t RetracesPerSecond = 70;

Clock::time_point ClockOrigin;

int64_t NanosSinceStart() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - ClockOrigin).count();
}

}  // namespace

void ClockStart() { ClockOrigin = Clock::now(); }

uint32_t ClockRetraces() { return uint32_t(NanosSinceStart() * RetracesPerSecond / NanosPerSecond); }

int64_t ClockNanosUntil(uint32_t retrace) {
  // Rounded up, so that once it has passed, ClockRetraces() has reached `retrace`.
  int64_t begins = (int64_t(retrace) * NanosPerSecond + RetracesPerSecond - 1) / RetracesPerSecond;
  int64_t left = begins - NanosSinceStart();
  return left > 0 ? left : 0;
}
