// The blits: clipping at the four edges, transparency, capture, zero-sized and short records,
// surfaces near their block's end, and the fast routines against the pixel-order reference.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "machine/machine.h"
#include "reference_drawing.h"
#include "test_host.h"
#include "video/sprites.h"

namespace {

using Bytes = std::vector<uint8_t>;

MemoryBlock BlockOfVector(Bytes& bytes) { return MemoryBlock{bytes.data(), uint32_t(bytes.size())}; }

// A record with the given header words and its pixels from pixel(c, r).
template <typename PixelOf>
Bytes MakeRecord(uint16_t widthWord, uint16_t height, PixelOf pixel) {
  int w = widthWord >> 3;
  Bytes record(4 + size_t(w) * height);
  record[0] = uint8_t(widthWord);
  record[1] = uint8_t(widthWord >> 8);
  record[2] = uint8_t(height);
  record[3] = uint8_t(height >> 8);
  for (int r = 0; r < height; ++r)
    for (int c = 0; c < w; ++c) record[4 + size_t(r) * w + c] = pixel(c, r);
  return record;
}

// A 16 x 16 tile whose pixels are all different and none 0.
uint8_t TilePixel(int c, int r) { return uint8_t((c + 16 * r) % 255 + 1); }
Bytes Tile() { return MakeRecord(16 * 8, 16, TilePixel); }

class SpritesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestResetMachine();
    surface.assign(ScreenBytes, 0xAA);
  }
  uint8_t& At(int x, int y) { return surface[size_t(y) * 320 + x]; }
  Bytes surface;
};

struct ClipCase {
  int16_t X, Y;
  // The image columns and rows expected on the surface (empty when FirstColumn > LastColumn).
  int FirstColumn, LastColumn, FirstRow, LastRow;
};

TEST_F(SpritesTest, PutClipsAtAllFourEdges) {
  const ClipCase cases[] = {
      {-8, -8, 8, 15, 8, 15},      {312, 190, 0, 7, 0, 9},      {0, 0, 0, 15, 0, 15},
      {304, 184, 0, 15, 0, 15},    {-15, -15, 15, 15, 15, 15},  {319, 199, 0, 0, 0, 0},
      {100, -16, 1, 0, 1, 0},      {-16, 100, 1, 0, 1, 0},      {100, 200, 1, 0, 1, 0},
      {320, 100, 1, 0, 1, 0},      {-32768, -32768, 1, 0, 1, 0}, {32767, 32767, 1, 0, 1, 0},
      {150, -3, 0, 15, 3, 15},     {-1, 187, 1, 15, 0, 12},
  };
  Bytes tile = Tile();
  for (const ClipCase& k : cases) {
    for (bool solid : {false, true}) {
      surface.assign(ScreenBytes, 0xAA);
      Bytes expected = surface;
      for (int r = k.FirstRow; r <= k.LastRow; ++r)
        for (int c = k.FirstColumn; c <= k.LastColumn; ++c) expected[size_t(k.Y + r) * 320 + k.X + c] = TilePixel(c, r);
      (solid ? PutSpriteSolid : PutSprite)(BlockOfVector(tile), 0, k.X, k.Y, BlockOfVector(surface), 0);
      EXPECT_TRUE(surface == expected) << "at (" << k.X << ", " << k.Y << ") solid " << solid;
    }
  }
}

TEST_F(SpritesTest, ColourZeroIsTransparentOnlyForPutSprite) {
  auto holes = [](int c, int r) { return uint8_t((c + r) % 3 == 0 ? 0 : 7 + c); };
  Bytes record = MakeRecord(20 * 8, 5, holes);
  PutSprite(BlockOfVector(record), 0, 10, 10, BlockOfVector(surface), 0);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 20; ++c) EXPECT_EQ(At(10 + c, 10 + r), holes(c, r) == 0 ? 0xAA : holes(c, r));
  PutSpriteSolid(BlockOfVector(record), 0, 10, 10, BlockOfVector(surface), 0);
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 20; ++c) EXPECT_EQ(At(10 + c, 10 + r), holes(c, r));
}

