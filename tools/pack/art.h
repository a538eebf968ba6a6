// Drawing helpers of the content pack generator: pictures of colour numbers, a fixed integer
// hash and tileable noise for texture, and ASCII-art drawing with a legend. Everything is
// integer arithmetic, so the pack has the same bytes on every machine.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A picture of colour numbers, row by row (16 x 16 for a tile, 16 x 32 for a sprite).
struct Picture {
  int Width;
  int Height;
  std::vector<uint8_t> Pixels;
};
Picture BlankPicture(int width, int height, uint8_t colour = 0);
inline uint8_t& At(Picture& picture, int x, int y) { return picture.Pixels[size_t(y) * size_t(picture.Width) + size_t(x)]; }
inline uint8_t At(const Picture& picture, int x, int y) {
  return picture.Pixels[size_t(y) * size_t(picture.Width) + size_t(x)];
}

// A fixed hash of up to four numbers, uniform over 32 bits.
uint32_t Hash(uint32_t a, uint32_t b = 0, uint32_t c = 0, uint32_t d = 0);

// Smooth value noise 0..255 on a lattice of `cell` pixels that repeats every 16 pixels in
// both directions (cell divides 16), so a tile textured with it joins itself seamlessly.
int TileNoise(int x, int y, int cell, uint32_t seed);
// The same, repeating every `period` pixels (cell divides period); for the world's maps.
int PeriodicNoise(int x, int y, int cell, int period, uint32_t seed);

// The 4 x 4 ordered-dither threshold at (x, y), 0..15.
int Bayer4(int x, int y);

// A legend: which colour each character of an ASCII-art picture stands for. A character
// without an entry, or with colour -1, leaves the pixel below it as it is.
struct LegendEntry {
  char Symbol;
  int Colour;
};
using Legend = std::vector<LegendEntry>;

// Draws rows (one string a row, one character a pixel) onto picture at (left, top).
// Rows shorter than the picture leave the rest; characters outside the picture are dropped.
void DrawArt(Picture& picture, const std::vector<std::string>& rows, const Legend& legend, int left = 0, int top = 0);
// The same art mirrored left to right.
void DrawArtMirrored(Picture& picture, const std::vector<std::string>& rows, const Legend& legend, int left = 0,
                     int top = 0);
// A legend made of a base legend with the entries of `extra` taking precedence.
Legend WithEntries(const Legend& base, const Legend& extra);

// The brightness of colour c in the default palette, 0..63 (weighted red, green, blue).
int Brightness(int c);
