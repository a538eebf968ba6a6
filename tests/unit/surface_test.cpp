// Whole-surface operations: the line rules, overlay, the scrolls and their fill, retrace counts,
// words, and surfaces whose block ends before their last row.
#include <gtest/gtest.h>

#include <vector>

#include "machine/machine.h"
#include "test_host.h"
#include "video/surface.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The block only borrows the vector's storage, so the vector must outlive the call and must not be
// resized while the block is in use. The block's size is the vector's size, so a full surface at
// offset 0 ends exactly at the block's end.
MemoryBlock BlockOfVector(Bytes& bytes) { return MemoryBlock{bytes.data(), uint32_t(bytes.size())}; }

class SurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestResetMachine();
    surface.assign(ScreenBytes, 0xAA);
  }
  Bytes surface;
};

TEST_F(SurfaceTest, WaitRetracesCountsTheLowByteWithZeroMeaning256) {
  struct Case {
    int16_t Count;
    uint32_t Retraces;
  };
  // Only the low byte counts: 300 is 0x12C, whose low byte 0x2C is 44, and -1 gives 0xFF, or 255.
  // A low byte of zero, as in 0 and 256, stands for 256 waits.
  for (Case k : {Case{15, 15}, Case{1, 1}, Case{0, 256}, Case{256, 256}, Case{300, 44}, Case{-1, 255}}) {
    // The expected counts are absolute, so the clock must go back to zero before each case.
    TestResetMachine();
    WaitRetraces(k.Count);
    EXPECT_EQ(TestRetraces, k.Retraces) << "count " << k.Count;
  }
}

struct LineCase {
  int16_t Position, From, To;  // row (or column) of the line, then its two ends
  int First, Last;             // the pixels expected set; none when First > Last
};

// The pixel at the first end is drawn even when the ends are reversed: 50 to 40 sets column 50
// alone. When that first pixel lies off the surface, as in -5 to -10, nothing is set. The -32768
// to 32767 case also catches a 16-bit counter that wraps instead of ending.
TEST_F(SurfaceTest, HorizontalLinesVisitFromX1AndClip) {
  const LineCase cases[] = {
      {10, -5, 400, 0, 319}, {200, 0, 10, 1, 0},   {-1, 0, 10, 1, 0},    {7, 50, 40, 50, 50},
      {7, 50, 50, 50, 50},   {7, -10, -5, 1, 0},   {7, -5, -10, 1, 0},   {7, 319, 400, 319, 319},
      {7, 320, 400, 1, 0},   {199, 3, 9, 3, 9},    {0, -32768, 32767, 0, 319},
  };
  for (const LineCase& k : cases) {
    surface.assign(ScreenBytes, 0xAA);
    Bytes expected = surface;
    // Cases with First above Last skip this loop, so a row of -1 or 200 never becomes an index.
    // The colour passed is 0x135, of which the low byte 0x35 is stored.
    for (int x = k.First; x <= k.Last; ++x) expected[size_t(k.Position) * 320 + x] = 0x35;
    DrawHLine(BlockOfVector(surface), 0, k.From, k.To, k.Position, 0x135);
    EXPECT_TRUE(surface == expected) << "y " << k.Position << " from " << k.From << " to " << k.To;
  }
}

TEST_F(SurfaceTest, VerticalLinesVisitFromY1AndClip) {
  const LineCase cases[] = {
      {320, 0, 10, 1, 0},   {-1, 0, 10, 1, 0},   {5, 190, 250, 190, 199}, {5, 50, 40, 50, 50},
      {5, -3, 2, 0, 2},     {5, 200, 300, 1, 0}, {319, -5, -10, 1, 0},    {319, 0, 199, 0, 199},
  };
  for (const LineCase& k : cases) {
    surface.assign(ScreenBytes, 0xAA);
    Bytes expected = surface;
    for (int y = k.First; y <= k.Last; ++y) expected[size_t(y) * 320 + k.Position] = 0x35;
    // The column comes before the two ends here, while DrawHLine takes its row after them.
    DrawVLine(BlockOfVector(surface), 0, k.Position, k.From, k.To, 0x135);
    EXPECT_TRUE(surface == expected) << "x " << k.Position << " from " << k.From << " to " << k.To;
  }
}

TEST_F(SurfaceTest, OverlayCopiesEveryByteThatIsNotZero) {
  Bytes source(ScreenBytes, 0);
  OverlayBuffer(BlockOfVector(source), 0, BlockOfVector(surface), 0);
  EXPECT_TRUE(surface == Bytes(ScreenBytes, 0xAA));
  // The first and last bytes show that the whole surface is covered, and 255 that a byte with its
  // top bit set still counts as not zero.
  source[ScreenBytes - 1] = 9;
  source[0] = 4;
  source[1000] = 255;
  OverlayBuffer(BlockOfVector(source), 0, BlockOfVector(surface), 0);
  Bytes expected(ScreenBytes, 0xAA);
  expected[ScreenBytes - 1] = 9;
  expected[0] = 4;
  expected[1000] = 255;
  EXPECT_TRUE(surface == expected);
}

// The scrolls work on screen memory; rows are tagged by their number.
void TagScreenRows() {
  // Row numbers stay below 256, so each row has its own tag and a moved row still tells where it
  // came from.
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) ScreenMemory[y * 320 + x] = uint8_t(y);
}

void ExpectFilled(int firstRow, int rows, const uint8_t (&pattern)[4]) {
  // The pattern is indexed from the start of the screen, and since 320 is a multiple of 4 each
  // filled row starts with pattern[0]. A failed ASSERT_EQ leaves only this helper, and the calling
  // test goes on.
  for (int k = firstRow * 320; k < (firstRow + rows) * 320; ++k) ASSERT_EQ(ScreenMemory[k], pattern[k % 4]) << "byte " << k;
}

