// The plain paths of the library's SSE2 routines, for timing beside the library's own paths:
// the same procedures and the picture's own store, in namespace Plain (plain_paths.cpp).
#pragma once
#include <cstdint>

#include "hosts/scaler/scaler.h"
#include "machine/machine.h"

namespace Plain {
extern uint32_t PicturePixels[ScreenBytes];
bool UpdatePicture();
void ForgetPicture();
void PlanScale(ScalePlan* plan, int width, int height, int factorX, int factorY);
void ScalePicture(ScalePlan* plan, const uint32_t* picture, uint32_t* out, int pitch);
void PutSprite(MemoryBlock image, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surface, uint16_t surfaceOffset);
}  // namespace Plain
