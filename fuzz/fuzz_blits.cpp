// libFuzzer target: PutSprite, PutSpriteSolid, PutSpriteFast, GetSprite and DrawText on any
// record, text, position and block size. Nothing outside the surface's (or the record's) block
// may change, and each result must equal the plain pixel-order routine's.
//
// Input: operation, x, y, a, b (x2 and y2, or the two colours), surface offset, the amount the
// surface block falls short of 64000 bytes, the image offset or room (all 16-bit, low byte
// first), then the record or the text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "effects/text.h"
#include "machine/machine.h"
#include "reference_drawing.h"
#include "video/sprites.h"

namespace {

constexpr uint32_t GuardBytes = 64;
constexpr uint8_t Guard = 0xA5;
constexpr size_t HeaderBytes = 15;

// A block of the given size with guard bytes before and after it, in one exact allocation.
struct GuardedBlock {
  std::vector<uint8_t> Store;
  uint32_t Size;
  MemoryBlock Block() { return MemoryBlock{Store.data() + GuardBytes, Size}; }
};

GuardedBlock MakeGuarded(uint32_t size, uint8_t seed) {
  GuardedBlock guarded{std::vector<uint8_t>(size + 2 * GuardBytes, Guard), size};
  for (uint32_t k = 0; k < size; ++k) guarded.Store[GuardBytes + k] = uint8_t(seed + k * 7);
  return guarded;
}

void CheckGuards(const GuardedBlock& guarded) {
  for (uint32_t k = 0; k < GuardBytes; ++k)
    if (guarded.Store[k] != Guard || guarded.Store[GuardBytes + guarded.Size + k] != Guard) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < HeaderBytes) return 0;
  const int operation = data[0] % 6;
  const int16_t x = int16_t(LittleWord(data + 1)), y = int16_t(LittleWord(data + 3));
  const int16_t a = int16_t(LittleWord(data + 5)), b = int16_t(LittleWord(data + 7));
  const uint16_t surfaceOffset = LittleWord(data + 9);
  const uint32_t shortfall = LittleWord(data + 11) % 4096;
  const uint16_t imageField = LittleWord(data + 13);
  // The payload in an allocation of its exact size, so a read past it is caught.
  std::vector<uint8_t> payload(data + HeaderBytes, data + size);
  MemoryBlock image{payload.data(), uint32_t(payload.size())};

  GuardedBlock fast = MakeGuarded(ScreenBytes - shortfall, data[0]);
  GuardedBlock plain = fast;
  using Put = void (*)(MemoryBlock, uint16_t, int16_t, int16_t, MemoryBlock, uint16_t);
  const Put puts[] = {PutSprite, PutSpriteSolid, PutSpriteFast};
  const Put references[] = {ReferencePutSprite, ReferencePutSpriteSolid, ReferencePutSpriteFast};
  switch (operation) {
    case 0:
    case 1:
    case 2:
      puts[operation](image, 0, x, y, fast.Block(), surfaceOffset);
      references[operation](image, 0, x, y, plain.Block(), surfaceOffset);
      break;
    case 3: {
      // The record kept inside the surface's own block, at the image offset.
      uint32_t at = imageField % fast.Size;
      uint32_t bytes = std::min<uint32_t>(uint32_t(payload.size()), fast.Size - at);
      if (bytes != 0) {
        std::memcpy(fast.Store.data() + GuardBytes + at, payload.data(), bytes);
        std::memcpy(plain.Store.data() + GuardBytes + at, payload.data(), bytes);
      }
      puts[a & 1](fast.Block(), uint16_t(at), x, y, fast.Block(), surfaceOffset);
      references[a & 1](plain.Block(), uint16_t(at), x, y, plain.Block(), surfaceOffset);
      break;
    }
    case 4: {
      // A capture into a record block of imageField bytes.
      GuardedBlock record = MakeGuarded(imageField, 0x33), plainRecord = record;
      GetSprite(fast.Block(), surfaceOffset, x, y, a, b, record.Block(), uint16_t(payload.empty() ? 0 : payload[0] % 8));
      ReferenceGetSprite(plain.Block(), surfaceOffset, x, y, a, b, plainRecord.Block(), uint16_t(payload.empty() ? 0 : payload[0] % 8));
      CheckGuards(record);
      if (record.Store != plainRecord.Store) std::abort();
      break;
    }
    default: {
      const std::string text(payload.begin(), payload.end());
      DrawText(fast.Block(), surfaceOffset, x, y, text, a, b);
      ReferenceDrawText(plain.Block(), surfaceOffset, x, y, text, a, b);
      break;
    }
  }
  CheckGuards(fast);
  if (fast.Store != plain.Store) std::abort();
  return 0;
}
