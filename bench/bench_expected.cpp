// The benchmarks' expected pictures, from the shared reference drawing.
#include "bench_expected.h"

#include <algorithm>
#include <cstring>

#include "flow/stores.h"
#include "machine/machine.h"
#include "reference_drawing.h"

namespace {

// The image number is not checked: -1 would point before the store, so callers must skip such puts
// first.
const uint8_t* TileRecord(int tile) { return TileSet + TileRecordBytes * tile; }
const uint8_t* SpriteRecord(int image) { return SpriteSet1 + SpriteRecordBytes * image; }

// The record at (x, y) on a whole screen surface, colour 0 left out.
void ReferencePut(const uint8_t* record, int x, int y, uint8_t* surface) {
  // The block spans the 4 header bytes and one byte per pixel: 260 bytes for a 16 x 16 tile.
  MemoryBlock image{const_cast<uint8_t*>(record), uint32_t(4 + RecordWidth(record) * RecordHeight(record))};
  ReferencePutSprite(image, 0, int16_t(x), int16_t(y), MemoryBlock{surface, ScreenBytes}, 0);
}

// Solid-colour text: the same top and bottom colour.
void ReferenceText(const std::string& text, int x, int y, uint8_t colour, uint8_t* surface) {
  ReferenceDrawText(MemoryBlock{surface, ScreenBytes}, 0, int16_t(x), int16_t(y), text, colour, colour);
}

}  // namespace

void LimitPut(const uint8_t* record, int x, int y, uint8_t* surface) {
  int w = RecordWidth(record), h = RecordHeight(record);
  int left = std::max(x, 0), right = std::min(x + w, ScreenWidth);
  int top = std::max(y, 0), bottom = std::min(y + h, ScreenHeight);
  // An empty column range must stop here, since a negative right - left would become a huge
  // size_t; an empty row range just skips the loop. With x = -15 and w = 16, one byte per row is
  // copied, from source column 15.
  if (left >= right) return;
  for (int sy = top; sy < bottom; ++sy)
    std::memcpy(surface + sy * ScreenWidth + left, record + 4 + (sy - y) * w + (left - x), size_t(right - left));
}

void ReferenceTiles(uint8_t* surface) {
  for (const ImagePut& put : Content.View)
    if (put.Image >= 0) ReferencePut(TileRecord(put.Image), put.X, put.Y, surface);
}

void ReferenceClippedPuts(uint8_t* surface) {
  // Puts can overlap, so the array's order decides which pixels stay on top.
  for (const ImagePut& put : Content.Clipped) ReferencePut(SpriteRecord(put.Image), put.X, put.Y, surface);
}

void ReferenceTextLines(uint8_t* surface) {
  for (int k = 0; k < TextLines; ++k) ReferenceText(Content.Lines[k], 0, 8 * k, uint8_t(TextColour), surface);
}

void ReferenceRedraw(uint8_t* surface) {
  // The clear leaves colour 0 in cells without a tile. The character and the name overlap the
  // tiles, so they must follow them.
  std::memset(surface, 0, ScreenBytes);
  ReferenceTiles(surface);
  ReferencePut(SpriteRecord(Content.Character), CharacterX, CharacterY, surface);
  ReferenceText(Content.HelpLine, 0, HelpLineY, uint8_t(TextColour), surface);
  ReferenceText(Content.Name, 0, 0, uint8_t(TextColour), surface);
}

void FillPattern(uint8_t* surface, uint32_t seed) {
  // The remainder is 0..254, so adding 1 never gives 0. Seeds 3 and 5 differ at every pixel, which
  // exposes any pixel that a show fails to copy.
  for (uint32_t k = 0; k < ScreenBytes; ++k) surface[k] = uint8_t(1 + (k * 7 + seed * 13 + k / 320) % 255);
}

// This ignores the current colour registers, so a compared picture must be made with the default
// palette loaded.
void ReferenceDefaultPicture(const uint8_t* screen, uint32_t* pixels) { ReferencePicture(screen, DefaultPalette, pixels); }
