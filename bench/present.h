// The window host's picture path: screen memory through the 256 colour registers to 32-bit
// ARGB pixels, done only when the screen or the registers changed since the last frame shown.
// The host's own copy lives in its SDL executable and cannot be called without a window, so
// the benchmarks keep the same routine here.
#pragma once
#include <cstdint>

#include "machine/machine.h"

// Converts ScreenMemory through ColourRegisters into pixels (64000 of them, row-major) and
// returns true; returns false and leaves pixels alone when neither changed since the last call
// that converted. Each 6-bit component v becomes (v << 2) | (v >> 4), alpha 255.
bool PresentFrame(uint32_t* pixels);
// Forgets the last frame shown, so the next PresentFrame converts whatever it finds.
void ForgetPresentedFrame();
