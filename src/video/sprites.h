// Image records and the blits: a record is a word of width * 8, a word of height, then the
// pixels row by row. An image is passed as the block it lies in and the offset of its first
// byte; pixels beyond the block are never read (a record that claims more than its block holds
// draws only the rows that are wholly there). A record of width or height 0 draws nothing.
// Nothing outside the surface's block is ever written: a surface that runs past the block's
// end loses the pixels that would lie past it.
#pragma once
#include <cstdint>

#include "machine/formats.h"
#include "machine/machine.h"

// Draws the image with its top-left pixel at (x, y); colour 0 is not drawn; clipped at all
// four edges of the 320 x 200 surface. The width is the first word shifted right by 3 (0 to
// 8191), the height the second word (0 to 65535); images of any size, more than 32,769 pixels
// included, are drawn in full, and positions are exact (no 16-bit wrap of x + column).
void PutSprite(MemoryBlock imageBase, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surfaceBase, uint16_t surfaceOffset);
// As PutSprite, but colour 0 is drawn too.
void PutSpriteSolid(MemoryBlock imageBase, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surfaceBase, uint16_t surfaceOffset);
// Copies the image, w / 4 groups of four bytes a row, each row starting 320 - w bytes after
// the last one ended, no transparency and no clipping: the caller keeps w a multiple of 4,
// h 1..129 and the image inside the surface. The height's low byte counts as a signed 8-bit
// row counter would: 1..129 copy that many rows, any other value (0, 130..255) one row; a
// height word of 0 copies nothing.
// Bytes that would fall outside the surface's block are not written; rows whose source bytes
// are not wholly inside the image's block are not copied.
void PutSpriteFast(MemoryBlock imageBase, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surfaceBase, uint16_t surfaceOffset);
// Writes a record of the rectangle (x1, y1)..(x2, y2), corners included, pixels off the
// surface (or past the end of its block) taken as 0. The caller passes x1 <= x2 and y1 <= y2;
// a reversed rectangle, one wider than 8191 pixels or taller than 65535 rows (too big for the
// header words), or a record that would not fit in the image block is not written at all.
void GetSprite(MemoryBlock surfaceBase, uint16_t surfaceOffset, int16_t x1, int16_t y1, int16_t x2, int16_t y2, MemoryBlock imageBase, uint16_t imageOffset);