TEST_F(SpritesTest, WidthWordLowBitsAreIgnored) {
  Bytes record = MakeRecord(16 * 8 + 7, 16, TilePixel);
  Bytes tile = Tile();
  Bytes other = surface;
  PutSprite(BlockOfVector(record), 0, 3, 4, BlockOfVector(surface), 0);
  PutSprite(BlockOfVector(tile), 0, 3, 4, BlockOfVector(other), 0);
  EXPECT_TRUE(surface == other);
}

TEST_F(SpritesTest, GetSpriteWritesHeaderAndRowsWithZeroOffTheSurface) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) At(x, y) = uint8_t(x * 7 + y * 3 + 1);
  Bytes record(4 + 256, 0xEE);
  GetSprite(BlockOfVector(surface), 0, 0, 0, 15, 15, BlockOfVector(record), 0);
  EXPECT_EQ(record[0] | (record[1] << 8), 128);
  EXPECT_EQ(record[2] | (record[3] << 8), 16);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) EXPECT_EQ(record[4 + 16 * r + c], At(c, r));

  struct Case {
    int16_t X1, Y1, X2, Y2;
  };
  for (Case k : {Case{-2, 0, 1, 0}, Case{318, 198, 321, 201}, Case{-5, -5, -1, -1}, Case{400, 10, 403, 12}}) {
    int w = k.X2 - k.X1 + 1, h = k.Y2 - k.Y1 + 1;
    Bytes captured(4 + size_t(w) * h, 0xEE);
    GetSprite(BlockOfVector(surface), 0, k.X1, k.Y1, k.X2, k.Y2, BlockOfVector(captured), 0);
    EXPECT_EQ(captured[0] | (captured[1] << 8), w * 8);
    EXPECT_EQ(captured[2] | (captured[3] << 8), h);
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) {
        int x = k.X1 + c, y = k.Y1 + r;
        bool on = x >= 0 && x < 320 && y >= 0 && y < 200;
        EXPECT_EQ(captured[4 + size_t(r) * w + c], on ? At(x, y) : 0) << x << ", " << y;
      }
  }
  // The 4 x 1 capture from (-2, 0): 0, 0, then the colours of (0, 0) and (1, 0).
  Bytes small(8);
  GetSprite(BlockOfVector(surface), 0, -2, 0, 1, 0, BlockOfVector(small), 0);
  EXPECT_EQ(small, (Bytes{32, 0, 1, 0, 0, 0, At(0, 0), At(1, 0)}));
}

TEST_F(SpritesTest, GetThenPutSolidLeavesTheSurfaceUnchanged) {
  std::mt19937 random(7);
  for (uint8_t& b : surface) b = uint8_t(random() % 4);  // plenty of colour 0
  const Bytes before = surface;
  struct Case {
    int16_t X1, Y1, X2, Y2;
  };
  for (Case k : {Case{0, 0, 319, 199}, Case{-10, -10, 20, 20}, Case{300, 180, 340, 230}, Case{5, 7, 5, 7}, Case{17, 3, 53, 60}}) {
    Bytes record(4 + size_t(k.X2 - k.X1 + 1) * (k.Y2 - k.Y1 + 1));
    GetSprite(BlockOfVector(surface), 0, k.X1, k.Y1, k.X2, k.Y2, BlockOfVector(record), 0);
    PutSpriteSolid(BlockOfVector(record), 0, k.X1, k.Y1, BlockOfVector(surface), 0);
    EXPECT_TRUE(surface == before) << k.X1 << ", " << k.Y1;
  }
}

