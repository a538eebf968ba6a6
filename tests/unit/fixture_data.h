// A small data set of the ten data files in which every tile, sprite and map cell can be told
// apart in a frame, and the pixels each of them should put on the screen.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What to write. By default every map cell holds a tile number by FixtureMapFormula, except
// the special cells of FixtureSpecialCells.
struct FixtureOptions {
  bool AllCellsOutOfRange = false;  // every map cell holds 1000 instead
};

// Writes mfig01..04.mpx, mtil01.mpx, triangle.mpx, 1.agm, 1a.agm, 1b.agm and 1.mcf into dir
// (which must exist) as memory-image files written byte by byte here, not by the code under
// test. A test that needs a missing file deletes it afterwards.
void WriteFixtureData(const std::string& dir, const FixtureOptions& options = {});
// A directory holding the default fixture, written once per test run; tests only read it.
const std::string& FixtureDataDir();

// Tile k, 1..177: colour k, the diagonal x == y colour 255; tiles with k % 4 == 2 have a hole of
// colour 0 at x and y 4..11. Tile 0 is all colour 0, tile 178 a marker (colours 250 and 251).
uint8_t FixtureTilePixel(int tile, int x, int y);
bool FixtureTileHasHoles(int tile);
// Sprite set s (1..4) image k (0..4), 16 x 32: column 0 colour 0 (transparent), rows 0..15
// colour 100 + 10 * s + k, rows 16..31 colour 105 + 10 * s + k.
uint8_t FixtureSpritePixel(int set, int image, int x, int y);
// The triangle image, 16 x 16: row y has colour 40 + y at x 0..y and colour 0 right of it.
uint8_t FixtureTrianglePixel(int x, int y);

// The same data straight into the stores, as the loaders would put it, and the arrow-key
// strings and character names the menu sets: for unit tests that run a demo directly.
void FillStoresWithFixture(const FixtureOptions& options = {});

// The tile number of map cell (x, y) by the formula: 1 + (x + 3 * y) % 177, so 1..177.
int FixtureMapFormula(int x, int y);
struct FixtureCell {
  int X;
  int Y;
  int16_t Value;
};
// Cells holding numbers that are no tile or the edge tiles 0 and 178, all inside the view of
// the walkaround's start (84, 77): map row 73, columns 87..94 (screen row 2, columns 12..19).
extern const std::vector<FixtureCell> FixtureSpecialCells;
// The number that map cell (x, y) holds after loading the fixture written with options.
int16_t FixtureMapCell(int x, int y, const FixtureOptions& options = {});

// A 320 x 200 picture composed the way the program should compose it, for comparing frames.
struct ExpectedPicture {
  std::vector<uint8_t> Pixels = std::vector<uint8_t>(64000, 0);
};
// Tile `tile` of the fixture at (x, y), colour 0 left out; nothing for a number outside 0..178.
void ExpectTile(ExpectedPicture& picture, int tile, int x, int y);
void ExpectSprite(ExpectedPicture& picture, int set, int image, int x, int y);
void ExpectTriangle(ExpectedPicture& picture, int x, int y);
// Text in one colour from the ROM font, set bits only, clipped to the screen.
void ExpectText(ExpectedPicture& picture, int x, int y, const std::string& text, uint8_t colour);

// The main menu, the walkaround view around (x, y) with a character (map cells outside the map
// left at colour 0), the exit screen.
ExpectedPicture ExpectedMenu();
ExpectedPicture ExpectedWalkaround(int x, int y, int character, const FixtureOptions& options = {});
ExpectedPicture ExpectedExitScreen();
// The animation test: the choice screen with a preview already composed by the caller, and an
// animation frame with the background tile and FrameCounter 0 (sets 1 and 3) or 1 (2 and 4).
void ExpectChoiceTexts(ExpectedPicture& picture);
ExpectedPicture ExpectedAnimationFrame(int tile, int frameCounter);

// Where two pictures differ: "" when equal, else the count and the first differing pixel.
std::string DescribeDifference(const std::vector<uint8_t>& actual, const ExpectedPicture& expected);
