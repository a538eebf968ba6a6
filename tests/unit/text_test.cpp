// DrawText: clipping at the edges and the early ends, the row colours of a gradient, colour low
// bytes, codes above 127, the block's end, and the fast renderer against the plain one.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "effects/text.h"
#include "machine/machine.h"
#include "reference_drawing.h"
#include "test_host.h"

namespace {

using Bytes = std::vector<uint8_t>;

MemoryBlock BlockOfVector(Bytes& bytes) { return MemoryBlock{bytes.data(), uint32_t(bytes.size())}; }

// The first code of the font for which test(glyph) holds, or -1.
int FindCode(const std::function<bool(const uint8_t*)>& test) {
  for (int c = 0; c < 128; ++c)
    if (test(RomFont[c])) return c;
  return -1;
}

int SetBits(const uint8_t* glyph) {
  int bits = 0;
  for (int j = 0; j < 8; ++j) bits += __builtin_popcount(glyph[j]);
  return bits;
}

// The glyph with the most set pixels: every clipping case shows on it.
int RichestCode() {
  int best = 0;
  for (int c = 1; c < 128; ++c)
    if (SetBits(RomFont[c]) > SetBits(RomFont[best])) best = c;
  return best;
}

// Paints the set bits of code's glyph with its cell at (left, top), where they land on the
// 320 x 200 area and, at surface byte offset + row * 320 + column, inside target.
void PaintGlyph(Bytes& target, uint32_t offset, uint8_t code, int left, int top, const uint8_t (&colours)[8]) {
  for (int j = 0; j < 8; ++j)
    for (int k = 0; k < 8; ++k) {
      int column = left + k, row = top + j;
      if (!(RomFont[code & 0x7F][j] & (0x80 >> k)) || column < 0 || column > 319 || row < 0 || row > 199) continue;
      size_t at = offset + size_t(row) * 320 + column;
      if (at < target.size()) target[at] = colours[j];
    }
}

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestResetMachine();
    surface.assign(ScreenBytes, 0xAA);
    rich = RichestCode();
    ASSERT_GT(SetBits(RomFont[rich]), 0) << "the ROM font has no set pixel";
  }
  Bytes surface;
  int rich = 0;
};

TEST_F(TextTest, TextsThatLieOffTheSurfaceDrawNothing) {
  const std::string line(50, char(rich));
  struct Case {
    int16_t X, Y;
    size_t Length;
  };
  for (Case k : {Case{0, 0, 0}, Case{0, 200, 50}, Case{0, 201, 50}, Case{0, 207, 50}, Case{0, 208, 50}, Case{0, 32767, 50},
                 Case{0, -8, 50}, Case{0, -32768, 50}, Case{320, 0, 50}, Case{32767, 0, 50}, Case{-400, 0, 50},
                 Case{-7, 0, 1}}) {
    DrawText(BlockOfVector(surface), 0, k.X, k.Y, line.substr(0, k.Length), 15, 15);
    EXPECT_TRUE(surface == Bytes(ScreenBytes, 0xAA)) << "(" << k.X << ", " << k.Y << ") length " << k.Length;
  }
}

TEST_F(TextTest, CellsAreClippedAtTheEdgesAndSkippedFromColumnMinus7) {
  const int column0 = FindCode([](const uint8_t* g) {
    for (int j = 0; j < 8; ++j)
      if (g[j] & 1) return true;
    return false;
  });
  ASSERT_GE(column0, 0) << "no glyph of the ROM font reaches its cell's last column";
  // 'G' stands for the richest glyph, 'Z' for one with a pixel in its cell's last column.
  struct Case {
    const char* Text;
    int16_t X, Y;
  };
  const Case cases[] = {
      {"GGG", 296, 0},  // columns 296..319 whole
      {"GGG", 300, 0},  // the third cell shows columns 316..319
      {"GGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGZ", 0, 8},  // 40 cells; the 41st at 320 ends it
      {"ZGG", -7, 20},    // the cell at -7 is skipped whole, though its last column is 0
      {"ZGG", -6, 20},    // the cell at -6 shows its last two columns at 0 and 1
      {"GZG", -15, 20},   // cells at -15 and -7 skipped, the one at 1 drawn
      {"GGGG", 100, 195},  // glyph rows 0..4 in rows 195..199
      {"GGGG", 100, -3},   // glyph rows 3..7 in rows 0..4
      {"GZG", 316, 192},
  };
  const uint8_t colours[8] = {9, 9, 9, 9, 9, 9, 9, 9};
  for (const Case& k : cases) {
    std::string text = k.Text;
    for (char& c : text) c = char(c == 'G' ? rich : column0);
    surface.assign(ScreenBytes, 0xAA);
    Bytes expected = surface;
    for (size_t i = 0; i < text.size(); ++i)
      if (k.X + 8 * int(i) > -7 && k.X + 8 * int(i) <= 319) PaintGlyph(expected, 0, uint8_t(text[i]), k.X + 8 * int(i), k.Y, colours);
    DrawText(BlockOfVector(surface), 0, k.X, k.Y, text, 9, 9);
    EXPECT_TRUE(surface == expected) << k.Text << " at (" << k.X << ", " << k.Y << ")";
  }
}

