// The fixture data set: the ten data files written byte by byte, and pictures composed from
// the same pixel rules for comparing frames.
#include "fixture_data.h"
#include "temp_dir.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "flow/screens.h"
#include "flow/stores.h"
#include "machine/machine.h"

namespace {

// Low byte first: 0x1234 becomes 0x34, 0x12.
void PutWord(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(uint8_t(value));
  bytes.push_back(uint8_t(value >> 8));
}

// Creates the file or replaces its contents, but does not make the folder. The result of fclose
// counts as well, since buffered bytes may reach the disk only then.
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) throw std::runtime_error("cannot create " + path);
  size_t written = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), file);
  bool closed = std::fclose(file) == 0;
  if (written != bytes.size() || !closed) throw std::runtime_error("cannot write " + path);
}

// Tag 0xFD, a segment and offset no load looks at, the length, then the payload.
void WriteMemoryImageFile(const std::string& path, const std::vector<uint8_t>& payload) {
  // The length is stored in one 16-bit word, so a longer payload would be written with a truncated
  // length.
  if (payload.size() > MemoryImagePayloadLimit) throw std::runtime_error("payload too long for " + path);
  std::vector<uint8_t> bytes{0xFD};
  PutWord(bytes, 0x1234);
  PutWord(bytes, 0x0010);
  PutWord(bytes, uint16_t(payload.size()));
  bytes.insert(bytes.end(), payload.begin(), payload.end());
  WriteBytes(path, bytes);
}

// One image record: width * 8, height, pixels row by row.
template <typename PixelRule>
void AppendRecord(std::vector<uint8_t>& bytes, int width, int height, PixelRule pixel) {
  // The width is stored times 8, so 16 pixels become 128. With its four header bytes a 16 x 16
  // record takes 260 bytes, a 16 x 32 one 516.
  PutWord(bytes, uint16_t(width * 8));
  PutWord(bytes, uint16_t(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bytes.push_back(pixel(x, y));
}

// Pixels off the screen are dropped, so callers may place images and text partly outside it.
// Without the test, x = 320 would land at the start of the next row.
void SetPixel(ExpectedPicture& picture, int x, int y, uint8_t colour) {
  if (x < 0 || x >= ScreenWidth || y < 0 || y >= ScreenHeight) return;
  picture.Pixels[size_t(y) * ScreenWidth + size_t(x)] = colour;
}

// Colour 0 is transparent and leaves the pixel beneath as it was, so the order of the Expect calls
// matters: later images cover earlier ones except at their holes.
template <typename PixelRule>
void ExpectImage(ExpectedPicture& picture, int x, int y, int width, int height, PixelRule pixel) {
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < width; ++column) {
      uint8_t colour = pixel(column, row);
      if (colour != 0) SetPixel(picture, x + column, y + row, colour);
    }
}

}  // namespace

// These cells lie in the walkaround's first view: from position (84, 77) they fill screen columns
// 12 to 19 of tile row 2. The values sit on both sides of the drawable range 0 to 178 and at the
// ends of a signed word. Moving a cell out of that view breaks the replay test that looks for it
// there.
const std::vector<FixtureCell> FixtureSpecialCells = {
    {87, 73, 179}, {88, 73, 255}, {89, 73, -1}, {90, 73, 1000},
    {91, 73, 0},   {92, 73, 178}, {93, 73, -32768}, {94, 73, 32767},
};

bool FixtureTileHasHoles(int tile) { return tile >= 1 && tile <= 177 && tile % 4 == 2; }

// The order of the rules matters. The hole test comes before the diagonal, so in tile 2 pixel (9,
// 9) is 0 and lets the tile below show. Tile 178 has no 0 pixel, so all 256 of its pixels are
// coloured, while tile 0 is wholly transparent. Pixel (1, 0) of tiles 1 to 177 is the tile's
// number, which the walkaround test reads back from the screen.
uint8_t FixtureTilePixel(int tile, int x, int y) {
  if (tile == 0) return 0;
  if (tile == 178) return uint8_t((x + y) % 2 == 0 ? 250 : 251);
  if (FixtureTileHasHoles(tile) && x >= 4 && x <= 11 && y >= 4 && y <= 11) return 0;
  if (x == y) return 255;
  return uint8_t(tile);
}

