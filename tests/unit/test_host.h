// The unit tests' own host: a retrace clock that moves only when waited on, keys handed out at
// idle points from a queue, and the program's end turned into an exception the test can catch.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

// Thrown by HostExit: the program ended with this status.
struct TestProgramEnded {
  int Status;
};
// Thrown by HostIdle when the key queue is empty: the program waits for a key nobody types.
struct TestIdleWithoutKeys {};

// Keys (BIOS words: scan code high, ASCII low) typed one per idle point.
extern std::deque<uint16_t> TestIdleKeys;
// Retraces awaited so far, and the retrace number at each idle point.
extern uint32_t TestRetraces;
extern std::vector<uint32_t> TestIdleRetraces;
// Called at every retrace start with its number, when set (a plain function pointer kept for
// tests that watch the colour registers pass by pass).
extern void (*TestRetraceWatcher)(uint32_t retrace);

// The status a close from outside would end the program with (HostSetCloseStatus).
extern int TestCloseStatus;

// Puts the machine and the stores back to their start-up state.
void TestResetMachine();

// Key words for the tests.
inline uint16_t AsciiKey(char c, uint8_t scan = 0) { return uint16_t((scan << 8) | uint8_t(c)); }
inline uint16_t ExtendedKey(uint8_t scan) { return uint16_t(scan << 8); }
