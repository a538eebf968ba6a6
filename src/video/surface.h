// Operations on whole 320 x 200 surfaces of colour numbers: pixels, lines, clear, copy,
// overlay, scrolls of the visible screen, retrace counts, single words, the keyboard flush.
// A surface is a block and the offset of its pixel (0, 0) in it; pixel (x, y) is byte
// offset + y * 320 + x. No routine touches a byte outside its block: where a surface would
// run past the block's end, the bytes past it are left alone.
#pragma once
#include <cstdint>

#include "machine/machine.h"

// Sets pixel (x, y) of the visible screen. No clipping: x must be 0..319 and y 0..199
// (a pixel outside screen memory is not written).
void PutScreenPixel(int16_t x, int16_t y, int16_t colour);
// Sets pixel (x, y) of the surface; no clipping beyond the block's own bounds.
void PutPixel(MemoryBlock base, uint16_t offset, int16_t x, int16_t y, int16_t colour);
// Waits for the start of n retraces, n the low byte of count (0 meaning 256).
void WaitRetraces(int16_t count);
// Store or fetch one little-endian word (or double word) at base, offset; an address whose
// bytes are not all inside the block is not written, and reads as 0.
void WriteWord(MemoryBlock base, uint16_t offset, uint16_t value);
void WriteDword(MemoryBlock base, uint16_t offset, uint32_t value);
uint16_t ReadWord(MemoryBlock base, uint16_t offset);
// Move the visible screen's picture down (up) by rowCount rows, 1..200; the rows that come in
// are filled in groups of four bytes: fill's low byte, its high byte, rowCount's low byte,
// rowCount's high byte. A rowCount outside 1..200 does nothing.
void ScrollScreenDown(int16_t rowCount, int16_t fill);
void ScrollScreenUp(int16_t rowCount, int16_t fill);
// All 64000 bytes of the source to the destination (they must not overlap).
void CopyBuffer(MemoryBlock sourceBase, uint16_t sourceOffset, MemoryBlock destinationBase, uint16_t destinationOffset);
// Every source byte that is not 0 to the destination.
void OverlayBuffer(MemoryBlock sourceBase, uint16_t sourceOffset, MemoryBlock destinationBase, uint16_t destinationOffset);
// Row y from x1 to x2 (x1 always visited, so x1 > x2 sets only (x1, y)), clipped.
void DrawHLine(MemoryBlock base, uint16_t offset, int16_t x1, int16_t x2, int16_t y, int16_t colour);
// Column x from y1 to y2, clipped, the same rule.
void DrawVLine(MemoryBlock base, uint16_t offset, int16_t x, int16_t y1, int16_t y2, int16_t colour);
// All 64000 bytes to 0.
void ZeroBuffer(MemoryBlock base, uint16_t offset);
// Empties the keyboard buffer: the head offset gets the tail offset's low byte.
void FlushKeyboard();
