// The GIF89a encoder: blocks, colour tables and the LZW code stream (8-bit codes, up to 12 bits).
#include "hosts/replay/gif.h"

#include <cstring>
#include <vector>

#include "machine/formats.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A little-endian 16-bit field, as every GIF number is.
void PutWord(Bytes* out, uint32_t value) {
  uint8_t word[2];
  PutLittleWord(word, uint16_t(value));
  out->insert(out->end(), word, word + 2);
}

// The LZW code stream, packed least significant bit first into sub-blocks of at most 255 bytes.
struct CodeWriter {
  Bytes* Out;
  uint8_t Block[255];
  int BlockBytes;
  uint32_t Bits;
  int BitCount;
};

void FlushBlock(CodeWriter* writer) {
  if (writer->BlockBytes == 0) return;
  writer->Out->push_back(uint8_t(writer->BlockBytes));
  writer->Out->insert(writer->Out->end(), writer->Block, writer->Block + writer->BlockBytes);
  writer->BlockBytes = 0;
}

void PutCode(CodeWriter* writer, uint32_t code, int size) {
  writer->Bits |= code << writer->BitCount;
  writer->BitCount += size;
  while (writer->BitCount >= 8) {
    writer->Block[writer->BlockBytes++] = uint8_t(writer->Bits);
    if (writer->BlockBytes == 255) FlushBlock(writer);
    writer->Bits >>= 8;
    writer->BitCount -= 8;
  }
}

// The string table as an open hash of (prefix code, next byte) -> code, one 32-bit word a slot
// (the 20-bit pair above the 12-bit code); 8192 slots for at most 4096 codes.
constexpr uint32_t HashSlots = 8192;
constexpr uint32_t EmptySlot = 0xFFFFFFFF;  // no pair has prefix 4095 and a code of its own

uint32_t HashSlot(uint32_t pair) { return (pair * 2654435761u) >> 19; }

void EncodeLzw(Bytes* out, const uint8_t* pixels, int width, int height, int stride) {
  constexpr int MinCodeSize = 8;
  constexpr uint32_t ClearCode = 256;
  constexpr uint32_t EndCode = 257;
  constexpr uint32_t MaxCodes = 4096;
  static thread_local uint32_t table[HashSlots];
  out->push_back(MinCodeSize);
  CodeWriter writer{out, {}, 0, 0, 0};
  std::memset(table, 0xFF, sizeof table);
  uint32_t nextCode = EndCode + 1;
  int codeSize = MinCodeSize + 1;
  PutCode(&writer, ClearCode, codeSize);
  uint32_t prefix = pixels[0];
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = pixels + size_t(y) * size_t(stride);
    for (int x = (y == 0 ? 1 : 0); x < width; ++x) {
      uint32_t pair = (prefix << 8) | row[x];
      uint32_t slot = HashSlot(pair);
      uint32_t entry;
      while ((entry = table[slot]) != EmptySlot && (entry >> 12) != pair) slot = (slot + 1) & (HashSlots - 1);
      if (entry != EmptySlot) {
        prefix = entry & 0xFFF;
        continue;
      }
      PutCode(&writer, prefix, codeSize);
      if (nextCode < MaxCodes) {
        // The decoder widens its codes once the table reaches the current code size.
        if (nextCode == (1u << codeSize)) ++codeSize;
        table[slot] = (pair << 12) | nextCode++;
      } else {
        PutCode(&writer, ClearCode, codeSize);
        std::memset(table, 0xFF, sizeof table);
        nextCode = EndCode + 1;
        codeSize = MinCodeSize + 1;
      }
      prefix = row[x];
    }
  }
  PutCode(&writer, prefix, codeSize);
  PutCode(&writer, EndCode, codeSize);
  if (writer.BitCount > 0) PutCode(&writer, 0, 8 - writer.BitCount);
  FlushBlock(&writer);
  out->push_back(0);  // block terminator
}

}  // namespace

void GifShape(const uint8_t* screen, int height, uint8_t* pixels) {
  // Row y of the picture shows screen row y * 200 / height: at 240 rows, every fifth screen
  // row twice, so pixels are 1.2 times as tall on the whole.
  for (int y = 0; y < height; ++y)
    std::memcpy(pixels + size_t(y) * GifWidth, screen + size_t(y * GifHeight / height) * GifWidth, GifWidth);
}

void GifPutHeader(Bytes* out, const uint8_t* globalPalette, int height) {
  const char signature[] = "GIF89a";
  out->insert(out->end(), signature, signature + 6);
  PutWord(out, GifWidth);
  PutWord(out, uint32_t(height));
  out->push_back(0xF7);  // a global table of 256 entries, 8 bits of colour resolution
  out->push_back(0);     // background colour
  out->push_back(0);     // pixel aspect ratio not given
  out->insert(out->end(), globalPalette, globalPalette + PaletteBytes);
  const uint8_t loop[] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 0x03, 0x01, 0, 0, 0};
  out->insert(out->end(), loop, loop + sizeof loop);
}

void GifPutFrameControl(Bytes* out, uint32_t delayCs) {
  uint32_t delay = delayCs > 65535 ? 65535 : delayCs;
  // Disposal 1: the frame stays as the canvas for the next one; no transparent colour.
  uint8_t control[] = {0x21, 0xF9, 0x04, 0x04, 0, 0, 0, 0};
  PutLittleWord(control + 4, uint16_t(delay));
  out->insert(out->end(), control, control + sizeof control);
}

void GifPutImage(Bytes* out, const uint8_t* pixels, const uint8_t* palette, const uint8_t* previousPixels,
                 const uint8_t* previousPalette, const uint8_t* globalPalette, int height) {
  int left = 0, top = 0, right = GifWidth - 1, bottom = height - 1;
  if (previousPixels && std::memcmp(palette, previousPalette, PaletteBytes) == 0) {
    top = height;
    bottom = -1;
    left = GifWidth;
    right = -1;
    for (int y = 0; y < height; ++y) {
      const uint8_t* now = pixels + y * GifWidth;
      const uint8_t* was = previousPixels + y * GifWidth;
      if (std::memcmp(now, was, GifWidth) == 0) continue;
      if (top > y) top = y;
      bottom = y;
      int x0 = 0;
      while (now[x0] == was[x0]) ++x0;
      int x1 = GifWidth - 1;
      while (now[x1] == was[x1]) --x1;
      if (left > x0) left = x0;
      if (right < x1) right = x1;
    }
    if (bottom < 0) left = top = right = bottom = 0;
  }
  out->push_back(0x2C);
  PutWord(out, uint32_t(left));
  PutWord(out, uint32_t(top));
  PutWord(out, uint32_t(right - left + 1));
  PutWord(out, uint32_t(bottom - top + 1));
  bool localTable = std::memcmp(palette, globalPalette, PaletteBytes) != 0;
  out->push_back(localTable ? 0x87 : 0x00);
  if (localTable) out->insert(out->end(), palette, palette + PaletteBytes);
  EncodeLzw(out, pixels + top * GifWidth + left, right - left + 1, bottom - top + 1, GifWidth);
}

void GifPutTrailer(Bytes* out) { out->push_back(0x3B); }