TEST_F(SurfaceTest, ScrollDownMovesRowsAndFillsTheTop) {
  TagScreenRows();
  ScrollScreenDown(1, 0x1234);
  // The fill repeats two little-endian words, the fill argument and then the row count: 0x1234
  // with 1 row gives 34 12 01 00.
  ExpectFilled(0, 1, {0x34, 0x12, 0x01, 0x00});
  EXPECT_EQ(ScreenMemory[1 * 320 + 5], 0);
  EXPECT_EQ(ScreenMemory[199 * 320 + 319], 198);
  TagScreenRows();
  ScrollScreenDown(150, -2);
  ExpectFilled(0, 150, {0xFE, 0xFF, 150, 0});
  // Row 150 now holds old row 0 and row 199 holds old row 49.
  for (int y = 150; y < 200; ++y) ASSERT_EQ(ScreenMemory[y * 320 + 7], y - 150);
}

TEST_F(SurfaceTest, ScrollUpMovesRowsAndFillsTheBottom) {
  TagScreenRows();
  ScrollScreenUp(1, 0x0A0B);
  EXPECT_EQ(ScreenMemory[0], 1);
  EXPECT_EQ(ScreenMemory[198 * 320 + 319], 199);
  ExpectFilled(199, 1, {0x0B, 0x0A, 0x01, 0x00});
  TagScreenRows();
  // 200 is the largest count that still scrolls; no old row survives, so the fill covers the whole
  // screen.
  ScrollScreenUp(200, 0x0102);
  ExpectFilled(0, 200, {0x02, 0x01, 200, 0});
}

TEST_F(SurfaceTest, ScrollsOutsideOneTo200RowsDoNothing) {
  // 0 and 201 lie just outside the accepted range on either side.
  for (int16_t rows : {0, -1, 201, 32767}) {
    TagScreenRows();
    ScrollScreenDown(rows, 5);
    ScrollScreenUp(rows, 5);
    for (int y = 0; y < 200; ++y) ASSERT_EQ(ScreenMemory[y * 320 + 100], y) << rows;
  }
}

TEST_F(SurfaceTest, WholeSurfaceOperationsStopAtTheBlockEnd) {
  // A 64000-byte block with the surface 100 bytes in: its last 100 bytes have no room.
  Bytes store(ScreenBytes + 16, 0xEE);
  // The block is given 16 bytes fewer than the store has, so a write just past its end shows up as
  // a changed 0xEE.
  MemoryBlock block{store.data(), ScreenBytes};
  Bytes source(ScreenBytes);
  for (size_t k = 0; k < source.size(); ++k) source[k] = uint8_t(k * 13 + 1);
  CopyBuffer(BlockOfVector(source), 0, block, 100);
  for (size_t k = 0; k < ScreenBytes - 100; ++k) ASSERT_EQ(store[100 + k], source[k]);
  EXPECT_EQ(store[99], 0xEE);
  ZeroBuffer(block, 100);
  EXPECT_EQ(store[99], 0xEE);
  EXPECT_EQ(store[100], 0);
  EXPECT_EQ(store[ScreenBytes - 1], 0);
  // Row 199 starts at byte 100 + 63680 = 63780, which leaves room for columns 0 to 219 only.
  DrawHLine(block, 100, 0, 319, 199, 7);
  DrawVLine(block, 100, 319, 0, 199, 7);
  PutPixel(block, 100, 319, 199, 7);
  OverlayBuffer(BlockOfVector(source), 0, block, 100);
  WriteWord(block, 63999, 0x0102);
  for (size_t k = ScreenBytes; k < store.size(); ++k) ASSERT_EQ(store[k], 0xEE);
  // This byte, 63783, is still inside the block, and its source value is 232, so the overlay must
  // have replaced the 7 left by the line.
  EXPECT_EQ(store[100 + 199 * 320 + 3], source[199 * 320 + 3]);
  // A copy of a whole surface into a second whole surface is exact.
  Bytes copy(ScreenBytes, 0);
  CopyBuffer(BlockOfVector(source), 0, BlockOfVector(copy), 0);
  EXPECT_TRUE(copy == source);
  ZeroBuffer(BlockOfVector(copy), 0);
  EXPECT_TRUE(copy == Bytes(ScreenBytes, 0));
}

TEST_F(SurfaceTest, WordsAreLittleEndianAndStayInsideTheBlock) {
  Bytes store(8, 0);
  WriteWord(BlockOfVector(store), 1, 0xBEEF);
  WriteDword(BlockOfVector(store), 4, 0x01020304);
  EXPECT_EQ(store, (Bytes{0, 0xEF, 0xBE, 0, 4, 3, 2, 1}));
  EXPECT_EQ(ReadWord(BlockOfVector(store), 1), 0xBEEF);
  // A word at 7 and a double word at 5 both need byte 8, so neither writes even the bytes that
  // would fit.
  WriteWord(BlockOfVector(store), 7, 0xFFFF);
  WriteDword(BlockOfVector(store), 5, 0xFFFFFFFF);
  EXPECT_EQ(store, (Bytes{0, 0xEF, 0xBE, 0, 4, 3, 2, 1}));
  // Byte 7 holds 1, yet a word that doesn't fit reads as 0 as a whole.
  EXPECT_EQ(ReadWord(BlockOfVector(store), 7), 0);
  PutPixel(BlockOfVector(surface), 0, 319, 199, 0x1FF);
  PutScreenPixel(3, 2, 0x102);
  EXPECT_EQ(surface[ScreenBytes - 1], 0xFF);
  EXPECT_EQ(ScreenMemory[2 * 320 + 3], 2);
}

}  // namespace
