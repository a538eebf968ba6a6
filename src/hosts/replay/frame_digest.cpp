// FNV-1a over the picture: the pixels, then the colour registers.
#include "hosts/replay/frame_digest.h"

#include <cstddef>

#include "machine/machine.h"

uint64_t FrameDigest(const uint8_t pixels[ScreenBytes], const uint8_t registers[256][3]) {
  uint64_t hash = 0xcbf29ce484222325u;
  for (size_t k = 0; k < ScreenBytes; ++k) hash = (hash ^ pixels[k]) * 0x100000001b3u;
  for (int k = 0; k < 256; ++k) {
    for (int c = 0; c < 3; ++c) hash = (hash ^ registers[k][c]) * 0x100000001b3u;
  }
  return hash;
}
