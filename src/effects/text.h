// The gradient 8 x 8 text renderer: one line of ROM-font text into a surface, each glyph row in
// its own colour on a line from the top colour to the bottom colour, clipped to 320 x 200.
#pragma once
#include <cstdint>
#include <string>

#include "machine/machine.h"

// Characters advance 8 columns; a cell starting right of column 319 ends the call, a glyph row
// below 207 ends it too; a cell starting at column -7 or further left is skipped. Codes
// 128..255 draw the glyph of code - 128 (the ROM font holds 0..127 only). Glyph row j takes
// (bottomColour * j + topColour * (7 - j)) / 7, truncated toward 0, stored as its low byte;
// equal colours give that colour on every row. Only set glyph bits are written, and never a
// byte at or past the end of the surface's block.
void DrawText(MemoryBlock surface, uint16_t offset, int16_t x, int16_t y, const std::string& text, int16_t topColour, int16_t bottomColour);
