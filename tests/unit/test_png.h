// PNGs made for the tests with libpng, of any colour type, depth and interlacing, with the
// samples, palette and tRNS the test gives.
#pragma once
#include <cstdint>
#include <vector>

struct PngPicture {
  int Width, Height, ColourType, BitDepth;  // ColourType one of libpng's PNG_COLOR_TYPE_*
  bool Interlaced;
  std::vector<uint8_t> Samples;  // row by row, packed as the file holds them (16-bit big-endian)
  std::vector<uint8_t> Palette;  // red, green, blue of each entry, for palette PNGs
  std::vector<uint8_t> Alphas;   // tRNS of the first palette entries
};

// The picture as PNG bytes; a failure of libpng fails the test. Samples holds Height rows of
// equal length (extra bytes at a row's end are not written); colour numbers past the palette
// are written as given.
std::vector<uint8_t> MakePng(const PngPicture& picture);
