// Little-endian fields in bytes, the byte order of the original machine: every data file, the
// image records and the BIOS words are read and written through these, byte by byte, so no
// reader or writer depends on the byte order of the machine it runs on.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

// The little-endian word at bytes[0..1].
inline uint16_t LittleWord(const uint8_t* bytes) { return uint16_t(bytes[0] | (bytes[1] << 8)); }
// value as a little-endian word into bytes[0..1].
inline void PutLittleWord(uint8_t* bytes, uint16_t value) {
  bytes[0] = uint8_t(value);
  bytes[1] = uint8_t(value >> 8);
}

// Eight bytes as one number with bytes[k] at bits 8k..8k+7, and back: the drawing routines
// that work on eight pixels at once keep pixel k in byte k this way on any machine. On a
// little-endian machine both are a plain copy.
inline uint64_t LittleQuad(const uint8_t* bytes) {
  uint64_t value;
  std::memcpy(&value, bytes, 8);
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  return value;
}
inline void PutLittleQuad(uint8_t* bytes, uint64_t value) {
  if constexpr (std::endian::native == std::endian::big) value = __builtin_bswap64(value);
  std::memcpy(bytes, &value, 8);
}
