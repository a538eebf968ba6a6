// The ROM font: blanks where there must be blanks, ink and a distinct shape for every printable
// character, the bit order of the packed rows, and the letter metrics text layout relies on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "machine/machine.h"

namespace {

bool GlyphIsBlank(int code) {
  for (uint8_t row : RomFont[code]) {
    if (row != 0) return false;
  }
  return true;
}

TEST(FontTest, NulAndSpaceAreBlankAndPrintablesHaveInk) {
  EXPECT_TRUE(GlyphIsBlank(0));
  EXPECT_TRUE(GlyphIsBlank(' '));
  for (int code = 33; code <= 126; ++code) {
    EXPECT_FALSE(GlyphIsBlank(code)) << "code " << code;
  }
}

TEST(FontTest, PrintableGlyphsAreDistinct) {
  for (int a = 33; a <= 126; ++a) {
    for (int b = a + 1; b <= 126; ++b) {
      EXPECT_NE(std::memcmp(RomFont[a], RomFont[b], 8), 0)
          << "'" << static_cast<char>(a) << "' and '" << static_cast<char>(b) << "'";
    }
  }
}

// Hand-packed from the drawings: a wrong bit order shows as a mirrored or shifted glyph.
TEST(FontTest, RowsArePackedTopFirstWithTheLeftmostPixelInBit7) {
  struct Case {
    char Code;
    uint8_t Rows[8];
  };
  const Case cases[] = {
      // ..###... .##.##.. ##...##. ##...##. #######. ##...##. ##...##. ........
      {'A', {0x38, 0x6C, 0xC6, 0xC6, 0xFE, 0xC6, 0xC6, 0x00}},
      // #######. ##...... ##...... ######.. ##...... ##...... ##...... ........
      {'F', {0xFE, 0xC0, 0xC0, 0xFC, 0xC0, 0xC0, 0xC0, 0x00}},
      // ........ ........ ######.. ##...##. ##...##. ######.. ##...... ##......
      {'p', {0x00, 0x00, 0xFC, 0xC6, 0xC6, 0xFC, 0xC0, 0xC0}},
  };
  for (const Case& c : cases) {
    for (int row = 0; row < 8; ++row) {
      EXPECT_EQ(RomFont[static_cast<int>(c.Code)][row], c.Rows[row])
          << "'" << c.Code << "' row " << row;
    }
  }
}

// Letters and digits leave the right column clear so neighbours never touch, and only the
// descenders use the bottom row, which stays clear between lines of text.
TEST(FontTest, LettersAndDigitsKeepTheirCell) {
  const std::string descenders = "gjpqy";
  const std::string alnum =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (char code : alnum) {
    for (int row = 0; row < 8; ++row) {
      EXPECT_EQ(RomFont[static_cast<int>(code)][row] & 0x01, 0) << "'" << code << "' row " << row;
    }
    bool usesBottomRow = RomFont[static_cast<int>(code)][7] != 0;
    EXPECT_EQ(usesBottomRow, descenders.find(code) != std::string::npos) << "'" << code << "'";
  }
}

}  // namespace
