// The window host's picture: screen memory through the 256 colour registers as 32-bit pixels,
// converted only when the screen or the registers changed since the last conversion.
#pragma once
#include <cstdint>

#include "machine/machine.h"

// The last picture converted: 320 x 200 pixels, row-major, 0xAARRGGBB with alpha 255, each
// 6-bit component v of a colour register (only its low 6 bits count) widened to
// (v << 2) | (v >> 4). Zero until the first conversion.
extern uint32_t PicturePixels[ScreenBytes];

// Converts ScreenMemory through ColourRegisters into PicturePixels and returns true when either
// differs from its copy taken at the last conversion, or when there has been no conversion
// since the start or the last ForgetPicture; otherwise returns false and changes nothing
// (two comparisons, about a screen's worth of reads).
bool UpdatePicture();
// Forgets the last conversion: the next UpdatePicture converts whatever it finds (a host whose
// texture was lost shows the picture anew).
void ForgetPicture();
