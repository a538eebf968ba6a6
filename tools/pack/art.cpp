// Pictures, hash, tileable noise, dithering and ASCII-art drawing for the pack generator.
#include "art.h"

#include "machine/machine.h"

Picture BlankPicture(int width, int height, uint8_t colour) {
  return Picture{width, height, std::vector<uint8_t>(size_t(width) * size_t(height), colour)};
}

// The parts are mixed in one after another, so their order matters, and arguments left out are
// mixed in as zeros. The arithmetic relies on unsigned wraparound. Changing a constant or a shift
// changes the textures drawn from it.
uint32_t Hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  uint32_t h = 0x9E3779B9u;
  for (uint32_t part : {a, b, c, d}) {
    h ^= part + 0x7F4A7C15u + (h << 6) + (h >> 2);
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
  }
  h *= 0xC2B2AE35u;
  h ^= h >> 16;
  return h;
}

namespace {

// Smoothstep of t in 0..256, in 0..256.
int Smooth(int t) { return (t * t * (768 - 2 * t)) >> 16; }

}  // namespace

int PeriodicNoise(int x, int y, int cell, int period, uint32_t seed) {
  int points = period / cell;
  // A remainder keeps the sign of x, so the period is added back: x = -1 with period 16 gives 15.
  int px = ((x % period) + period) % period, py = ((y % period) + period) % period;
  int i = px / cell, j = py / cell;
  int tx = Smooth((px % cell) * 256 / cell), ty = Smooth((py % cell) * 256 / cell);
  // Wrapping the lattice index makes the pattern repeat: cell 8 and period 16 give 2 points, so
  // the right neighbour of point 1 is point 0.
  auto value = [&](int a, int b) { return int(Hash(uint32_t(a % points), uint32_t(b % points), seed) & 255); };
  int top = value(i, j) * (256 - tx) + value(i + 1, j) * tx;
  int bottom = value(i, j + 1) * (256 - tx) + value(i + 1, j + 1) * tx;
  // Each of the two blends scales by 256, hence the shift by 16: four corners of 255 give 255
  // again.
  return (top * (256 - ty) + bottom * ty) >> 16;
}

int TileNoise(int x, int y, int cell, uint32_t seed) { return PeriodicNoise(x, y, cell, 16, seed); }

int Bayer4(int x, int y) {
  static const int Matrix[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  return Matrix[((y % 4) + 4) % 4][((x % 4) + 4) % 4];
}

namespace {

// The first match wins, which is what lets WithEntries override a symbol by position alone.
int LegendColour(const Legend& legend, char symbol) {
  for (const LegendEntry& entry : legend)
    if (entry.Symbol == symbol) return entry.Colour;
  return -1;
}

void Draw(Picture& picture, const std::vector<std::string>& rows, const Legend& legend, int left, int top,
          bool mirrored) {
  for (size_t r = 0; r < rows.size(); ++r) {
    const std::string& row = rows[r];
    for (size_t c = 0; c < row.size(); ++c) {
      int colour = LegendColour(legend, row[c]);
      // Mirroring turns on the row's own length, not the picture's: in a 16-character row, column
      // 2 lands at left + 13.
      int x = left + (mirrored ? int(row.size()) - 1 - int(c) : int(c)), y = top + int(r);
      if (colour < 0 || x < 0 || y < 0 || x >= picture.Width || y >= picture.Height) continue;
      At(picture, x, y) = uint8_t(colour);
    }
  }
}

}  // namespace

void DrawArt(Picture& picture, const std::vector<std::string>& rows, const Legend& legend, int left, int top) {
  Draw(picture, rows, legend, left, top, false);
}

void DrawArtMirrored(Picture& picture, const std::vector<std::string>& rows, const Legend& legend, int left,
                     int top) {
  Draw(picture, rows, legend, left, top, true);
}

Legend WithEntries(const Legend& base, const Legend& extra) {
  Legend merged = extra;
  merged.insert(merged.end(), base.begin(), base.end());
  return merged;
}

int Brightness(int c) {
  const uint8_t* rgb = DefaultPalette[c & 255];
  // The weights add up to 100, so the result stays in the range of the palette's channels.
  return (rgb[0] * 30 + rgb[1] * 59 + rgb[2] * 11) / 100;
}
