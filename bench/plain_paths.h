// The plain paths of the library's SSE2 routines, for timing beside the library's own paths:
// the same procedures and the picture's own store, in namespace Plain (bench/plain_paths.cpp).
#pragma once
#include <cstdint>

#include "machine/machine.h"

namespace Plain {
extern uint32_t PicturePixels[ScreenBytes];
bool UpdatePicture();
void ForgetPicture();
void PutSprite(MemoryBlock image, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surface, uint16_t surfaceOffset);
}  // namespace Plain
