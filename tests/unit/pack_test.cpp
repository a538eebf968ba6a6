// The built-in content pack: the same bytes on every run, the layouts the loaders expect, a map
// whose terrain joins up, distinct characters, and a map control file that fits the map.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "replay_harness.h"
#include "system/folders.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int Word(const std::vector<uint8_t>& bytes, size_t at) { return LittleWord(bytes.data() + at); }

const char* const PackNames[10] = {"mfig01.mpx", "mfig02.mpx", "mfig03.mpx", "mfig04.mpx", "mtil01.mpx",
                                   "triangle.mpx", "1.agm", "1a.agm", "1b.agm", "1.mcf"};

// The pack as the build wrote it, read once for all tests.
struct Pack {
  std::vector<uint8_t> Tiles;                  // payload: TileSlots records of 260 bytes
  std::vector<std::vector<uint8_t>> Sprites;  // payloads of mfig01..04
  std::vector<int> Map;                        // MapSize x MapSize tile numbers as the program loads them
};

const Pack& ThePack() {
  static Pack pack = [] {
    Pack loaded;
    loaded.Tiles = ReadBytes(PackDir() + "/mtil01.mpx");
    if (loaded.Tiles.size() > 7) loaded.Tiles.erase(loaded.Tiles.begin(), loaded.Tiles.begin() + 7);
    for (int k = 1; k <= 4; ++k) {
      std::vector<uint8_t> set = ReadBytes(PackDir() + "/mfig0" + std::to_string(k) + ".mpx");
      if (set.size() > 7) set.erase(set.begin(), set.begin() + 7);
      loaded.Sprites.push_back(set);
    }
    std::vector<uint8_t> bytes(132098, 0);
    const std::pair<const char*, size_t> pieces[3] = {{"1.agm", 0}, {"1a.agm", 65536}, {"1b.agm", 131072}};
    for (auto [name, start] : pieces) {
      std::vector<uint8_t> file = ReadBytes(PackDir() + "/" + name);
      for (size_t k = 7; k < file.size() && start + k - 7 < bytes.size(); ++k) bytes[start + k - 7] = file[k];
    }
    for (int k = 0; k < MapCells; ++k) loaded.Map.push_back(int16_t(LittleWord(bytes.data() + 2 * size_t(k))));
    return loaded;
  }();
  return pack;
}

uint8_t TilePixel(int tile, int x, int y) { return ThePack().Tiles[size_t(tile) * 260 + 4 + size_t(y) * 16 + size_t(x)]; }
int Cell(int x, int y) { return ThePack().Map[size_t(x) + MapSize * size_t(y)]; }
int Brightness(uint8_t c) {
  return (DefaultPalette[c][0] * 30 + DefaultPalette[c][1] * 59 + DefaultPalette[c][2] * 11) / 100;
}

class PackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!IsRegularFile(AssetBinary())) GTEST_SKIP() << "vestrel-asset is not built";
    ASSERT_EQ(ThePack().Tiles.size(), 46540u) << "the build's pack in " << PackDir();
  }
};

TEST_F(PackTest, IsTheSameOnEveryRunAndHoldsExactlyTheTenFiles) {
  std::string first = MakeTempDir("pack-a"), second = MakeTempDir("pack-b") + "/made/here";
  std::string out, err;
  ASSERT_EQ(RunProgram(first, {AssetBinary(), "pack", first}, &out, &err), 0) << err;
  ASSERT_EQ(RunProgram(first, {AssetBinary(), "pack", second}, &out, &err), 0) << err;
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(first)) names.insert(entry.path().filename().string());
  EXPECT_EQ(names, std::set<std::string>(std::begin(PackNames), std::end(PackNames)));
  for (const char* name : PackNames) {
    std::vector<uint8_t> a = ReadBytes(first + "/" + name);
    EXPECT_FALSE(a.empty()) << name;
    EXPECT_EQ(a, ReadBytes(second + "/" + name)) << name;
    EXPECT_EQ(a, ReadBytes(PackDir() + "/" + name)) << name << " differs from the build's pack";
  }
}

