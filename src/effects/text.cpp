// DrawText: glyph rows of the ROM font, each row in its own colour, clipped to 320 x 200.
// A glyph row byte becomes an 8-byte mask, so a cell inside the surface takes one 8-byte blend
// per row instead of eight bit tests.
#include "effects/text.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "machine/byte_order.h"

namespace {

// Byte k of RowMask[bits] is 0xFF where bit 7 - k of the glyph row byte is set, so byte 0 is
// the cell's leftmost pixel (eight pixels go in and out through LittleQuad, which puts pixel k
// at byte k on any machine).
constexpr std::array<uint64_t, 256> MakeRowMasks() {
  std::array<uint64_t, 256> masks{};
  for (int bits = 0; bits < 256; ++bits)
    for (int k = 0; k < 8; ++k)
      if (bits & (0x80 >> k)) masks[bits] |= uint64_t(0xFF) << (8 * k);
  return masks;
}
constexpr std::array<uint64_t, 256> RowMask = MakeRowMasks();

}  // namespace

void DrawText(MemoryBlock surface, uint16_t offset, int16_t x, int16_t y, const std::string& text, int16_t topColour, int16_t bottomColour) {
  // Glyph rows y + j outside rows 0..199 are never drawn; a text at row 200 or lower (where
  // the row test ends the call) or at row -8 or higher up draws nothing.
  const int firstRow = std::max(0, -int(y));
  const int endRow = std::min(8, ScreenHeight - int(y));
  if (text.empty() || firstRow >= endRow) return;
  // The row colours, once per call, truncating toward zero. The sum is formed in full width:
  // in 16 bits it would overflow for colours beyond +-4681, and equal top and bottom colours
  // must give that colour's low byte on every row.
  uint64_t rowFill[8];
  for (int j = 0; j < 8; ++j) {
    int32_t colour = (int32_t(bottomColour) * j + int32_t(topColour) * (7 - j)) / 7;
    rowFill[j] = uint64_t(uint8_t(colour)) * 0x0101010101010101u;
  }
  // Cells that start at column -7 or further left are skipped whole, although a cell at -7
  // would reach column 0 (kept from the original). Step to the first cell right of that.
  size_t first = 0;
  if (x <= -7) first = size_t((-7 - int(x)) / 8 + 1);
  const size_t count = text.size();
  // A line whose eight rows lie on the surface and inside the block draws each cell that lies
  // wholly on the surface as its eight rows, without a test.
  const bool lineInside = y >= 0 && y <= ScreenHeight - 8 && uint64_t(offset) + uint64_t(y + 8) * ScreenWidth <= surface.Size;
  uint8_t* const line = lineInside ? surface.Bytes + offset + size_t(y) * ScreenWidth : nullptr;
  for (size_t i = first; i < count; ++i) {
    // left = x + 8 * i stays within 16 bits: the call ends at the first cell right of 319.
    const int left = int(x) + 8 * int(i);
    if (left > 319) return;
    const uint8_t* glyph = RomFont[uint8_t(text[i]) & 0x7F];
    if (lineInside && left >= 0 && left <= ScreenWidth - 8) {
      uint8_t* cell = line + left;
      for (int j = 0; j < 8; ++j, cell += ScreenWidth) {
        const uint64_t mask = RowMask[glyph[j]];
        const uint64_t pixels = LittleQuad(cell);
        PutLittleQuad(cell, (pixels & ~mask) | (rowFill[j] & mask));
      }
      continue;
    }
    for (int j = firstRow; j < endRow; ++j) {
      const uint64_t mask = RowMask[glyph[j]];
      if (mask == 0) continue;
      const uint64_t at = uint64_t(offset) + uint64_t(y + j) * ScreenWidth;
      if (left >= 0 && left <= ScreenWidth - 8 && at + uint64_t(left) + 8 <= surface.Size) {
        uint8_t* cell = surface.Bytes + at + left;
        const uint64_t pixels = LittleQuad(cell);
        PutLittleQuad(cell, (pixels & ~mask) | (rowFill[j] & mask));
        continue;
      }
      // A cell cut by the left or right edge, or by the end of the block.
      for (int k = 0; k < 8; ++k) {
        const int column = left + k;
        if (!(glyph[j] & (0x80 >> k)) || column < 0 || column >= ScreenWidth) continue;
        if (at + uint64_t(column) < surface.Size) surface.Bytes[at + column] = uint8_t(rowFill[j]);
      }
    }
  }
}
