// The digest of one visible picture, as vestrel-replay --digests lists it: plain C++ with no
// image library, so every build of the replay host (the web one too) gives the same digests.
#pragma once
#include <cstdint>

// The 64-bit FNV-1a (offset basis 0xcbf29ce484222325, prime 0x100000001b3) of the 64000 pixel
// bytes followed by the 768 colour-register bytes (red, green, blue of entry 0, then 1, ...;
// the 6-bit values as the registers hold them).
uint64_t FrameDigest(const uint8_t pixels[64000], const uint8_t registers[256][3]);