TEST_F(SpritesTest, GetSpriteWritesNothingWhenTheRecordCannotHoldIt) {
  struct Case {
    int16_t X1, Y1, X2, Y2;
    size_t Room;
  };
  const Case cases[] = {
      {0, 0, 15, 15, 259},        // one byte short
      {5, 0, 4, 0, 64},           // reversed columns
      {0, 5, 0, 4, 64},           // reversed rows
      {-32768, 0, 32767, 0, 70000},  // 65536 wide: the width word cannot say so
  };
  for (const Case& k : cases) {
    Bytes record(k.Room, 0xEE);
    GetSprite(BlockOfVector(surface), 0, k.X1, k.Y1, k.X2, k.Y2, BlockOfVector(record), 0);
    EXPECT_TRUE(record == Bytes(k.Room, 0xEE)) << k.X1 << ".." << k.X2;
  }
  // The record at an offset inside its block must fit from there.
  Bytes record(300, 0xEE);
  GetSprite(BlockOfVector(surface), 0, 0, 0, 15, 15, BlockOfVector(record), 41);
  EXPECT_TRUE(record == Bytes(300, 0xEE));
  GetSprite(BlockOfVector(surface), 0, 0, 0, 15, 15, BlockOfVector(record), 40);
  EXPECT_EQ(record[40], 128);
  EXPECT_EQ(record[39], 0xEE);
}

TEST_F(SpritesTest, ZeroSizedRecordsDrawNothing) {
  // The pixel-order loop would read the byte before the pixels and draw it at (x - 1, y - 1).
  // Each header is followed by pixels enough for a 16 x 16 image.
  for (auto header : {Bytes{0, 0, 16, 0}, Bytes{7, 0, 16, 0}, Bytes{128, 0, 0, 0}, Bytes{0, 0, 0, 0}}) {
    header.resize(4 + 256, 9);
    for (auto put : {PutSprite, PutSpriteSolid, PutSpriteFast}) {
      put(BlockOfVector(header), 0, 10, 10, BlockOfVector(surface), 0);
      EXPECT_TRUE(surface == Bytes(ScreenBytes, 0xAA));
    }
  }
}

TEST_F(SpritesTest, RecordsClaimingMoreThanTheirBlockDrawOnlyTheRowsThere) {
  Bytes full = Tile();
  // Five whole rows and seven bytes of the sixth: exactly sized, so any read past is caught.
  Bytes shortRecord(full.begin(), full.begin() + 4 + 16 * 5 + 7);
  for (auto put : {PutSprite, PutSpriteSolid}) {
    surface.assign(ScreenBytes, 0xAA);
    put(BlockOfVector(shortRecord), 0, 40, 50, BlockOfVector(surface), 0);
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) EXPECT_EQ(At(40 + c, 50 + r), r < 5 ? TilePixel(c, r) : 0xAA);
  }
  surface.assign(ScreenBytes, 0xAA);
  PutSpriteFast(BlockOfVector(shortRecord), 0, 40, 50, BlockOfVector(surface), 0);
  for (int r = 0; r < 16; ++r)
    for (int c = 0; c < 16; ++c) EXPECT_EQ(At(40 + c, 50 + r), r < 5 ? TilePixel(c, r) : 0xAA);
  // A header cut short, or an offset past the block, draws nothing.
  Bytes three(full.begin(), full.begin() + 3);
  for (auto put : {PutSprite, PutSpriteSolid, PutSpriteFast}) {
    put(BlockOfVector(three), 0, 40, 50, BlockOfVector(surface), 0);
    put(BlockOfVector(full), 60000, 40, 50, BlockOfVector(surface), 0);
  }
  for (int r = 5; r < 16; ++r) EXPECT_EQ(At(40, 50 + r), 0xAA);
}

TEST_F(SpritesTest, ImagesOfMoreThan32769PixelsAreDrawnInFull) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) At(x, y) = uint8_t(x ^ y);
  Bytes record(4 + ScreenBytes);
  GetSprite(BlockOfVector(surface), 0, 0, 0, 319, 199, BlockOfVector(record), 0);
  Bytes copy(ScreenBytes, 0);
  PutSprite(BlockOfVector(record), 0, 0, 0, BlockOfVector(copy), 0);
  for (size_t k = 0; k < ScreenBytes; ++k)
    if (surface[k] != 0) {
      ASSERT_EQ(copy[k], surface[k]) << k;
    }
  PutSpriteSolid(BlockOfVector(record), 0, 0, 0, BlockOfVector(copy), 0);
  EXPECT_TRUE(copy == surface);
}

