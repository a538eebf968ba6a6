// 8-bit indexed PNG pictures in memory, encoded and decoded with libpng. The colour numbers
// are the pixels; the palette only says how they look.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct IndexedPicture {
  int Width;
  int Height;
  std::vector<uint8_t> Pixels;  // Width * Height colour numbers, row by row from the top
};

// How hard the encoder works: PngSmallest (zlib's default, filters chosen by libpng) for files
// people keep, PngFastest (zlib level 1, no filter) for the replay's many frames.
enum PngEffort { PngSmallest, PngFastest };

// Encodes width x height colour numbers (row by row from the top) as an 8-bit palette PNG whose
// 256 entries are palette (768 bytes: red, green, blue of entries 0..255) into *png. Fails with
// *error only when the size is not positive or libpng gives up. The project's one PNG writer.
bool EncodeIndexedPngRows(const uint8_t* pixels, int width, int height, const uint8_t* palette768, PngEffort effort,
                          std::vector<uint8_t>* png, std::string* error);
// The same for a picture, at PngSmallest. Fails also when its pixels do not match its size.
bool EncodeIndexedPng(const IndexedPicture& picture, const uint8_t* palette768, std::vector<uint8_t>* png,
                      std::string* error);

// Decodes an 8-bit palette PNG; its colour numbers are taken as they stand (pixels beyond
// the file's own palette included). Anything else (RGB, grey, 1/2/4/16-bit, a picture wider
// or taller than the limits, a truncated or garbled file) fails with a sentence in *error.
bool DecodeIndexedPng(const uint8_t* data, size_t size, int maxWidth, int maxHeight, IndexedPicture* picture,
                      std::string* error);