TEST_F(TextTest, RowColoursLieOnALineTruncatedTowardZero) {
  // One character per glyph row, each with a pixel in that row.
  std::string text;
  for (int j = 0; j < 8; ++j) {
    int code = FindCode([j](const uint8_t* g) { return g[j] != 0; });
    ASSERT_GE(code, 0) << "no glyph has a pixel in row " << j;
    text += char(code);
  }
  struct Case {
    int16_t Top, Bottom;
    uint8_t Rows[8];
  };
  const Case cases[] = {
      {16, 31, {16, 18, 20, 22, 24, 26, 28, 31}},
      {31, 16, {31, 28, 26, 24, 22, 20, 18, 16}},
      {15, 15, {15, 15, 15, 15, 15, 15, 15, 15}},
      {256 + 7, 256 + 7, {7, 7, 7, 7, 7, 7, 7, 7}},
      {-1, -1, {255, 255, 255, 255, 255, 255, 255, 255}},
      {0, 0, {0, 0, 0, 0, 0, 0, 0, 0}},
      {0, -15, {0, 254, 252, 250, 248, 246, 244, 241}},  // -2.14 gives -2
      // Equal colours stay exact even where a 16-bit sum would overflow.
      {5000, 5000, {0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88}},
      {-5000, -5000, {0x78, 0x78, 0x78, 0x78, 0x78, 0x78, 0x78, 0x78}},
  };
  for (const Case& k : cases) {
    surface.assign(ScreenBytes, 0xAA);
    DrawText(BlockOfVector(surface), 0, 0, 0, text, k.Top, k.Bottom);
    for (int j = 0; j < 8; ++j)
      for (int col = 0; col < 8; ++col) {
        bool set = RomFont[uint8_t(text[j])][j] & (0x80 >> col);
        EXPECT_EQ(surface[size_t(j) * 320 + 8 * j + col], set ? k.Rows[j] : 0xAA) << k.Top << " -> " << k.Bottom << " row " << j;
      }
  }
}

TEST_F(TextTest, CodesAbove127DrawTheGlyphOfCodeLess128) {
  std::string high, low;
  for (int c = 0; c < 128; ++c) {
    high += char(128 + c);
    low += char(c);
  }
  Bytes other = surface;
  for (int line = 0; line < 4; ++line) {
    DrawText(BlockOfVector(surface), 0, 0, int16_t(8 * line), high.substr(size_t(32 * line), 32), 16, 31);
    DrawText(BlockOfVector(other), 0, 0, int16_t(8 * line), low.substr(size_t(32 * line), 32), 16, 31);
  }
  EXPECT_TRUE(surface == other);
}

TEST_F(TextTest, NothingPastTheBlockEndIsWritten) {
  Bytes store(ScreenBytes + 64, 0xEE);
  const uint16_t offset = 63000;
  const std::string text(40, char(rich));
  DrawText(MemoryBlock{store.data(), ScreenBytes}, offset, 0, 0, text, 3, 3);
  Bytes expected(ScreenBytes, 0xEE);
  const uint8_t colours[8] = {3, 3, 3, 3, 3, 3, 3, 3};
  for (int i = 0; i < 40; ++i) PaintGlyph(expected, offset, uint8_t(rich), 8 * i, 0, colours);
  expected.resize(store.size(), 0xEE);
  EXPECT_TRUE(store == expected);
}

