// The shared frame and key operations and the fatal report, on the test host.
#include <gtest/gtest.h>

#include <cstring>

#include "flow/frame.h"
#include "flow/stores.h"
#include "machine/machine.h"
#include "test_host.h"
#include "effects/text.h"
#include "video/fades.h"

namespace {

class FlowTest : public ::testing::Test {
 protected:
  void SetUp() override { TestResetMachine(); }
};

struct WaitKeyCase {
  const char* Name;
  std::vector<uint16_t> TypedAhead;
  std::vector<uint16_t> TypedAtIdle;
  std::string Expected;
  size_t IdlePoints;
};

TEST_F(FlowTest, WaitKeyDropsOneKeyTypedAhead) {
  const WaitKeyCase cases[] = {
      {"none waiting", {}, {AsciiKey('a')}, "a", 1},
      {"one waiting is dropped", {AsciiKey('a')}, {AsciiKey('b')}, "b", 1},
      {"two waiting: the second at once", {AsciiKey('a'), AsciiKey('b')}, {}, "b", 0},
      {"an arrow is one keystroke of two characters", {}, {ExtendedKey(75)}, std::string("\0K", 2), 1},
  };
  for (const WaitKeyCase& c : cases) {
    TestResetMachine();
    for (uint16_t key : c.TypedAhead) MachineTypeKey(key);
    TestIdleKeys.assign(c.TypedAtIdle.begin(), c.TypedAtIdle.end());
    WaitKey();
    EXPECT_EQ(LastKey, c.Expected) << c.Name;
    EXPECT_EQ(TestIdleRetraces.size(), c.IdlePoints) << c.Name;
  }
}

TEST_F(FlowTest, StoresStartZeroAndNameFourStaysEmpty) {
  for (uint8_t byte : FrameBuffer) ASSERT_EQ(byte, 0);
  EXPECT_TRUE(CharacterNames[4].empty());
  EXPECT_EQ(CharacterIndex, 0);
  EXPECT_EQ(sizeof TileMap, 132098u);
  EXPECT_EQ(sizeof TileSet, 46540u);
  EXPECT_EQ(sizeof SpriteSet1, 2580u);
}

TEST_F(FlowTest, ShowBufferCopiesTheFrameAndClearBufferZeroesIt) {
  for (uint32_t k = 0; k < ScreenBytes; ++k) FrameBuffer[k] = uint8_t(k * 7);
  ShowBuffer();
  EXPECT_EQ(std::memcmp(ScreenMemory, FrameBuffer, ScreenBytes), 0);
  ClearBuffer();
  for (uint8_t byte : FrameBuffer) ASSERT_EQ(byte, 0);
  EXPECT_EQ(ScreenMemory[63999], uint8_t(63999 * 7));
}

TEST_F(FlowTest, FatalErrorIsReadableOnScreenAndOnStderrAndEndsWithStatusOne) {
  // The title's second line lies where the report goes, and the title's fade left all black.
  DrawText(ScreenBlock(), 0, 0, 8, "Alpha test 1 (ver. 0.1)", 31, 31);
  DrawText(ScreenBlock(), 0, 0, 16, "Programming and art: the Vestrel team", 31, 31);
  FadeToBlack(100);
  ASSERT_EQ(ColourRegisters[15][0], 0);
  testing::internal::CaptureStderr();
  int status = -1;
  try {
    FatalError("File not found", "mfig03.mpx");
  } catch (const TestProgramEnded& ended) {
    status = ended.Status;
  }
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  // Closing the window at the report would end the program as a failure too.
  EXPECT_EQ(TestCloseStatus, 1);
  EXPECT_NE(err.find("mfig03.mpx: File not found"), std::string::npos) << err;
  // The same line is kept for a host that shows it (the window's notice), until a reset.
  EXPECT_STREQ(MachineReportNote(), "mfig03.mpx: File not found");
  // The default palette is back, and the report stands alone in white on a cleared screen, in
  // the second and third text rows.
  EXPECT_EQ(ColourRegisters[15][0], 63);
  uint8_t expected[ScreenBytes] = {};
  // The rows break between words.
  DrawText(BlockOf(expected), 0, 0, 8, "File not found in module VESTREL at", 15, 15);
  DrawText(BlockOf(expected), 0, 0, 16, "address 0001:0000", 15, 15);
  for (uint32_t k = 0; k < ScreenBytes; ++k) {
    ASSERT_EQ(ScreenMemory[k], expected[k]) << "pixel " << k % 320 << ", " << k / 320;
  }
}

// A word longer than a row is cut at the row's end, and the rows after it still break
// between words.
TEST_F(FlowTest, FatalReportCutsOnlyAWordLongerThanARow) {
  const std::string word(45, 'W');
  testing::internal::CaptureStderr();
  try {
    FatalError(word + " gone");
  } catch (const TestProgramEnded&) {
  }
  testing::internal::GetCapturedStderr();
  uint8_t expected[ScreenBytes] = {};
  DrawText(BlockOf(expected), 0, 0, 8, word.substr(0, 40), 15, 15);
  DrawText(BlockOf(expected), 0, 0, 16, "WWWWW gone in module VESTREL at address", 15, 15);
  DrawText(BlockOf(expected), 0, 0, 24, "0001:0000", 15, 15);
  for (uint32_t k = 0; k < ScreenBytes; ++k) {
    ASSERT_EQ(ScreenMemory[k], expected[k]) << "pixel " << k % 320 << ", " << k / 320;
  }
}

}  // namespace
