// The replay host's run: the time limit, set by main before the program starts (with the
// script's keys, PlaybackKeys), and the one way the replay ends.
#pragma once
#include <cstdint>
#include <vector>

#include "hosts/session/arrival.h"

inline constexpr uint32_t ReplayDefaultMaxRetraces = 100000;

extern uint32_t ReplayMaxRetraces;

// Types the keys due at retrace 0 (@0 at the start of the script): they are in the buffer
// before the program's first poll, as keys typed ahead of it.
void ReplayTypeStartKeys();
// Waits for every frame to be written, closes the outputs and exits with `status`
// (1 instead of 0 when a frame could not be written). Never returns.
[[noreturn]] void FinishReplay(int status);