TEST(TextRandom, MatchesThePlainRenderer) {
  TestResetMachine();
  std::mt19937 random(1998);
  auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Bytes a(ScreenBytes + 32), b;
  for (uint8_t& byte : a) byte = uint8_t(uniform(0, 255));
  b = a;
  for (int round = 0; round < 20000; ++round) {
    std::string text(size_t(uniform(0, uniform(0, 3) == 0 ? 300 : 45)), ' ');
    for (char& c : text) c = char(uniform(0, 255));
    auto coordinate = [&](int extent) {
      switch (uniform(0, 7)) {
        case 0: return int16_t(uniform(-32768, 32767));
        case 1: return int16_t(uniform(-10, 2));
        case 2: return int16_t(uniform(extent - 10, extent + 10));
        default: return int16_t(uniform(-8 * int(text.size()) - 16, extent + 16));
      }
    };
    int16_t x = coordinate(320), y = coordinate(200);
    int16_t top = int16_t(uniform(0, 3) == 0 ? uniform(-32768, 32767) : uniform(-300, 600));
    int16_t bottom = uniform(0, 1) ? top : int16_t(uniform(-300, 600));
    uint32_t blockSize = ScreenBytes - (uniform(0, 3) == 0 ? uint32_t(uniform(0, 3000)) : 0);
    uint16_t offset = uniform(0, 3) == 0 ? uint16_t(uniform(0, 65535)) : 0;
    DrawText(MemoryBlock{a.data(), blockSize}, offset, x, y, text, top, bottom);
    ReferenceDrawText(MemoryBlock{b.data(), blockSize}, offset, x, y, text, top, bottom);
    ASSERT_TRUE(a == b) << "round " << round << " at (" << x << ", " << y << ") length " << text.size() << " colours " << top
                        << " -> " << bottom << " offset " << offset << " block " << blockSize;
  }
}

TEST(TextRandom, LinesOnTheSurfaceMatchThePlainRenderer) {
  // Lines whose eight rows lie on the surface (and a few just below), cells inside and across
  // the left and right edges, with the block ending just before, at or just after the line's
  // last row.
  TestResetMachine();
  std::mt19937 random(2024);
  auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
  Bytes a(ScreenBytes + 64 * 1024 + 32), b;
  for (uint8_t& byte : a) byte = uint8_t(uniform(0, 255));
  b = a;
  for (int round = 0; round < 20000; ++round) {
    std::string text(size_t(uniform(1, 42)), ' ');
    for (char& c : text) c = char(uniform(0, 255));
    const int16_t x = int16_t(uniform(0, 2) == 0 ? 8 * uniform(0, 39) : uniform(-20, 330));
    // Mostly rows 0..192; 193..200 are cut by the bottom edge, though the block may go on.
    const int16_t y = int16_t(uniform(0, 3) == 0 ? (uniform(0, 1) ? 0 : uniform(192, 200)) : uniform(0, 192));
    const int16_t top = int16_t(uniform(-300, 600));
    const int16_t bottom = uniform(0, 1) ? top : int16_t(uniform(-300, 600));
    const uint16_t offset = uniform(0, 2) == 0 ? uint16_t(uniform(0, 65535)) : 0;
    const int64_t lineEnd = int64_t(offset) + int64_t(y + 8) * 320;
    const int64_t size = uniform(0, 1) ? lineEnd + uniform(-9, 2) : int64_t(a.size());
    const uint32_t blockSize = uint32_t(std::clamp<int64_t>(size, 0, int64_t(a.size())));
    DrawText(MemoryBlock{a.data(), blockSize}, offset, x, y, text, top, bottom);
    ReferenceDrawText(MemoryBlock{b.data(), blockSize}, offset, x, y, text, top, bottom);
    ASSERT_TRUE(a == b) << "round " << round << " at (" << x << ", " << y << ") length " << text.size() << " colours " << top
                        << " -> " << bottom << " offset " << offset << " block " << blockSize;
  }
}

}  // namespace
