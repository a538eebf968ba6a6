// The reference blits, text renderer and picture conversion: each routine's steps as written,
// pixel by pixel.
#include "reference_drawing.h"

namespace {

// Walks 320-wide surfaces a byte at a time. An image record is a low-byte-first word of width
// times 8, a word of height, then the pixels row by row; the sprite routines read that layout and
// ReferenceGetSprite writes it. The plain and solid blits share one loop and differ only in
// whether 0 is stored. Surface writes go through Store, which drops those outside the block;
// clipping to the screen is left to its callers, and ReferencePutSpriteFast does none.
uint16_t Word(const uint8_t* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }

void Store(MemoryBlock block, int64_t at, uint8_t value) {
  if (at >= 0 && at < int64_t(block.Size)) block.Bytes[at] = value;
}

void Put(MemoryBlock image, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surface, uint16_t surfaceOffset, bool solid) {
  if (int64_t(imageOffset) + 4 > int64_t(image.Size)) return;
  const uint8_t* record = image.Bytes + imageOffset;
  int64_t w = Word(record) >> 3, h = Word(record + 2);
  if (w == 0 || h == 0) return;
  // Only the rows wholly inside the block.
  int64_t rowsThere = (int64_t(image.Size) - imageOffset - 4) / w;
  // A record cut short by its block keeps its whole rows: width 16, height 16 and 40 pixel bytes
  // give 2 rows.
  if (h > rowsThere) h = rowsThere;
  if (h == 0) return;
  // The walk starts at the bottom right pixel and goes backwards, so i, c and r must step
  // together.
  int64_t i = w * h - 1, c = w - 1, r = h - 1;
  for (;;) {
    uint8_t p = record[4 + i];
    if (p != 0 || solid) {
      int64_t sx = x + c;
      if (sx >= 0 && sx <= 319) {
        int64_t sy = y + r;
        // Rows only go up from here, so nothing later can be on the screen; a row below 199 is
        // merely skipped.
        if (sy < 0) return;
        if (sy <= 199) Store(surface, surfaceOffset + sy * 320 + sx, p);
      }
    }
    i = i - 1;
    if (i < 0) return;
    c = c - 1;
    if (c < 0) {
      c = w - 1;
      r = r - 1;
    }
  }
}

}  // namespace

void ReferencePutSprite(MemoryBlock image, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surface, uint16_t surfaceOffset) {
  Put(image, imageOffset, x, y, surface, surfaceOffset, false);
}

void ReferencePutSpriteSolid(MemoryBlock image, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surface, uint16_t surfaceOffset) {
  Put(image, imageOffset, x, y, surface, surfaceOffset, true);
}

void ReferencePutSpriteFast(MemoryBlock image, uint16_t imageOffset, int16_t x, int16_t y, MemoryBlock surface, uint16_t surfaceOffset) {
  if (int64_t(imageOffset) + 4 > int64_t(image.Size)) return;
  const uint8_t* record = image.Bytes + imageOffset;
  int64_t w = Word(record) >> 3;
  if (Word(record + 2) == 0) return;
  int64_t source = imageOffset + 4;
  int64_t destination = int64_t(surfaceOffset) + int64_t(y) * 320 + x;
  // The row counter runs down from the height's low byte less one and the copy goes on while
  // it has not turned negative as a signed byte.
  uint8_t counter = uint8_t(record[2] - 1);
  // Height 16 starts the counter at 15 and copies 16 rows; height 200 starts at 199, already
  // negative as a signed byte, and copies one.
  do {
    if (source + w / 4 * 4 > int64_t(image.Size)) return;
    for (int64_t group = 0; group < w / 4; ++group) {
      // All four bytes are read before any is stored, which matters if image and surface overlap.
      uint8_t bytes[4];
      for (int b = 0; b < 4; ++b) bytes[b] = image.Bytes[source + b];
      for (int b = 0; b < 4; ++b) Store(surface, destination + b, bytes[b]);
      source += 4;
      destination += 4;
    }
    // For a width that is a multiple of 4, the groups advanced w bytes, so this lands on the same
    // column one row down.
    destination += 320 - w;
    counter = uint8_t(counter - 1);
  } while ((counter & 0x80) == 0);
}

void ReferenceGetSprite(MemoryBlock surface, uint16_t surfaceOffset, int16_t x1, int16_t y1, int16_t x2, int16_t y2, MemoryBlock image, uint16_t imageOffset) {
  int64_t w = int64_t(x2) - x1 + 1, h = int64_t(y2) - y1 + 1;
  // Width times 8 must fit the header word: 8191 gives 65528.
  if (w < 1 || h < 1 || w > 8191 || h > 65535) return;
  if (imageOffset + 4 + w * h > int64_t(image.Size)) return;
  uint8_t* record = image.Bytes + imageOffset;
  record[0] = uint8_t(w * 8);
  record[1] = uint8_t((w * 8) >> 8);
  record[2] = uint8_t(h);
  record[3] = uint8_t(h >> 8);
  int64_t i = 0;
  for (int64_t r = 0; r <= h - 1; ++r)
    for (int64_t c = 0; c <= w - 1; ++c) {
      int64_t sx = x1 + c, sy = y1 + r;
      uint8_t value = 0;
      if (sx >= 0 && sx <= 319 && sy >= 0 && sy <= 199) {
        int64_t at = surfaceOffset + sy * 320 + sx;
        if (at < int64_t(surface.Size)) value = surface.Bytes[at];
      }
      record[4 + i] = value;
      ++i;
    }
}

void ReferenceDrawText(MemoryBlock surface, uint16_t offset, int16_t x, int16_t y, const std::string& text, int16_t topColour, int16_t bottomColour) {
  const size_t n = text.size();
  for (size_t i = 1; i <= n; ++i) {
    uint8_t c = uint8_t(text[i - 1]);
    // The 16-bit sum handles a negative x: -16 plus 16 for the third character gives 0.
    int16_t left = int16_t(uint16_t(x) + uint16_t(8 * (i - 1)));
    if (left > 319) return;
    for (int j = 0; j <= 7; ++j) {
      uint8_t bits = RomFont[c & 0x7F][j];
      // Row 0 has the top colour and row 7 the bottom one; from 32 to 39, row 3 gives (117 + 128)
      // / 7 = 35.
      int32_t colour = (int32_t(bottomColour) * j + int32_t(topColour) * (7 - j)) / 7;
      int16_t r = int16_t(y + j);
      if (r > 207) return;
      if (r < 0 || r > 199 || left <= -7) continue;
      for (int k = 0; k <= 7; ++k) {
        int column = left + k;
        if ((bits >> (7 - k)) & 1)
          if (column >= 0 && column <= 319) Store(surface, int64_t(offset) + int64_t(r) * 320 + column, uint8_t(colour));
      }
    }
  }
}

void ReferencePicture(const uint8_t* screen, const uint8_t registers[256][3], uint32_t* pixels) {
  for (uint32_t k = 0; k < ScreenBytes; ++k) {
    const uint8_t* rgb = registers[screen[k]];
    uint32_t argb = 0xFF000000u;
    for (int component = 0; component < 3; ++component) {
      uint32_t v = rgb[component] & 63u;
      // Copying the top two bits into the low end makes 63 become 255 and 32 become 130.
      argb |= ((v << 2) | (v >> 4)) << (16 - 8 * component);
    }
    pixels[k] = argb;
  }
}
