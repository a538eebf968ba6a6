// The retrace clock of a host that runs in real time (the window, the page): 70 retraces a
// second on the host's own time source, and the program's clock over it, which never slips.
// The host supplies only HostClockNanos; the replay host keeps virtual time and needs neither.
#pragma once
#include <cstdint>

// The host's time source: nanoseconds on a monotonic clock, from any origin (window:
// steady_clock; page: performance.now()).
int64_t HostClockNanos();

// Starts the clock: retrace 0 begins now.
void ClockStart();
// Starts the clock again with retrace `retrace` beginning now (a restart caught up to it, the end
// of a stall).
void ClockStartAt(uint32_t retrace);
// Real retraces begun since the start: floor(elapsed seconds * 70).
uint32_t ClockRetraces();
// Nanoseconds until retrace `retrace` begins, 0 when it has begun. Rounded up, so that once
// they have passed ClockRetraces() has reached `retrace`.
int64_t ClockNanosUntil(uint32_t retrace);
// The same in whole milliseconds, rounded up (for waits that take milliseconds).
int ClockMillisUntil(uint32_t retrace);

// The program's clock: the retrace the program last saw begin (HostRetraceCount). Each retrace
// wait moves it by exactly the retraces waited for, so a picture that is slow to show never
// costs the program a retrace: it follows real time, falls behind only while the host is
// slower than the retraces, and catches up by dropping the pictures of the waits that come late.
uint32_t ProgramRetraces();
// The program's clock back to 0, as at the start of the process (a restart).
void ProgramClockReset();
// Whether a wait for `retrace` comes before that retrace has begun in real time: then the
// picture drawn before it is shown; a late wait drops it, so that the clock catches up.
bool RetraceWaitInTime(uint32_t retrace);
// The program's clock moves to `retrace` (never back), and the keys due by then enter the
// keyboard ring (KeysEnterRing).
void BeginRetrace(uint32_t retrace);
// The retrace at which a key that arrives now enters the ring: the next one to begin after
// both the program's clock and real time.
uint32_t NextKeyRetrace();
