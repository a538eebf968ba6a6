// The window host's picture: the 6-bit to 8-bit widening, every colour number through its
// register in screen order, and the change test that skips an unchanged frame.
#include <gtest/gtest.h>

#include <cstring>

#include "machine/machine.h"
#include "hosts/session/picture.h"
#include "reference_drawing.h"
#include "test_host.h"

namespace {

constexpr uint32_t Poison = 0x12345678u;

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestResetMachine();
    ForgetPicture();
    // Entry e: red e & 63, green 63 - (e & 63), blue e >> 2; every 6-bit value appears.
    for (int e = 0; e < 256; ++e) {
      ColourRegisters[e][0] = uint8_t(e & 63);
      ColourRegisters[e][1] = uint8_t(63 - (e & 63));
      ColourRegisters[e][2] = uint8_t(e >> 2);
    }
    // A number that changes at every byte, so any slip of place within a group shows.
    for (uint32_t k = 0; k < ScreenBytes; ++k) ScreenMemory[k] = uint8_t(k * 37 + k / 320);
  }
  static uint32_t Widened(uint8_t v) { return uint32_t((v << 2) | (v >> 4)); }
  static uint32_t Expected(uint8_t number) {
    const uint8_t* rgb = ColourRegisters[number];
    return 0xFF000000u | Widened(rgb[0]) << 16 | Widened(rgb[1]) << 8 | Widened(rgb[2]);
  }
  static void ExpectWholePicture() {
    static uint32_t want[ScreenBytes];
    ReferencePicture(ScreenMemory, ColourRegisters, want);
    for (uint32_t k = 0; k < ScreenBytes; ++k) ASSERT_EQ(PicturePixels[k], want[k]) << "pixel " << k;
  }
  static void PoisonPixels() {
    for (uint32_t& pixel : PicturePixels) pixel = Poison;
  }
};

TEST_F(PictureTest, ComponentsWidenFromSixBitsToEight) {
  struct Case {
    uint8_t Register, Widened;
  };
  // The top two bits of a register byte do not count (the DAC keeps six).
  const Case cases[] = {{0, 0}, {1, 4}, {15, 60}, {16, 65}, {31, 125}, {32, 130}, {62, 251}, {63, 255}, {0x40 | 5, 20}, {0xFF, 255}};
  for (const Case& k : cases) {
    ColourRegisters[9][0] = k.Register;
    ColourRegisters[9][1] = 0;
    ColourRegisters[9][2] = k.Register;
    ScreenMemory[4321] = 9;
    ASSERT_TRUE(UpdatePicture());
    EXPECT_EQ(PicturePixels[4321], 0xFF000000u | uint32_t(k.Widened) << 16 | k.Widened) << int(k.Register);
  }
}

TEST_F(PictureTest, EveryPixelIsItsColourNumberThroughItsRegister) {
  PoisonPixels();
  ASSERT_TRUE(UpdatePicture());
  ExpectWholePicture();
  // All 256 numbers in a row, first and last pixels included.
  for (uint32_t k = 0; k < ScreenBytes; ++k) ScreenMemory[k] = uint8_t(255 - k % 256);
  ASSERT_TRUE(UpdatePicture());
  ExpectWholePicture();
  EXPECT_EQ(PicturePixels[0], Expected(255));
  EXPECT_EQ(PicturePixels[ScreenBytes - 1], Expected(uint8_t(255 - (ScreenBytes - 1) % 256)));
}

TEST_F(PictureTest, AnUnchangedFrameIsNotConvertedAgain) {
  ASSERT_TRUE(UpdatePicture());
  PoisonPixels();
  EXPECT_FALSE(UpdatePicture());
  // A change undone before the next frame is no change.
  ScreenMemory[100] ^= 0x5A;
  ScreenMemory[100] ^= 0x5A;
  EXPECT_FALSE(UpdatePicture());
  for (uint32_t pixel : PicturePixels) ASSERT_EQ(pixel, Poison);
  // Forgetting the last conversion converts the same frame again.
  ForgetPicture();
  EXPECT_TRUE(UpdatePicture());
  ExpectWholePicture();
}

TEST_F(PictureTest, OneChangedPixelOrRegisterConvertsTheFrame) {
  struct Case {
    int Pixel;     // -1: none
    int Register;  // -1: none
  };
  const Case cases[] = {{0, -1}, {ScreenBytes - 1, -1}, {31999, -1}, {17, -1}, {-1, 0}, {-1, 255}, {-1, 128}};
  for (const Case& k : cases) {
    UpdatePicture();  // the frame of the case before, or the first one
    EXPECT_FALSE(UpdatePicture());
    PoisonPixels();
    if (k.Pixel >= 0) ScreenMemory[k.Pixel] = uint8_t(ScreenMemory[k.Pixel] + 1);
    if (k.Register >= 0) {
      // Through the ports, as the program changes a colour: only blue moves.
      OutPort(PortDacWriteIndex, uint8_t(k.Register));
      OutPort(PortDacData, ColourRegisters[k.Register][0]);
      OutPort(PortDacData, ColourRegisters[k.Register][1]);
      OutPort(PortDacData, uint8_t((ColourRegisters[k.Register][2] + 1) & 63));
    }
    EXPECT_TRUE(UpdatePicture()) << "pixel " << k.Pixel << " register " << k.Register;
    ExpectWholePicture();
  }
}

}  // namespace