TEST_F(SpritesTest, NothingPastTheSurfaceBlockIsWritten) {
  // A surface whose offset puts its lower rows past the end of a 64000-byte block.
  Bytes store(ScreenBytes + 64, 0xEE);
  MemoryBlock block{store.data(), ScreenBytes};
  const uint16_t offset = 63000;
  Bytes tile = Tile();
  for (auto put : {PutSprite, PutSpriteSolid, PutSpriteFast}) {
    std::fill(store.begin(), store.begin() + ScreenBytes, 0xAA);
    put(BlockOfVector(tile), 0, 20, 0, block, offset);
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) {
        size_t at = offset + size_t(r) * 320 + 20 + c;
        if (at < ScreenBytes) {
          EXPECT_EQ(store[at], TilePixel(c, r)) << c << ", " << r;
        }
      }
    for (size_t k = ScreenBytes; k < store.size(); ++k) ASSERT_EQ(store[k], 0xEE);
  }
  // The fast copy at the very bottom right, and before the start of the block.
  PutSpriteFast(BlockOfVector(tile), 0, 310, 195, block, 0);
  PutSpriteFast(BlockOfVector(tile), 0, 0, -3, block, 0);
  for (size_t k = ScreenBytes; k < store.size(); ++k) ASSERT_EQ(store[k], 0xEE);
  EXPECT_EQ(store[0], TilePixel(0, 3));
}

TEST_F(SpritesTest, PutsCutByTheSideEdgesMatchTheReferenceAtTheEndsOfTheirBlocks) {
  // Images of 16 pixels or fewer cut by the left or right edge (each visible column count),
  // and 16-pixel images cut at the top and bottom: the first record of a block that holds
  // nothing before it and the last of one that holds nothing after it, each in a block of its
  // own size, into a surface whose block ends with the last row drawn or just after it.
  for (int width : {16, 5, 15}) {
    Bytes store;
    for (int k = 0; k < 3; ++k) {
      Bytes record = MakeRecord(uint16_t(width * 8), 32, [&](int c, int r) { return uint8_t((c * 7 + r * 3 + k) % 5 == 0 ? 0 : 1 + (c + r + k) % 250); });
      store.insert(store.end(), record.begin(), record.end());
    }
    const uint16_t recordBytes = uint16_t(4 + width * 32);
    std::vector<std::pair<int, int>> places;
    for (int x = -width + 1; x < 0; ++x) places.push_back({x, 40 + x});
    for (int x = 320 - width + 1; x < 320; ++x) places.push_back({x, 168});
    for (int x : {-3, 0, 100, 310}) places.push_back({x, -17}), places.push_back({x, 185});
    for (auto [x, y] : places)
      for (uint16_t which : {uint16_t(0), uint16_t(2 * recordBytes)})
        for (int slack : {0, 1, 64})
          for (bool solid : {false, true}) {
            Bytes image = store;  // exactly the records' bytes, nothing before or after them
            const int lastRow = std::min(y + 31, 199);
            const uint32_t end = uint32_t(lastRow * 320 + std::min(x + width, 320) + slack);
            Bytes a(end, 0xAA), b = a;
            (solid ? PutSpriteSolid : PutSprite)(BlockOfVector(image), which, int16_t(x), int16_t(y), BlockOfVector(a), 0);
            (solid ? ReferencePutSpriteSolid : ReferencePutSprite)(BlockOfVector(image), which, int16_t(x), int16_t(y), BlockOfVector(b), 0);
            ASSERT_TRUE(a == b) << width << " wide at (" << x << ", " << y << ") record " << which << " slack " << slack << (solid ? " solid" : "");
          }
  }
}