TEST_F(PackTest, FilesHaveTheLayoutsTheLoadersExpect) {
  struct Layout {
    const char* Name;
    int Payload;
    int Records, Width, Height;  // 0 records: a map piece
  };
  const Layout layouts[] = {
      {"mfig01.mpx", 2580, 5, 16, 32}, {"mfig02.mpx", 2580, 5, 16, 32}, {"mfig03.mpx", 2580, 5, 16, 32},
      {"mfig04.mpx", 2580, 5, 16, 32}, {"mtil01.mpx", 46540, TileSlots, 16, 16}, {"triangle.mpx", 260, 1, 16, 16},
      {"1.agm", 65535, 0, 0, 0},       {"1a.agm", 65535, 0, 0, 0},       {"1b.agm", 1026, 0, 0, 0},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.Name);
    std::vector<uint8_t> file = ReadBytes(PackDir() + "/" + layout.Name);
    ASSERT_EQ(file.size(), size_t(7 + layout.Payload));
    EXPECT_EQ(file[0], 0xFD);
    EXPECT_EQ(Word(file, 5), layout.Payload);
    int record = 4 + layout.Width * layout.Height;
    for (int k = 0; k < layout.Records; ++k) {
      EXPECT_EQ(Word(file, 7 + size_t(k) * size_t(record)), layout.Width * 8) << "record " << k;
      EXPECT_EQ(Word(file, 9 + size_t(k) * size_t(record)), layout.Height) << "record " << k;
    }
  }
}

TEST_F(PackTest, TilesAreSolidExceptTheEmptyTileAndTheSeeThroughObjects) {
  // Tile 0 is all colour 0; 173..177 are objects on colour 0; every other tile covers its cell.
  for (int tile = 0; tile < TileSlots; ++tile) {
    int zeros = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) zeros += TilePixel(tile, x, y) == 0;
    if (tile == 0) EXPECT_EQ(zeros, 256);
    else if (tile >= 173 && tile <= 177) EXPECT_TRUE(zeros > 40 && zeros < 256) << "tile " << tile;
    else EXPECT_EQ(zeros, 0) << "tile " << tile << " has see-through pixels";
  }
}

// The ground at the four corners (NW, NE, SW, SE) of each terrain tile, as the tile set lays
// them out: plain tiles, then seven sets of 12 transitions in corner-mask order.
enum GroundKind { Deep, Shallow, Sand, Grass, Dirt, Paving, Rock, Forest };
struct TerrainTile {
  int Tile;
  int Corners[4];
};
std::vector<TerrainTile> TerrainTiles() {
  std::vector<TerrainTile> tiles;
  const std::pair<int, GroundKind> plain[] = {{1, Grass}, {2, Grass},  {3, Grass},   {4, Grass},    {9, Sand},
                                              {10, Sand}, {11, Shallow}, {12, Shallow}, {13, Deep},  {14, Deep},
                                              {15, Dirt}, {16, Dirt},  {17, Paving}, {18, Paving}, {19, Rock},
                                              {20, Rock}, {21, Forest}, {22, Forest}};
  for (auto [tile, ground] : plain) tiles.push_back({tile, {ground, ground, ground, ground}});
  const int sets[7][3] = {{Sand, Grass, 23}, {Shallow, Sand, 35}, {Deep, Shallow, 47}, {Grass, Dirt, 59},
                          {Dirt, Paving, 71}, {Grass, Rock, 83},  {Grass, Forest, 95}};
  const int masks[12] = {1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 13, 14};
  for (const auto& set : sets)
    for (int k = 0; k < 12; ++k) {
      TerrainTile tile{set[2] + k, {}};
      for (int corner = 0; corner < 4; ++corner) tile.Corners[corner] = (masks[k] >> corner) & 1 ? set[1] : set[0];
      tiles.push_back(tile);
    }
  return tiles;
}

// How strongly the edge between a and b (b right of a, or below it) shows, against the
// strongest step between two neighbouring lines inside either tile: a texture that repeats
// has no step at its seam that it does not have inside.
double SeamStrength(int a, int b, bool below) {
  auto line = [&](int tile, int k, int j) {  // pixel k of line j (a column, or a row when below)
    return Brightness(below ? TilePixel(tile, k, j) : TilePixel(tile, j, k));
  };
  double seam = 0, inner = 0;
  for (int k = 0; k < 16; ++k) seam += std::abs(line(a, k, 15) - line(b, k, 0));
  for (int tile : {a, b})
    for (int j = 0; j < 15; ++j) {
      double step = 0;
      for (int k = 0; k < 16; ++k) step += std::abs(line(tile, k, j) - line(tile, k, j + 1));
      inner = std::max(inner, step / 16);
    }
  return (seam / 16) / (inner + 1);
}

