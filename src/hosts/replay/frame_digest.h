// The digest of one visible picture, as vestrel-replay --digests lists it: plain C++ with no
// image library, so every build of the replay host (the web one too) gives the same digests.
#pragma once
#include <cstdint>

// The picture's 64768 bytes, the 64000 pixel bytes followed by the 768 colour-register bytes
// (red, green, blue of entry 0, then 1, ...; the 6-bit values as the registers hold them), read
// as 8096 little-endian 64-bit words. Word i goes to lane i % 4; each of the four lanes starts
// at 0xcbf29ce484222325 and takes each of its words as h = (h ^ word) * 0x100000001b3, then
// h ^= h >> 32. The digest is a fifth such hash over the four lanes' values in order.
uint64_t FrameDigest(const uint8_t pixels[64000], const uint8_t registers[256][3]);
