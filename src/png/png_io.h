// PNG pictures in memory, with libpng: 8-bit indexed pictures encoded (the colour numbers are
// the pixels, the palette says how they look), and any PNG decoded to its colours.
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

// A PNG as colours, whatever its colour type, depth and interlacing: every pixel's red, green,
// blue and alpha at 16 bits (8-bit and lower depths widened exactly, v * 257, so an 8-bit value
// is one whose two bytes agree). For a palette PNG also its colour numbers, one a pixel, and
// its palette and tRNS entries as the file gives them.
struct ColourPicture {
  int Width = 0;
  int Height = 0;
  std::vector<uint16_t> Rgba;  // 4 a pixel, row by row from the top
  bool Indexed = false;
  std::vector<uint8_t> Indices;  // Width * Height colour numbers when Indexed
  std::vector<uint8_t> Palette;  // PLTE: red, green, blue of each entry (at most 256)
  std::vector<uint8_t> Alphas;   // tRNS alphas of the first entries (the rest are opaque)
  // A grey or RGB PNG's tRNS colour key: pixels of this colour (16 bits a component, widened
  // as the pixels are) come out fully transparent.
  bool HasColourKey = false;
  uint16_t ColourKey[3] = {0, 0, 0};
};

// Decodes any PNG; a picture wider or taller than the limits, a truncated or garbled file
// fails with a sentence in *error.
bool DecodeColourPng(const uint8_t* data, size_t size, int maxWidth, int maxHeight, ColourPicture* picture,
                     std::string* error);