TEST_F(PackTest, TerrainTilesThatShareAnEdgeJoinWithoutASeam) {
  std::vector<TerrainTile> tiles = TerrainTiles();
  int pairs = 0;
  for (const TerrainTile& a : tiles)
    for (const TerrainTile& b : tiles) {
      if (a.Corners[1] == b.Corners[0] && a.Corners[3] == b.Corners[2]) {
        ++pairs;
        EXPECT_LT(SeamStrength(a.Tile, b.Tile, false), 1.75) << "tile " << a.Tile << " left of tile " << b.Tile;
      }
      if (a.Corners[2] == b.Corners[0] && a.Corners[3] == b.Corners[1]) {
        EXPECT_LT(SeamStrength(a.Tile, b.Tile, true), 1.75) << "tile " << a.Tile << " above tile " << b.Tile;
      }
    }
  EXPECT_GT(pairs, 500);
  // A tile against one whose edge does not match shows: grass beside deep water, or the sand
  // of a shore edge turned the wrong way.
  EXPECT_GT(SeamStrength(1, 13, false), 3.0);
  EXPECT_GT(SeamStrength(9, 25, true), 2.5);
}

// The ground under every cell's four corners as the tile set draws them: terrain tiles, and
// objects drawn over one ground; -1 for the tiles that cover their cell (roofs, walls, the
// bridge, crops), whose neighbours may be anything.
const std::vector<int>& CornerTable() {
  static std::vector<int> corners = [] {
    std::vector<int> table(TileSlots * 4, -1);
    for (const TerrainTile& tile : TerrainTiles())
      for (int k = 0; k < 4; ++k) table[size_t(tile.Tile) * 4 + size_t(k)] = tile.Corners[k];
    const std::pair<std::pair<int, int>, GroundKind> objects[] = {
        {{5, 8}, Grass},      {{107, 117}, Grass},  {{149, 154}, Grass}, {{162, 162}, Grass}, {{167, 168}, Grass},
        {{171, 171}, Grass},  {{118, 118}, Rock},   {{119, 120}, Shallow}, {{158, 161}, Paving}, {{163, 163}, Paving},
        {{169, 170}, Paving}, {{173, 174}, Paving}, {{177, 177}, Paving}, {{175, 176}, Dirt}};
    for (auto [range, ground] : objects)
      for (int tile = range.first; tile <= range.second; ++tile)
        for (int k = 0; k < 4; ++k) table[size_t(tile) * 4 + size_t(k)] = ground;
    return table;
  }();
  return corners;
}
int CornerOf(int tile, int k) { return CornerTable()[size_t(tile) * 4 + size_t(k)]; }

// Every cell's ground meets each neighbour's along their shared edge, so wherever two
// grounds meet the transition tile between them is there: no grass beside water without its
// shore edge, no barrel on grass, no road ending in a hard seam.
TEST_F(PackTest, EveryMeetingOfGroundsUsesItsTransitionTile) {
  for (int y = 0; y < MapSize; ++y)
    for (int x = 0; x < MapSize; ++x) {
      int tile = Cell(x, y);
      ASSERT_TRUE(tile >= 1 && tile <= 177) << "cell (" << x << ", " << y << ") holds " << tile;
      if (CornerOf(tile, 0) < 0) continue;  // a building, the bridge, a field
      if (x < 256 && CornerOf(Cell(x + 1, y), 0) >= 0) {
        int right = Cell(x + 1, y);
        EXPECT_TRUE(CornerOf(tile, 1) == CornerOf(right, 0) && CornerOf(tile, 3) == CornerOf(right, 2))
            << "tiles " << tile << " and " << right << " at (" << x << ", " << y << ") and the next";
      }
      if (y < 256 && CornerOf(Cell(x, y + 1), 0) >= 0) {
        int below = Cell(x, y + 1);
        EXPECT_TRUE(CornerOf(tile, 2) == CornerOf(below, 0) && CornerOf(tile, 3) == CornerOf(below, 1))
            << "tiles " << tile << " and " << below << " at (" << x << ", " << y << ") and below";
      }
    }
}

