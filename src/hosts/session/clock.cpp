// The 70 Hz retrace clock over the host's time source, and the program's clock that follows it.
#include "hosts/session/clock.h"

#include <algorithm>

#include "hosts/session/arrival.h"

namespace {

constexpr int64_t NanosPerSecond = 1000000000;
constexpr int64_t RetracesPerSecond = 70;

// Host time at which retrace 0 began; ClockStartAt(n) puts it n retraces in the past.
int64_t ClockOrigin;
uint32_t ProgramAt;

int64_t NanosSinceStart() { return HostClockNanos() - ClockOrigin; }

}  // namespace

void ClockStart() { ClockStartAt(0); }

void ClockStartAt(uint32_t retrace) {
  // Rounded up so that ClockRetraces() gives `retrace` at once: retrace 1 begins at 14285715 ns,
  // as 14285714 * 70 / 1000000000 is still 0.
  ClockOrigin = HostClockNanos() - (int64_t(retrace) * NanosPerSecond + RetracesPerSecond - 1) / RetracesPerSecond;
}

// Multiplying before dividing keeps the fraction of a second; the product fits int64_t for about
// four years.
uint32_t ClockRetraces() { return uint32_t(NanosSinceStart() * RetracesPerSecond / NanosPerSecond); }

int64_t ClockNanosUntil(uint32_t retrace) {
  int64_t begins = (int64_t(retrace) * NanosPerSecond + RetracesPerSecond - 1) / RetracesPerSecond;
  int64_t left = begins - NanosSinceStart();
  return left > 0 ? left : 0;
}

int ClockMillisUntil(uint32_t retrace) { return int((ClockNanosUntil(retrace) + 999999) / 1000000); }

uint32_t ProgramRetraces() { return ProgramAt; }

// ClockOrigin stays, so real time runs on until ClockStartAt.
void ProgramClockReset() { ProgramAt = 0; }

bool RetraceWaitInTime(uint32_t retrace) { return ClockNanosUntil(retrace) > 0; }

void BeginRetrace(uint32_t retrace) {
  if (retrace > ProgramAt) ProgramAt = retrace;
  // ProgramAt, not `retrace`: an earlier retrace must not put keys on the tape out of order.
  KeysEnterRing(ProgramAt);
}

uint32_t NextKeyRetrace() { return std::max(ProgramAt, ClockRetraces()) + 1; }
