// Whole-surface operations. Each works inside its block: the bytes of a surface that would lie
// past the block's end are left alone, so no call writes outside a store.
#include "video/surface.h"

#include <algorithm>
#include <cstring>

#include "machine/byte_order.h"
#include "video/display.h"

namespace {

// The bytes of a 64000-byte surface at offset that lie inside the block.
uint32_t SurfaceBytesIn(MemoryBlock base, uint16_t offset) {
  if (offset >= base.Size) return 0;
  return std::min<uint32_t>(ScreenBytes, base.Size - offset);
}

void StoreByte(MemoryBlock base, uint32_t at, uint8_t value) {
  if (at < base.Size) base.Bytes[at] = value;
}

// The scrolls' fill pattern: fill low, fill high, count low, count high. The row count among
// the fill bytes is kept as the original's scroll stores it, a word after the fill word.
void FillRows(uint8_t* start, uint32_t bytes, int16_t rowCount, int16_t fill) {
  const uint8_t pattern[4] = {uint8_t(fill), uint8_t(uint16_t(fill) >> 8), uint8_t(rowCount), uint8_t(uint16_t(rowCount) >> 8)};
  for (uint32_t k = 0; k < bytes; k += 4) std::memcpy(start + k, pattern, 4);
}

}  // namespace

void PutScreenPixel(int16_t x, int16_t y, int16_t colour) { PutPixel(ScreenBlock(), 0, x, y, colour); }

void PutPixel(MemoryBlock base, uint16_t offset, int16_t x, int16_t y, int16_t colour) {
  // No clipping, as the routine promises none; an address outside the block is not written.
  int64_t at = int64_t(offset) + int64_t(y) * ScreenWidth + x;
  if (at >= 0) StoreByte(base, uint32_t(at), uint8_t(colour));
}

void WaitRetraces(int16_t count) {
  int n = uint8_t(count);
  if (n == 0) n = 256;  // the count register is 8 bits: 0 means 256
  for (int k = 0; k < n; ++k) WaitVerticalRetrace();
}

void WriteWord(MemoryBlock base, uint16_t offset, uint16_t value) {
  if (uint32_t(offset) + 2 > base.Size) return;
  PutLittleWord(base.Bytes + offset, value);
}

void WriteDword(MemoryBlock base, uint16_t offset, uint32_t value) {
  if (uint32_t(offset) + 4 > base.Size) return;
  for (int k = 0; k < 4; ++k) base.Bytes[offset + k] = uint8_t(value >> (8 * k));
}

uint16_t ReadWord(MemoryBlock base, uint16_t offset) {
  if (uint32_t(offset) + 2 > base.Size) return 0;
  return LittleWord(base.Bytes + offset);
}

void ScrollScreenDown(int16_t rowCount, int16_t fill) {
  if (rowCount < 1 || rowCount > ScreenHeight) return;
  uint32_t moved = uint32_t(rowCount) * ScreenWidth;
  // memmove copies overlapping bytes intact, as the downward 4-byte loop does.
  std::memmove(ScreenMemory + moved, ScreenMemory, ScreenBytes - moved);
  FillRows(ScreenMemory, moved, rowCount, fill);
}

void ScrollScreenUp(int16_t rowCount, int16_t fill) {
  if (rowCount < 1 || rowCount > ScreenHeight) return;
  uint32_t moved = uint32_t(rowCount) * ScreenWidth;
  std::memmove(ScreenMemory, ScreenMemory + moved, ScreenBytes - moved);
  FillRows(ScreenMemory + ScreenBytes - moved, moved, rowCount, fill);
}

void CopyBuffer(MemoryBlock sourceBase, uint16_t sourceOffset, MemoryBlock destinationBase, uint16_t destinationOffset) {
  uint32_t bytes = std::min(SurfaceBytesIn(sourceBase, sourceOffset), SurfaceBytesIn(destinationBase, destinationOffset));
  if (bytes != 0) std::memmove(destinationBase.Bytes + destinationOffset, sourceBase.Bytes + sourceOffset, bytes);
}

void OverlayBuffer(MemoryBlock sourceBase, uint16_t sourceOffset, MemoryBlock destinationBase, uint16_t destinationOffset) {
  uint32_t bytes = std::min(SurfaceBytesIn(sourceBase, sourceOffset), SurfaceBytesIn(destinationBase, destinationOffset));
  if (bytes == 0) return;
  const uint8_t* source = sourceBase.Bytes + sourceOffset;
  uint8_t* destination = destinationBase.Bytes + destinationOffset;
  // Every byte is tested; written as a select so the compiler can take many bytes at a time.
  for (uint32_t k = 0; k < bytes; ++k) destination[k] = source[k] != 0 ? source[k] : destination[k];
}

void DrawHLine(MemoryBlock base, uint16_t offset, int16_t x1, int16_t x2, int16_t y, int16_t colour) {
  if (y < 0 || y >= ScreenHeight) return;
  // The first column is always visited; the line ends once x is no longer below x2.
  int first = std::max<int>(x1, 0);
  int last = std::min<int>(std::max(x1, x2), ScreenWidth - 1);
  if (first > last) return;
  // Columns first..last of the row, less any that lie past the block's end.
  uint32_t at = uint32_t(offset) + uint32_t(y) * ScreenWidth + uint32_t(first);
  if (at >= base.Size) return;
  std::memset(base.Bytes + at, uint8_t(colour), std::min<uint32_t>(uint32_t(last - first + 1), base.Size - at));
}

void DrawVLine(MemoryBlock base, uint16_t offset, int16_t x, int16_t y1, int16_t y2, int16_t colour) {
  if (x < 0 || x >= ScreenWidth) return;
  int first = std::max<int>(y1, 0);
  int last = std::min<int>(std::max(y1, y2), ScreenHeight - 1);
  for (int y = first; y <= last; ++y) StoreByte(base, uint32_t(offset) + uint32_t(y) * ScreenWidth + x, uint8_t(colour));
}

void ZeroBuffer(MemoryBlock base, uint16_t offset) {
  uint32_t bytes = SurfaceBytesIn(base, offset);
  if (bytes != 0) std::memset(base.Bytes + offset, 0, bytes);
}

void FlushKeyboard() {
  MachineKeyboardAccess();
  // Only the low byte moves: the ring's offsets all lie below 256.
  BiosDataArea[KeyboardHeadOffset] = BiosDataArea[KeyboardTailOffset];
}