TEST_F(PackTest, EveryTileButTheMarkerIsPlacedAndNoOther) {
  std::vector<int> uses(TileSlots, 0);
  for (int cell : ThePack().Map) {
    ASSERT_TRUE(cell >= 0 && cell < TileSlots) << cell;
    ++uses[size_t(cell)];
  }
  // Tile 0 is the empty tile and 178 the marker: a black hole and a test pattern.
  EXPECT_EQ(uses[0], 0);
  EXPECT_EQ(uses[178], 0);
  for (int tile = 1; tile < 178; ++tile) EXPECT_GT(uses[size_t(tile)], 0) << "tile " << tile << " is never placed";
}

// A wide ground drawn with one tile shows the tile's grid; the grounds of large extent
// (grass, forest floor, sand, shallow water) mix their variants, so no 6 x 6 block of
// cells holds one of their tiles throughout.
TEST_F(PackTest, LargeGroundsMixTheirVariants) {
  const std::set<int> variants = {1, 2, 3, 4, 9, 10, 11, 12, 21, 22};
  for (int y = 0; y + 6 <= MapSize; ++y)
    for (int x = 0; x + 6 <= MapSize; ++x) {
      int tile = Cell(x, y);
      if (!variants.count(tile)) continue;
      bool same = true;
      for (int k = 0; k < 36 && same; ++k) same = Cell(x + k % 6, y + k / 6) == tile;
      EXPECT_FALSE(same) << "the 6 x 6 cells from (" << x << ", " << y << ") are all tile " << tile;
    }
  // The variants themselves are there in number, not one stray cell each.
  std::map<int, int> uses;
  for (int cell : ThePack().Map) ++uses[cell];
  for (int tile : variants) EXPECT_GT(uses[tile], 200) << "tile " << tile;
}

// Walking only on road (cells at least three quarters dirt or paving, and the bridge's deck),
// from the start (84, 77) every door of the map control file is reached: its cell is entered
// from the one in front of it, to the south.
TEST_F(PackTest, EveryDoorReachesTheStartByRoad) {
  auto road = [](int x, int y) {
    int tile = Cell(x, y);
    if (tile == 156) return true;
    if (CornerOf(tile, 0) < 0 || tile > 106) return false;
    int trodden = 0;
    for (int k = 0; k < 4; ++k) trodden += CornerOf(tile, k) == Dirt || CornerOf(tile, k) == Paving;
    return trodden >= 3;
  };
  ASSERT_TRUE(road(84, 77));
  std::vector<uint8_t> reached(MapCells, 0);
  std::vector<std::pair<int, int>> queue = {{84, 77}};
  reached[84 + MapSize * 77] = 1;
  for (size_t next = 0; next < queue.size(); ++next) {
    auto [x, y] = queue[next];
    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (const auto& step : steps) {
      int nx = x + step[0], ny = y + step[1];
      if (nx < 0 || ny < 0 || nx > 256 || ny > 256 || reached[size_t(nx + MapSize * ny)] || !road(nx, ny)) continue;
      reached[size_t(nx + MapSize * ny)] = 1;
      queue.push_back({nx, ny});
    }
  }
  std::string out, err;
  ASSERT_EQ(RunProgram(PackDir(), {AssetBinary(), "mcf", "1.mcf"}, &out, &err), 0) << err;
  std::istringstream lines(out);
  std::string kind;
  int doors = 0;
  while (lines >> kind) {
    if (kind != "list1") continue;
    int k, x, y, map, tx, ty, what;
    lines >> k >> x >> y >> map >> tx >> ty >> what;
    ++doors;
    ASSERT_TRUE(x >= 0 && x <= 256 && y >= 0 && y < 256) << "door " << k;
    EXPECT_TRUE(reached[size_t(x + MapSize * (y + 1))]) << "door " << k << " at (" << x << ", " << y << ")";
  }
  EXPECT_GT(doors, 5);
}

TEST_F(PackTest, MapIsAnIslandWithAVillageAtTheStart) {
  for (int k = 0; k < MapSize; ++k)
    for (int cell : {Cell(k, 0), Cell(k, 256), Cell(0, k), Cell(256, k)}) EXPECT_TRUE(cell == 13 || cell == 14);
  // The start view (columns 75..94, rows 71..82): paving under the character, houses with
  // roofs and doors, and the well.
  std::set<int> seen;
  for (int y = 71; y <= 82; ++y)
    for (int x = 75; x <= 94; ++x) seen.insert(Cell(x, y));
  for (int tile : {17, 122, 133, 143, 148, 158, 161}) EXPECT_TRUE(seen.count(tile)) << "tile " << tile;
  EXPECT_TRUE(Cell(83, 76) == 17 || Cell(83, 76) == 18);
  // Somewhere on the map: the bridge, fields, deep water of the lake, forest, rock.
  std::set<int> all(ThePack().Map.begin(), ThePack().Map.end());
  for (int tile : {155, 156, 157, 164, 165, 166, 21, 19, 107, 109}) EXPECT_TRUE(all.count(tile)) << "tile " << tile;
  EXPECT_EQ(Cell(180, 76), 13 + (Cell(180, 76) == 14));
}