TEST_F(SpritesTest, FastCopiesGroupsOfFourAndCountsRowsAsASignedByte) {
  // A 6-wide record copies one group of four a row, and each row starts 320 - 6 after the last
  // one ended: the source runs on through the record.
  Bytes odd = MakeRecord(6 * 8, 3, [](int c, int r) { return uint8_t(1 + c + 6 * r); });
  PutSpriteFast(BlockOfVector(odd), 0, 10, 10, BlockOfVector(surface), 0);
  const size_t start = 10 * 320 + 10;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) EXPECT_EQ(surface[start + size_t(r) * 318 + k], 1 + 4 * r + k);
  EXPECT_EQ(surface[start + 4], 0xAA);

  struct Case {
    uint16_t Height;
    int Rows;
  };
  for (Case k : {Case{1, 1}, Case{129, 129}, Case{130, 1}, Case{255, 1}, Case{0, 0}, Case{256, 1}, Case{256 + 5, 5}, Case{128, 128}}) {
    surface.assign(ScreenBytes, 0xAA);
    Bytes record = MakeRecord(4 * 8, 0, TilePixel);
    record.resize(4 + 4 * 200, 9);
    record[2] = uint8_t(k.Height);
    record[3] = uint8_t(k.Height >> 8);
    PutSpriteFast(BlockOfVector(record), 0, 0, 0, BlockOfVector(surface), 0);
    int rows = 0;
    while (rows < 200 && At(0, rows) == 9) ++rows;
    EXPECT_EQ(rows, k.Rows) << "height " << k.Height;
  }
}

// The fast routines against the reference over random records, positions and blocks.
class RandomBlits : public SpritesTest {
 protected:
  std::mt19937 random{20240601};
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
  int16_t Coordinate(int size, int extent) {
    switch (Uniform(0, 9)) {
      case 0: return int16_t(Uniform(-32768, 32767));
      case 1: return int16_t(Uniform(-size - 2, -size + 2));
      case 2: return int16_t(Uniform(extent - 2, extent + 2));
      default: return int16_t(Uniform(-size - 20, extent + 20));
    }
  }
  // A random record: widths across the 16-byte groups, colour-0 holes, sometimes a header that
  // claims more than the block holds or a block that reaches past the record.
  Bytes RandomRecord() {
    int w = Uniform(0, 9) == 0 ? Uniform(0, 3) : Uniform(1, Uniform(0, 3) == 0 ? 340 : 40);
    int h = Uniform(0, 9) == 0 ? Uniform(0, 3) : Uniform(1, Uniform(0, 3) == 0 ? 220 : 40);
    int holes = Uniform(0, 4);
    Bytes record = MakeRecord(uint16_t(w * 8 + Uniform(0, 7)), uint16_t(h), [&](int, int) {
      return uint8_t(Uniform(0, 3) < holes ? 0 : Uniform(1, 255));
    });
    switch (Uniform(0, 5)) {
      case 0: record.resize(size_t(Uniform(0, int(record.size())))); break;
      case 1: record.resize(record.size() + size_t(Uniform(1, 40)), uint8_t(Uniform(0, 255))); break;
      default: break;
    }
    return record;
  }

  using Put = void (*)(MemoryBlock, uint16_t, int16_t, int16_t, MemoryBlock, uint16_t);

  // Puts record with the fast routine into a and with the reference into b, alike: from its own
  // block, or (shared) copied into the surface's block at imageOffset first.
  static void PutBoth(Put fast, Put reference, const Bytes& record, bool shared, uint16_t imageOffset, int16_t x, int16_t y,
                      Bytes& a, Bytes& b, uint32_t blockSize, uint16_t surfaceOffset) {
    MemoryBlock blockA{a.data(), blockSize}, blockB{b.data(), blockSize};
    if (shared) {
      std::memcpy(a.data() + imageOffset, record.data(), record.size());
      std::memcpy(b.data() + imageOffset, record.data(), record.size());
      fast(blockA, imageOffset, x, y, blockA, surfaceOffset);
      reference(blockB, imageOffset, x, y, blockB, surfaceOffset);
    } else {
      Bytes copy = record;
      fast(BlockOfVector(copy), 0, x, y, blockA, surfaceOffset);
      reference(BlockOfVector(copy), 0, x, y, blockB, surfaceOffset);
    }
  }
};