// Column 0 is transparent, so the background must show there. Elsewhere the colour tells the set,
// image and half: set 1 image 0 is 110 above and 115 below, set 2 image 0 is 120 and 125. With
// images 0 to 4 no two combinations share a colour.
uint8_t FixtureSpritePixel(int set, int image, int x, int y) {
  if (x == 0) return 0;
  return uint8_t((y < 16 ? 100 : 105) + 10 * set + image);
}

// Colours run from 40 in the top row to 55 in the bottom one; everything right of the diagonal is
// transparent.
uint8_t FixtureTrianglePixel(int x, int y) { return x <= y ? uint8_t(40 + y) : 0; }

// Gives 1 to 177 for coordinates of 0 and up; cell (84, 77) is 1 + 315 % 177 = 139. A step right
// adds 1 and a step down adds 3, wrapping after 177, so a view shifted by one cell makes a
// different picture.
int FixtureMapFormula(int x, int y) { return 1 + (x + 3 * y) % 177; }

// The number written for cell (x, y).
static int16_t WrittenCell(int x, int y, const FixtureOptions& options) {
  // Comes first so that this option overrides the special cells too, among them 0 and 178, which
  // do name tiles.
  if (options.AllCellsOutOfRange) return 1000;
  for (const FixtureCell& cell : FixtureSpecialCells)
    if (cell.X == x && cell.Y == y) return cell.Value;
  return int16_t(FixtureMapFormula(x, y));
}

// The cell as it stands in memory after loading, which can differ from what the map was built
// with. Pictures must be composed from this one.
int16_t FixtureMapCell(int x, int y, const FixtureOptions& options) {
  int16_t value = WrittenCell(x, y, options);
  // The high bytes of cells (128, 127) and (0, 255) lie outside every map piece and stay 0.
  if ((x == 128 && y == 127) || (x == 0 && y == 255)) value = int16_t(uint16_t(value) & 0xFF);
  // Formula values fit in the low byte and do not change here. With all cells out of range, 1000
  // (0x03E8) becomes 232, which still names no tile.
  return value;
}

namespace {

// Five records of 516 bytes, 2580 in all.
std::vector<uint8_t> SpritePayload(int set) {
  std::vector<uint8_t> payload;
  for (int image = 0; image < 5; ++image)
    AppendRecord(payload, 16, 32, [&](int x, int y) { return FixtureSpritePixel(set, image, x, y); });
  return payload;
}

// Slots start at tile 0, so the record of tile n begins at byte 260 * n.
std::vector<uint8_t> TilePayload() {
  std::vector<uint8_t> payload;
  for (int tile = 0; tile < TileSlots; ++tile)
    AppendRecord(payload, 16, 16, [&](int x, int y) { return FixtureTilePixel(tile, x, y); });
  return payload;
}

std::vector<uint8_t> TrianglePayload() {
  std::vector<uint8_t> payload;
  AppendRecord(payload, 16, 16, FixtureTrianglePixel);
  return payload;
}

// The map as one array of little-endian cells, x fastest (132,098 bytes).
std::vector<uint8_t> MapFileBytes(const FixtureOptions& options) {
  std::vector<uint8_t> map;
  // Rows are the outer loop, which puts cell (x, y) at byte 2 * (257 * y + x).
  for (int y = 0; y < MapSize; ++y)
    for (int x = 0; x < MapSize; ++x) PutWord(map, uint16_t(WrittenCell(x, y, options)));
  return map;
}

// The map's three pieces (MapPieces), one per 64 KiB window; a payload holds at most 65535
// bytes, so the last byte of each of the first two windows is left out.
std::vector<uint8_t> PiecePayload(const std::vector<uint8_t>& map, const MapPiece& piece) {
  // Start and Room must stay inside the map, as the iterators are not checked.
  return std::vector<uint8_t>(map.begin() + piece.Start, map.begin() + piece.Start + piece.Room);
}

// A payload shorter than the store leaves the remaining bytes as they were.
void CopyInto(uint8_t* store, size_t capacity, const std::vector<uint8_t>& payload) {
  if (payload.size() > capacity) throw std::runtime_error("fixture payload larger than its store");
  std::memcpy(store, payload.data(), payload.size());
}

}  // namespace

