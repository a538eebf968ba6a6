// FNV-1a over the picture's 64-bit words in four lanes: the pixels, then the colour registers.
// Four independent lanes keep four multiplications in flight, and taking a word rather than a
// byte per multiplication does eight times fewer of them; the fold after each multiplication
// carries a word's high bits down, which the multiplication alone only ever moves upwards.
#include "hosts/replay/frame_digest.h"

#include <cstddef>

#include "machine/byte_order.h"
#include "machine/machine.h"

namespace {

constexpr uint64_t OffsetBasis = 0xcbf29ce484222325u;
constexpr uint64_t Prime = 0x100000001b3u;

inline uint64_t Step(uint64_t hash, uint64_t word) {
  hash = (hash ^ word) * Prime;
  return hash ^ (hash >> 32);
}

// Bytes [0, count) of bytes, count a multiple of 32, into the four lanes in word order.
void AddWords(uint64_t lanes[4], const uint8_t* bytes, size_t count) {
  uint64_t a = lanes[0], b = lanes[1], c = lanes[2], d = lanes[3];
  for (size_t k = 0; k < count; k += 32) {
    a = Step(a, LittleQuad(bytes + k));
    b = Step(b, LittleQuad(bytes + k + 8));
    c = Step(c, LittleQuad(bytes + k + 16));
    d = Step(d, LittleQuad(bytes + k + 24));
  }
  lanes[0] = a, lanes[1] = b, lanes[2] = c, lanes[3] = d;
}

}  // namespace

static_assert(ScreenBytes % 32 == 0 && 256 * 3 % 32 == 0, "whole groups of four words");

uint64_t FrameDigest(const uint8_t pixels[ScreenBytes], const uint8_t registers[256][3]) {
  uint64_t lanes[4] = {OffsetBasis, OffsetBasis, OffsetBasis, OffsetBasis};
  AddWords(lanes, pixels, ScreenBytes);
  AddWords(lanes, &registers[0][0], 256 * 3);
  uint64_t hash = OffsetBasis;
  for (uint64_t lane : lanes) hash = Step(hash, lane);
  return hash;
}