TEST_F(RandomBlits, PutsMatchTheReference) {
  const Put fast[] = {PutSprite, PutSpriteSolid, PutSpriteFast};
  const Put reference[] = {ReferencePutSprite, ReferencePutSpriteSolid, ReferencePutSpriteFast};
  // Two surfaces in blocks with guard bytes after them, drawn on alike.
  Bytes a(ScreenBytes + 32), b;
  for (uint8_t& byte : a) byte = uint8_t(Uniform(0, 255));
  b = a;
  for (int round = 0; round < 6000; ++round) {
    Bytes record = RandomRecord();
    const int which = Uniform(0, 2);
    int w = record.size() >= 2 ? (record[0] | (record[1] << 8)) >> 3 : 0;
    int h = record.size() >= 4 ? record[2] : 0;
    int16_t x = Coordinate(w, 320), y = Coordinate(h, 200);
    if (which == 2 && Uniform(0, 1) == 0) {  // mostly inside, as the fast copy expects
      x = int16_t(Uniform(0, std::max(0, 320 - w)));
      y = int16_t(Uniform(0, std::max(0, 200 - std::min(h, 129))));
    }
    uint32_t blockSize = ScreenBytes - (Uniform(0, 3) == 0 ? uint32_t(Uniform(0, 3000)) : 0);
    uint16_t surfaceOffset = Uniform(0, 3) == 0 ? uint16_t(Uniform(0, 65535)) : 0;
    // Now and then the record is kept inside the surface's own block.
    const bool shared = Uniform(0, 19) == 0 && record.size() < 30000;
    const uint16_t imageOffset = shared ? uint16_t(Uniform(0, int(ScreenBytes - record.size()))) : 0;
    PutBoth(fast[which], reference[which], record, shared, imageOffset, x, y, a, b, blockSize, surfaceOffset);
    ASSERT_TRUE(a == b) << "round " << round << " routine " << which << " " << w << " x " << h << " at (" << x << ", " << y
                        << ") offset " << surfaceOffset << " block " << blockSize << " record bytes " << record.size();
  }
}