TEST_F(PackTest, CharactersDifferAndWalk) {
  const Pack& pack = ThePack();
  auto pixel = [&](int set, int image, int k) { return pack.Sprites[size_t(set)][size_t(image) * 516 + 4 + size_t(k)]; };
  for (int set = 0; set < 4; ++set)
    for (int a = 0; a < 5; ++a) {
      int drawn = 0;
      for (int k = 0; k < 512; ++k) drawn += pixel(set, a, k) != 0;
      EXPECT_GT(drawn, 150) << "set " << set + 1 << " image " << a;
      EXPECT_EQ(pixel(set, a, 0), 0);  // on colour 0
      for (int b = a + 1; b < 5; ++b) {
        int differ = 0;
        for (int k = 0; k < 512; ++k) differ += pixel(set, a, k) != pixel(set, b, k);
        EXPECT_GT(differ, 120) << "set " << set + 1 << ": images " << a << " and " << b;
      }
    }
  // Two steps differ a little (the legs), front and back differ more (the face).
  for (int image = 0; image < 5; ++image) {
    int steps = 0, sides = 0;
    for (int k = 0; k < 512; ++k) {
      steps += pixel(0, image, k) != pixel(1, image, k);
      sides += pixel(0, image, k) != pixel(2, image, k);
    }
    EXPECT_GT(steps, 8) << "image " << image;
    EXPECT_GT(sides, 12) << "image " << image;
  }
}

TEST_F(PackTest, LogoIsASmallImageOnColourZero) {
  std::vector<uint8_t> logo = ReadBytes(PackDir() + "/triangle.mpx");
  ASSERT_EQ(logo.size(), 267u);
  int drawn = 0;
  for (int k = 0; k < 256; ++k) drawn += logo[11 + size_t(k)] != 0;
  EXPECT_GT(drawn, 40);
  EXPECT_LT(drawn, 200);
  EXPECT_EQ(logo[11], 0);
  EXPECT_EQ(logo[11 + 255], 0);
}

TEST_F(PackTest, MapControlFileReadsAndPointsAtDoorsAndSigns) {
  std::vector<uint8_t> text = ReadBytes(PackDir() + "/1.mcf");
  for (size_t k = 0; k < text.size(); ++k)
    if (text[k] == '\n') {
      EXPECT_TRUE(k > 0 && text[k - 1] == '\r') << "a line end without CR at byte " << k;
    }
  std::string out, err;
  ASSERT_EQ(RunProgram(PackDir(), {AssetBinary(), "mcf", "1.mcf"}, &out, &err), 0) << err;
  int doors = 0, signs = 0, count1 = -1, count2 = -1;
  std::istringstream lines(out);
  std::string kind;
  while (lines >> kind) {
    if (kind == "count1") lines >> count1;
    else if (kind == "count2") lines >> count2;
    else if (kind == "list1") {
      int k, x, y, map, tx, ty, what;
      lines >> k >> x >> y >> map >> tx >> ty >> what;
      EXPECT_TRUE(Cell(x, y) == 143 || Cell(x, y) == 148) << "door record " << k << " at (" << x << ", " << y << ")";
      ++doors;
    } else if (kind == "list2") {
      int k, x, y, what, a, b;
      lines >> k >> x >> y >> what >> a >> b;
      std::string rest;
      std::getline(lines, rest);
      EXPECT_TRUE(Cell(x, y) == 162 || Cell(x, y) == 163) << "sign record " << k << " at (" << x << ", " << y << ")";
      EXPECT_GT(rest.size(), 5u);
      ++signs;
    }
  }
  EXPECT_EQ(doors, count1);
  EXPECT_EQ(signs, count2);
  EXPECT_TRUE(count1 > 5 && count1 <= 101);
  EXPECT_TRUE(count2 > 5 && count2 <= 1000);
}

}  // namespace