// The folder must already exist. Sprite sets go to mfig01.mpx through mfig04.mpx, the digit being
// made from the set number, so this works for single digits only.
void WriteFixtureData(const std::string& dir, const FixtureOptions& options) {
  for (int set = 1; set <= 4; ++set) WriteMemoryImageFile(dir + "/mfig0" + char('0' + set) + ".mpx", SpritePayload(set));
  WriteMemoryImageFile(dir + "/mtil01.mpx", TilePayload());
  WriteMemoryImageFile(dir + "/triangle.mpx", TrianglePayload());
  std::vector<uint8_t> map = MapFileBytes(options);
  for (const MapPiece& piece : MapPieces) WriteMemoryImageFile(dir + "/" + piece.Name, PiecePayload(map, piece));
  const std::string control = "1\r\n1,2,3,4,5,6\r\n1\r\n7,8,9,10,11,hello\r\n";
  WriteBytes(dir + "/1.mcf", std::vector<uint8_t>(control.begin(), control.end()));
}

// Puts the same payloads straight into the stores for tests that run in-process. Both ways share
// the payload builders, so one set of expected pictures serves for both.
void FillStoresWithFixture(const FixtureOptions& options) {
  CopyInto(SpriteSet1, sizeof SpriteSet1, SpritePayload(1));
  CopyInto(SpriteSet2, sizeof SpriteSet2, SpritePayload(2));
  CopyInto(SpriteSet3, sizeof SpriteSet3, SpritePayload(3));
  CopyInto(SpriteSet4, sizeof SpriteSet4, SpritePayload(4));
  CopyInto(TileSet, sizeof TileSet, TilePayload());
  CopyInto(TriangleImage, sizeof TriangleImage, TrianglePayload());
  std::vector<uint8_t> map = MapFileBytes(options);
  // The pieces skip bytes 65535 and 131071. Without clearing, these would keep what an earlier
  // fill left, while FixtureMapCell counts on 0.
  std::memset(TileMap, 0, sizeof TileMap);
  for (const MapPiece& piece : MapPieces) CopyInto(TileMap + piece.Start, piece.Room, PiecePayload(map, piece));
  SetKeyStringsAndNames();
}

// Numbers outside 0 to 178 draw nothing, so map cells can be passed in unfiltered.
void ExpectTile(ExpectedPicture& picture, int tile, int x, int y) {
  if (tile < 0 || tile > 178) return;
  ExpectImage(picture, x, y, 16, 16, [&](int column, int row) { return FixtureTilePixel(tile, column, row); });
}

void ExpectSprite(ExpectedPicture& picture, int set, int image, int x, int y) {
  ExpectImage(picture, x, y, 16, 32, [&](int column, int row) { return FixtureSpritePixel(set, image, column, row); });
}

void ExpectTriangle(ExpectedPicture& picture, int x, int y) { ExpectImage(picture, x, y, 16, 16, FixtureTrianglePixel); }

// Only set font bits are drawn, the top bit leftmost, so the picture shows between the strokes.
// The cast and mask keep the font index within 0 to 127 even where char is signed.
void ExpectText(ExpectedPicture& picture, int x, int y, const std::string& text, uint8_t colour) {
  for (size_t i = 0; i < text.size(); ++i)
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit)
        if (RomFont[uint8_t(text[i]) & 0x7F][row] & (0x80 >> bit)) SetPixel(picture, x + 8 * int(i) + bit, y + row, colour);
}

ExpectedPicture ExpectedMenu() {
  ExpectedPicture picture;
  ExpectText(picture, 0, 0, "Main menu", 15);
  ExpectText(picture, 8, 16, "1) Animation test", 12);
  ExpectText(picture, 8, 24, "2) Walkaround engine", 9);
  ExpectText(picture, 8, 32, "3) Quit", 5);
  return picture;
}

