// PLACEHOLDER until the blits land: draws nothing.
#include "video/sprites.h"
void PutSprite(MemoryBlock, uint16_t, int16_t, int16_t, MemoryBlock, uint16_t) {}
void PutSpriteSolid(MemoryBlock, uint16_t, int16_t, int16_t, MemoryBlock, uint16_t) {}
void PutSpriteFast(MemoryBlock, uint16_t, int16_t, int16_t, MemoryBlock, uint16_t) {}
void GetSprite(MemoryBlock, uint16_t, int16_t, int16_t, int16_t, int16_t, MemoryBlock, uint16_t) {}
