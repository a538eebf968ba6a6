// The reference drawing that the unit tests, the benchmark's checks and the fuzzers compare the
// fast routines with: plain versions of the blits and of DrawText, one pixel at a time in the
// routines' own visiting order, and the picture conversion one pixel at a time. They keep the
// same limits: nothing is read past an image's block or written past a surface's block, and
// zero-sized records draw nothing.
#pragma once
#include <cstdint>
#include <string>

#include "machine/machine.h"

void ReferencePutSprite(MemoryBlock image, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surface, uint16_t surfaceOffset);
void ReferencePutSpriteSolid(MemoryBlock image, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surface, uint16_t surfaceOffset);
void ReferencePutSpriteFast(MemoryBlock image, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surface, uint16_t surfaceOffset);
void ReferenceGetSprite(MemoryBlock surface, uint16_t surfaceOffset, int16_t x1, int16_t y1, int16_t x2, int16_t y2, MemoryBlock image, uint16_t imageOffset);
void ReferenceDrawText(MemoryBlock surface, uint16_t offset, int16_t x, int16_t y, const std::string& text, int16_t topColour, int16_t bottomColour);
// Screen memory through the colour registers as 0xAARRGGBB pixels (alpha 255, each component's
// low 6 bits widened to 8), what UpdatePicture must give.
void ReferencePicture(const uint8_t* screen, const uint8_t registers[256][3], uint32_t* pixels);
