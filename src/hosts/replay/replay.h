// The replay host's run: the time limit, set by main before the program starts (with the
// script's keys, PlaybackKeys), and the one way the replay ends.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/session/arrival.h"

inline constexpr uint32_t ReplayDefaultMaxRetraces = 100000;

extern uint32_t ReplayMaxRetraces;
// Where the program is started again (--restart-at), in rising order: the first point at or
// past the `Point`th (from 0) of retrace `Retrace`; a point is a retrace's start or an idle point.
struct ReplayRestartPoint {
  uint32_t Retrace;
  uint32_t Point;
};
extern std::vector<ReplayRestartPoint> ReplayRestarts;

// The program (re)starts: virtual time at 0, and the keys due at retrace 0 (@0 at the start of
// the script) typed, so that they are in the buffer before the program's first poll, as keys
// typed ahead of it (RestartBegin).
void ReplayBegin();
// Waits for every frame to be written, closes the outputs and exits with `status`
// (1 instead of 0 when a frame could not be written). Never returns.
[[noreturn]] void FinishReplay(int status);
