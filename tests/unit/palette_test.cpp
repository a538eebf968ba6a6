// The palette library: palette files, the step fades and the blends, watched retrace by retrace.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <functional>

#include "asset_test_files.h"
#include "effects/palette.h"
#include "machine/machine.h"

namespace {

using Registers = std::array<uint8_t, 768>;

// The colour registers at the start of each retrace: Seen[r - 1] is retrace r.
std::vector<Registers> Seen;

// Copies the registers, because the next step overwrites them in place. The copies pile up until a
// test clears Seen.
void Watch(uint32_t) {
  Registers now;
  std::memcpy(now.data(), ColourRegisters, now.size());
  Seen.push_back(now);
}

class PaletteTest : public AssetDirectoryTest {
 protected:
  // Seen is shared by all the tests here, so it is emptied before the watcher starts adding to it.
  void SetUp() override {
    AssetDirectoryTest::SetUp();
    Seen.clear();
    TestRetraceWatcher = Watch;
  }
};

// A palette file as SavePalette lays it out: red, green, blue, 0 for each entry, less the last 0.
void WritePaletteFile(const std::string& name, const std::function<uint8_t(int entry, int component)>& colour) {
  // 256 entries of 4 bytes less the last filler byte make 1023. The last byte written is blue of
  // entry 255, at 4 * 255 + 2 = 1022, the final index.
  std::vector<uint8_t> payload(1023, 0);
  for (int c = 0; c < 256; ++c)
    for (int k = 0; k < 3; ++k) payload[size_t(4 * c + k)] = colour(c, k);
  WriteFileBytes(name, ImageFileBytes(1023, payload));
}

// Writes the array directly, so setting up a test waits for no retrace and adds nothing to Seen.
void SetRegisters(const std::function<uint8_t(int entry, int component)>& colour) {
  for (int c = 0; c < 256; ++c)
    for (int k = 0; k < 3; ++k) ColourRegisters[c][k] = colour(c, k);
}

bool RegistersAre(const std::function<uint8_t(int entry, int component)>& colour) {
  for (int c = 0; c < 256; ++c)
    for (int k = 0; k < 3; ++k)
      if (ColourRegisters[c][k] != colour(c, k)) return false;
  return true;
}

// The offset of 17 makes the three components of an entry differ, so swapped components show, and
// the step of 3 makes neighbouring entries differ. Pattern(7, 1) is 21 + 17 = 38. The remainder
// keeps values within 0 to 63.
uint8_t Pattern(int c, int k) { return uint8_t((c * 3 + k * 17) % 64); }
uint8_t Black(int, int) { return 0; }
uint8_t White(int, int) { return 63; }

struct RetraceCase {
  const char* Name;
  std::function<void()> Operation;
  uint32_t Retraces;
};

// Every step waits for a retrace, even when no colour changes.
TEST_F(PaletteTest, EachOperationWaitsItsFixedNumberOfRetraces) {
  WritePaletteFile("same.pal", Black);
  // The blends take 65 retraces because they show steps 0 to 64, the unchanged start included. The
  // fades from black and white show their first change at once and take 64.
  const RetraceCase cases[] = {
      {"LoadPalette", [] { LoadPalette("same"); }, 0},
      {"SavePalette", [] { SavePalette("saved"); }, 0},
      {"FadeFromBlack", [] { FadeFromBlack("same"); }, 64},
      {"FadeFromWhite", [] { FadeFromWhite("same"); }, 64},
      {"CrossFadePalettes", [] { CrossFadePalettes("same", "same"); }, 65},
      {"CrossFadeToPalette", [] { CrossFadeToPalette(""); }, 65},
      {"FadeToColour", [] { FadeToColour(0, 0, 0); }, 65},
  };
  for (const RetraceCase& c : cases) {
    // The expected counts are per operation, so the retrace count has to start afresh for each
    // case.
    TestResetMachine();
    SetRegisters(Black);
    c.Operation();
    EXPECT_EQ(TestRetraces, c.Retraces) << c.Name;
    EXPECT_TRUE(RegistersAre(Black)) << c.Name;
  }
}

TEST_F(PaletteTest, SaveThenLoadGivesEveryRegisterBack) {
  SetRegisters(Pattern);
  SavePalette("mine");
  std::vector<uint8_t> file = ReadFileBytes("mine.pal");
  // A 7-byte header and the 1023-byte payload. Bytes 5 and 6 hold the payload length low byte
  // first: 0x03FF is 1023.
  ASSERT_EQ(file.size(), 1030u);
  EXPECT_EQ(file[0], 0xFD);
  EXPECT_EQ(file[5], 0xFF);
  EXPECT_EQ(file[6], 0x03);
  for (int c = 0; c < 256; ++c) {
    for (int k = 0; k < 3; ++k) ASSERT_EQ(file[size_t(7 + 4 * c + k)], Pattern(c, k)) << c;
    // Entry 255 has no filler byte: 10 + 4 * 255 = 1030 would be one past the end of the file.
    if (c < 255) {
      ASSERT_EQ(file[size_t(10 + 4 * c)], 0) << c;
    }
  }
  // Without this the registers would still hold the pattern, and a load that did nothing would
  // pass.
  SetRegisters(White);
  LoadPalette("mine");
  EXPECT_TRUE(RegistersAre(Pattern));
  EXPECT_TRUE(Seen.empty());
}

TEST_F(PaletteTest, EmptyNamesLoadBlackAndSaveNothing) {
  SetRegisters(Pattern);
  SavePalette("");
  EXPECT_TRUE(RegistersAre(Pattern));
  EXPECT_TRUE(std::filesystem::is_empty("."));
  LoadPalette("");
  EXPECT_TRUE(RegistersAre(Black));
}

TEST_F(PaletteTest, APayloadShorterThanAPaletteLeavesTheRestBlack) {
  // 10, 20, 30 fill entry 0, 99 is the filler byte that must be ignored, and 40, 50 give entry 1
  // its red and green. Blue of entry 1 and everything after it is missing from the payload; the
  // white registers set next show that the load blackens them.
  WriteFileBytes("part.pal", ImageFileBytes(6, {10, 20, 30, 99, 40, 50}));
  SetRegisters(White);
  LoadPalette("part");
  EXPECT_TRUE(RegistersAre([](int c, int k) -> uint8_t {
    if (c == 0) return uint8_t(10 * (k + 1));
    if (c == 1 && k < 2) return uint8_t(40 + 10 * k);
    return 0;
  }));
}

TEST_F(PaletteTest, FileFailuresEndTheProgram) {
  // A full palette payload is 1023 bytes and the store takes 1024, so 1025 is the smallest length
  // that is refused.
  WriteFileBytes("long.pal", ImageFileBytes(1025, CountingBytes(1025)));
  FatalOutcome tooLong = RunExpectingFatal([] { LoadPalette("long"); });
  EXPECT_EQ(tooLong.Status, 1);
  EXPECT_TRUE(Contains(tooLong.Err, "long.pal (payload of 1025 bytes does not fit its store of 1024 bytes): Bad file mode"))
      << tooLong.Err;
  // The start file is loaded before the target file.
  FatalOutcome missing = RunExpectingFatal([] { CrossFadePalettes("first", "second"); });
  EXPECT_TRUE(Contains(missing.Err, "first.pal: File not found")) << missing.Err;
  // The step fades have no empty-name case: "" asks for ".pal".
  FatalOutcome unnamed = RunExpectingFatal([] { FadeFromBlack(""); });
  EXPECT_TRUE(Contains(unnamed.Err, ".pal: File not found")) << unnamed.Err;
}

TEST_F(PaletteTest, FadeFromBlackRaisesOneStepAFrame) {
  WritePaletteFile(".pal", [](int c, int k) -> uint8_t { return c == 5 && k == 1 ? 40 : c == 6 ? 63 : 0; });
  // The registers start white to show that the fade counts up from black and not from what was on
  // the screen.
  SetRegisters(White);
  FadeFromBlack("");
  ASSERT_EQ(Seen.size(), 64u);
  for (uint32_t retrace = 1; retrace <= 64; ++retrace) {
    const Registers& at = Seen[retrace - 1];
    // Each component climbs by one per retrace and stops at its target: green of entry 5 reaches
    // 40 at retrace 40 and holds there for the other 24.
    ASSERT_EQ(at[5 * 3 + 1], std::min<uint32_t>(retrace, 40)) << retrace;
    ASSERT_EQ(at[6 * 3 + 2], std::min<uint32_t>(retrace, 63)) << retrace;
    ASSERT_EQ(at[5 * 3 + 0], 0) << retrace;
    ASSERT_EQ(at[0], 0) << retrace;
  }
}

TEST_F(PaletteTest, FadeFromWhiteToZerosIsBlackAfterTheSixtyThirdStep) {
  WritePaletteFile("zero.pal", Black);
  FadeFromWhite("zero");
  ASSERT_EQ(Seen.size(), 64u);
  // The first retrace already shows step 1, 63 - 1 = 62. Retrace 62 shows 1 and retrace 63 shows
  // 0, so the last step changes nothing.
  EXPECT_EQ(Seen[0][0], 62);
  EXPECT_EQ(Seen[61][767], 1);
  for (uint8_t component : Seen[62]) ASSERT_EQ(component, 0);
  EXPECT_TRUE(RegistersAre(Black));
}

// Step j is shown at retrace j + 1.
TEST_F(PaletteTest, BlendsFollowAStraightLine) {
  WritePaletteFile("white.pal", White);
  const struct {
    const char* From;
    const char* To;
    uint8_t AtSteps[4];  // steps 1, 32, 63, 64
  } cases[] = {
      {"", "white", {0, 31, 62, 63}},
      {"white", "", {62, 31, 0, 0}},
  };
  for (const auto& c : cases) {
    TestResetMachine();
    Seen.clear();
    // Installed again after the reset, so the recording does not depend on what the reset does to
    // the watcher.
    TestRetraceWatcher = Watch;
    CrossFadePalettes(c.From, c.To);
    ASSERT_EQ(Seen.size(), 65u);
    EXPECT_EQ(Seen[0][100], c.From[0] ? 63 : 0) << "step 0 shows the start exactly";
    const int steps[4] = {1, 32, 63, 64};
    for (int s = 0; s < 4; ++s)
      for (uint8_t component : Seen[size_t(steps[s])]) ASSERT_EQ(component, c.AtSteps[s]) << c.From << " step " << steps[s];
  }
}

TEST_F(PaletteTest, CrossFadeToPaletteStartsFromTheRegisters) {
  WritePaletteFile("target.pal", [](int c, int k) -> uint8_t { return uint8_t(63 - Pattern(c, k)); });
  SetRegisters(Pattern);
  CrossFadeToPalette("target");
  ASSERT_EQ(Seen.size(), 65u);
  for (int c = 0; c < 256; ++c)
    for (int k = 0; k < 3; ++k) {
      int s = Pattern(c, k), t = 63 - s;
      ASSERT_EQ(Seen[0][size_t(c * 3 + k)], s);
      // At step 16 the start weighs 48 and the target 16. For green of entry 7, s = 38 and t = 25
      // give (1824 + 400) / 64 = 34.
      ASSERT_EQ(Seen[16][size_t(c * 3 + k)], (s * 48 + t * 16) / 64);
    }
  EXPECT_TRUE(RegistersAre([](int c, int k) -> uint8_t { return uint8_t(63 - Pattern(c, k)); }));
}

TEST_F(PaletteTest, FadeToColourEndsWithThatColourEverywhere) {
  SetRegisters(Pattern);
  FadeToColour(63, 0, 32);
  // The first retrace of the fade still shows the starting colours.
  EXPECT_EQ(Seen[0][3 * 7 + 1], Pattern(7, 1));
  EXPECT_TRUE(RegistersAre([](int, int k) -> uint8_t { return k == 0 ? 63 : k == 1 ? 0 : 32; }));
  FadeToColour(0, 0, 0);
  EXPECT_TRUE(RegistersAre(Black));
}

// Components above 63 keep their low 6 bits, as the registers keep them, in every operation.
TEST_F(PaletteTest, ComponentsAboveSixtyThreeKeepTheirLowSixBits) {
  // The file holds 70, 71 and 72, whose low six bits are 6, 7 and 8.
  WritePaletteFile("high.pal", [](int, int k) -> uint8_t { return uint8_t(64 + 6 + k); });
  const auto low = [](int, int k) -> uint8_t { return uint8_t(6 + k); };
  LoadPalette("high");
  EXPECT_TRUE(RegistersAre(low));
  FadeFromBlack("high");
  EXPECT_TRUE(RegistersAre(low));
  CrossFadePalettes("", "high");
  EXPECT_TRUE(RegistersAre(low));
  // Components must be reduced before blending, not after: half of 70 is 35, well above 8. This
  // loop has to come before FadeToColour, whose own colours exceed 8.
  for (const Registers& at : Seen)
    for (size_t k = 0; k < at.size(); ++k) ASSERT_LE(at[k], 8);
  // 1000 leaves 1000 - 15 * 64 = 40, -1 has all six low bits set and gives 63, and 64 gives 0.
  FadeToColour(1000, -1, 64);
  EXPECT_TRUE(RegistersAre([](int, int k) -> uint8_t { return k == 0 ? 1000 % 64 : k == 1 ? 63 : 0; }));
}

}  // namespace