TEST_F(RandomBlits, PutsWhollyInsideMatchTheReference) {
  // Images that lie wholly on the 320 x 200 area (or one column or row past it), widths of
  // whole 16-byte groups and others, up to the edges, with the surface's block ending just
  // before, at or just after the last byte the image covers, and records cut short.
  const Put fast[] = {PutSprite, PutSpriteSolid};
  const Put reference[] = {ReferencePutSprite, ReferencePutSpriteSolid};
  const int widths[] = {16, 16, 16, 32, 48, 64, 320, 1, 7, 8, 15, 17, 31, 33, 100};
  Bytes a(ScreenBytes + 64 * 1024 + 1024), b;
  for (uint8_t& byte : a) byte = uint8_t(Uniform(0, 255));
  b = a;
  for (int round = 0; round < 6000; ++round) {
    const int w = widths[Uniform(0, int(std::size(widths)) - 1)];
    const int h = Uniform(0, 3) == 0 ? Uniform(1, 200) : (Uniform(0, 1) ? 16 : 32);
    const int holes = Uniform(0, 4);
    Bytes record = MakeRecord(uint16_t(w * 8), uint16_t(h), [&](int, int) { return uint8_t(Uniform(0, 3) < holes ? 0 : Uniform(1, 255)); });
    if (Uniform(0, 7) == 0) record.resize(4 + size_t(Uniform(0, w * h - 1)));
    int16_t x, y;
    switch (Uniform(0, 4)) {
      case 0: x = int16_t(320 - w), y = int16_t(200 - h); break;  // touching the right and bottom edges
      case 1: x = 0, y = 0; break;
      case 2: {  // one column past the right edge, one row past the bottom or both, where the
                 // block may still hold the bytes
        const int past = Uniform(1, 3);
        x = int16_t(past & 1 ? 321 - w : Uniform(0, 320 - w));
        y = int16_t(past & 2 ? 201 - h : Uniform(0, 200 - h));
        break;
      }
      default: x = int16_t(Uniform(0, 320 - w)), y = int16_t(Uniform(0, 200 - h)); break;
    }
    const uint16_t surfaceOffset = Uniform(0, 2) == 0 ? uint16_t(Uniform(0, 65535)) : 0;
    const int64_t end = int64_t(surfaceOffset) + int64_t(y + h - 1) * 320 + x + w;
    const int64_t size = Uniform(0, 2) == 0 ? end + Uniform(-2, 2) : int64_t(a.size());
    const uint32_t blockSize = uint32_t(std::clamp<int64_t>(size, 0, int64_t(a.size())));
    const int which = Uniform(0, 1);
    // Now and then the record is kept inside the surface's own block, where the image may cover
    // its own bytes.
    const bool shared = Uniform(0, 9) == 0 && record.size() <= blockSize;
    const uint16_t imageOffset = shared ? uint16_t(Uniform(0, int(std::min<size_t>(blockSize - record.size(), 65535)))) : 0;
    PutBoth(fast[which], reference[which], record, shared, imageOffset, x, y, a, b, blockSize, surfaceOffset);
    ASSERT_TRUE(a == b) << "round " << round << " routine " << which << " " << w << " x " << h << " at (" << x << ", " << y
                        << ") offset " << surfaceOffset << " block " << blockSize << " record bytes " << record.size()
                        << (shared ? " in the surface's block" : "");
  }
}

TEST_F(RandomBlits, GetSpriteMatchesTheReference) {
  Bytes source(ScreenBytes);
  for (uint8_t& byte : source) byte = uint8_t(Uniform(0, 255));
  for (int round = 0; round < 3000; ++round) {
    int16_t x1 = Coordinate(30, 320), y1 = Coordinate(30, 200);
    int16_t x2 = int16_t(std::min(32767, x1 + Uniform(-2, Uniform(0, 3) == 0 ? 400 : 40)));
    int16_t y2 = int16_t(std::min(32767, y1 + Uniform(-2, Uniform(0, 3) == 0 ? 250 : 40)));
    int64_t need = 4 + int64_t(x2 - x1 + 1) * (y2 - y1 + 1);
    size_t room = size_t(std::clamp<int64_t>(need + Uniform(-3, 3), 0, 150000));
    uint16_t imageOffset = uint16_t(Uniform(0, 3) == 0 ? Uniform(0, 8) : 0);
    uint32_t blockSize = ScreenBytes - (Uniform(0, 3) == 0 ? uint32_t(Uniform(0, 3000)) : 0);
    uint16_t surfaceOffset = Uniform(0, 3) == 0 ? uint16_t(Uniform(0, 65535)) : 0;
    MemoryBlock surfaceBlock{source.data(), blockSize};
    Bytes a(room, 0xEE), b(room, 0xEE);
    GetSprite(surfaceBlock, surfaceOffset, x1, y1, x2, y2, BlockOfVector(a), imageOffset);
    ReferenceGetSprite(surfaceBlock, surfaceOffset, x1, y1, x2, y2, BlockOfVector(b), imageOffset);
    ASSERT_TRUE(a == b) << "round " << round << " (" << x1 << ", " << y1 << ")..(" << x2 << ", " << y2 << ") room " << room;
  }
  // A capture into the surface's own block, overlapping the rectangle it reads.
  Bytes a = source, b = source;
  GetSprite(BlockOfVector(a), 0, 10, 0, 40, 20, BlockOfVector(a), 330);
  ReferenceGetSprite(BlockOfVector(b), 0, 10, 0, 40, 20, BlockOfVector(b), 330);
  EXPECT_TRUE(a == b);
}

}  // namespace
