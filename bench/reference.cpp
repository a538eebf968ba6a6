// Reference drawing: one pixel at a time, from the record and font bytes as they stand.
#include "reference.h"

#include <algorithm>
#include <cstring>

#include "flow/stores.h"
#include "machine/machine.h"

namespace {

// The record starts with two little-endian 16-bit words. The first is the width in bits, hence the
// shift: bytes 0x80, 0x00 give 128 >> 3 = 16 pixels. The height follows, and from byte 4 come the
// pixels, one byte each, row by row.
int RecordWidth(const uint8_t* record) { return (record[0] | (record[1] << 8)) >> 3; }
int RecordHeight(const uint8_t* record) { return record[2] | (record[3] << 8); }

const uint8_t* TileRecord(int tile) { return TileSet + TileRecordBytes * tile; }
const uint8_t* SpriteRecord(int image) { return SpriteSet1 + SpriteRecordBytes * image; }

}  // namespace

void ReferencePut(const uint8_t* record, int x, int y, uint8_t* surface) {
  int w = RecordWidth(record), h = RecordHeight(record);
  for (int r = 0; r < h; ++r)
    for (int c = 0; c < w; ++c) {
      uint8_t p = record[4 + r * w + c];
      int sx = x + c, sy = y + r;
      // Both sx tests matter even inside the surface: sx = 320 on row 0 would otherwise land at
      // index 320, the first pixel of row 1.
      if (p != 0 && sx >= 0 && sx < ScreenWidth && sy >= 0 && sy < ScreenHeight) surface[sy * ScreenWidth + sx] = p;
    }
}

void LimitPut(const uint8_t* record, int x, int y, uint8_t* surface) {
  int w = RecordWidth(record), h = RecordHeight(record);
  int left = std::max(x, 0), right = std::min(x + w, ScreenWidth);
  int top = std::max(y, 0), bottom = std::min(y + h, ScreenHeight);
  // A negative width would turn into a huge size_t in memcpy. An empty height needs no test, as
  // the loop then does not run. With x = -5 and w = 16, 11 bytes are copied from column 5.
  if (left >= right) return;
  for (int sy = top; sy < bottom; ++sy)
    std::memcpy(surface + sy * ScreenWidth + left, record + 4 + (sy - y) * w + (left - x), size_t(right - left));
}

void ReferenceText(const std::string& text, int x, int y, uint8_t colour, uint8_t* surface) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* glyph = RomFont[uint8_t(text[i]) & 0x7F];
    for (int j = 0; j < 8; ++j)
      for (int k = 0; k < 8; ++k) {
        int sx = x + 8 * int(i) + k, sy = y + j;
        // Bit 7 is the leftmost pixel of a glyph row.
        if ((glyph[j] & (0x80 >> k)) && sx >= 0 && sx < ScreenWidth && sy >= 0 && sy < ScreenHeight)
          surface[sy * ScreenWidth + sx] = colour;
      }
  }
}

void ReferenceTiles(uint8_t* surface) {
  for (const ImagePut& put : Content.View)
    if (put.Image >= 0) ReferencePut(TileRecord(put.Image), put.X, put.Y, surface);
}

void ReferenceClippedPuts(uint8_t* surface) {
  for (const ImagePut& put : Content.Clipped) ReferencePut(SpriteRecord(put.Image), put.X, put.Y, surface);
}

void ReferenceTextLines(uint8_t* surface) {
  for (int k = 0; k < TextLines; ++k) ReferenceText(Content.Lines[k], 0, 8 * k, uint8_t(TextColour), surface);
}

void ReferenceRedraw(uint8_t* surface) {
  // Later steps overwrite earlier ones, so the order decides what stays visible where they
  // overlap.
  std::memset(surface, 0, ScreenBytes);
  ReferenceTiles(surface);
  ReferencePut(SpriteRecord(Content.Character), CharacterX, CharacterY, surface);
  ReferenceText(Content.HelpLine, 0, HelpLineY, uint8_t(TextColour), surface);
  ReferenceText(Content.Name, 0, 0, uint8_t(TextColour), surface);
}

void FillPattern(uint8_t* surface, uint32_t seed) {
  // The remainder is 0..254, so adding 1 gives 1..255 and never 0. With seed 0, k = 0 gives 1 and
  // k = 320 gives 2241 % 255 + 1 = 202.
  for (uint32_t k = 0; k < ScreenBytes; ++k) surface[k] = uint8_t(1 + (k * 7 + seed * 13 + k / 320) % 255);
}