// The position is shown at screen cell (9, 6), pixel (144, 96). The character must be 0 to 3, as
// it indexes the names directly.
ExpectedPicture ExpectedWalkaround(int x, int y, int character, const FixtureOptions& options) {
  static const char* const names[4] = {"Billy", "Laura", "Danielle", "Jimmy"};
  ExpectedPicture picture;
  for (int i = 0; i < 20; ++i)
    for (int j = 0; j < 12; ++j) {
      int cellX = x + i - 9;
      int cellY = y + j - 6;
      // Cells beyond the map edge get no tile, and the check also keeps FixtureMapCell away from
      // negative coordinates.
      if (cellX >= 0 && cellX <= 256 && cellY >= 0 && cellY <= 256) ExpectTile(picture, FixtureMapCell(cellX, cellY, options), 16 * i, 16 * j);
    }
  // Sprite and texts come after the tiles because they lie over them; the name covers part of the
  // top tile row. The twelve tile rows end at pixel row 191, just above the hint.
  ExpectSprite(picture, 1, character, 128, 80);
  ExpectText(picture, 0, 192, "+/- chooses character.  Esc quits.", 15);
  ExpectText(picture, 0, 0, names[character], 15);
  return picture;
}

// ExitScreenRowsCarryTheirColours repeats these text rows and colours, so change both together.
ExpectedPicture ExpectedExitScreen() {
  ExpectedPicture picture;
  ExpectText(picture, 0, 0, "Thanks for playing!", 31);
  ExpectText(picture, 0, 24, "Quillmark Software", 12);
  ExpectText(picture, 0, 32, "Web: www.quillmark.example", 9);
  ExpectText(picture, 0, 40, "E-mail: games@quillmark.example", 13);
  ExpectTriangle(picture, 0, 64);
  ExpectText(picture, 0, 192, "Press any key to end.", 31);
  return picture;
}

// Adds to the caller's picture so that previews can follow. The texts end at row 39, clear of the
// preview at (128, 48).
void ExpectChoiceTexts(ExpectedPicture& picture) {
  ExpectText(picture, 0, 0, "Animation test", 15);
  ExpectText(picture, 0, 16, "Choose background.  Use + and -", 15);
  ExpectText(picture, 0, 24, "to select.  Press Enter to choose.", 15);
  ExpectText(picture, 0, 32, "[Q] quits.", 15);
}

// Counter 0 shows set 1 above set 3, any other value set 2 above set 4. Tiles start at row 16,
// leaving the text on black. The lower sprites start 32 rows down, exactly one sprite height, and
// only images 0 to 3 of the five appear.
ExpectedPicture ExpectedAnimationFrame(int tile, int frameCounter) {
  ExpectedPicture picture;
  for (int x = 0; x <= 304; x += 16)
    for (int y = 16; y <= 176; y += 16) ExpectTile(picture, tile, x, y);
  ExpectText(picture, 0, 0, "Press Esc to stop.", 15);
  int top = frameCounter == 0 ? 1 : 2;
  int bottom = frameCounter == 0 ? 3 : 4;
  for (int image = 0; image < 4; ++image) {
    ExpectSprite(picture, top, image, 112 + 16 * image, 64);
    ExpectSprite(picture, bottom, image, 112 + 16 * image, 96);
  }
  return picture;
}

// An empty result means equal, so tests compare it with "" and a failure prints the details. Sizes
// are compared first because the loop indexes both pictures. Index 15490 is reported as (130, 48).
std::string DescribeDifference(const std::vector<uint8_t>& actual, const ExpectedPicture& expected) {
  if (actual.size() != expected.Pixels.size()) return "picture of " + std::to_string(actual.size()) + " pixels";
  size_t count = 0;
  size_t first = 0;
  for (size_t at = 0; at < actual.size(); ++at)
    if (actual[at] != expected.Pixels[at]) {
      if (count == 0) first = at;
      ++count;
    }
  if (count == 0) return "";
  return std::to_string(count) + " pixels differ, first at (" + std::to_string(first % 320) + ", " + std::to_string(first / 320) +
         "): " + std::to_string(actual[first]) + " instead of " + std::to_string(expected.Pixels[first]);
}

// Written on the first call and then shared by later callers in the process, so tests must not
// alter its files. A test needing other options writes its own folder.
const std::string& FixtureDataDir() {
  static const std::string dir = [] {
    std::string made = MakeTempDir("fixture-data");
    WriteFixtureData(made);
    return made;
  }();
  return dir;
}
