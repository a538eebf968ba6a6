// DrawText: glyph rows of the ROM font, each row in its own colour, clipped to 320 x 200.
#include "effects/text.h"

#include <cstdint>

void DrawText(MemoryBlock surface, uint16_t offset, int16_t x, int16_t y, const std::string& text, int16_t topColour, int16_t bottomColour) {
  // The row colours, computed once per call in 16-bit signed arithmetic, truncating toward 0.
  uint8_t rowColour[8];
  for (int j = 0; j < 8; ++j) rowColour[j] = uint8_t(int16_t((bottomColour * j + topColour * (7 - j)) / 7));
  const size_t count = text.size();
  for (size_t i = 0; i < count; ++i) {
    int16_t left = int16_t(x + 8 * int(i));
    if (left > 319) return;
    const uint8_t* glyph = RomFont[uint8_t(text[i]) & 0x7F];
    for (int j = 0; j < 8; ++j) {
      int r = int16_t(y + j);
      if (r > 207) return;
      if (r < 0 || r > 199 || left <= -7) continue;
      uint32_t rowStart = uint32_t(offset) + uint32_t(r) * 320;
      for (int k = 0; k < 8; ++k) {
        int column = left + k;
        if (!(glyph[j] & (0x80 >> k)) || column < 0 || column > 319) continue;
        uint32_t at = rowStart + uint32_t(column);
        if (at < surface.Size) surface.Bytes[at] = rowColour[j];
      }
    }
  }
}
