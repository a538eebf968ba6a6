// The colour-register fades: pass counts, the retrace waits only for s > 2, and the registers
// as they stand at each retrace.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "machine/machine.h"
#include "test_host.h"
#include "video/fades.h"

namespace {

using Entry = std::array<uint8_t, 3>;

// The registers of entries 1, 15 and 200 at every retrace start of a fade.
std::vector<std::array<Entry, 3>> Seen;

void Watch(uint32_t) {
  std::array<Entry, 3> entries;
  int k = 0;
  for (int e : {1, 15, 200}) entries[k++] = {ColourRegisters[e][0], ColourRegisters[e][1], ColourRegisters[e][2]};
  Seen.push_back(entries);
}

void SetEntry(uint8_t e, uint8_t red, uint8_t green, uint8_t blue) {
  OutPort(PortDacWriteIndex, e);
  for (uint8_t v : {red, green, blue}) OutPort(PortDacData, v);
}

Entry ReadEntry(uint8_t e) {
  OutPort(PortDacReadIndex, e);
  Entry entry;
  for (uint8_t& v : entry) v = InPort(PortDacData);
  return entry;
}

class FadesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestResetMachine();
    Seen.clear();
    TestRetraceWatcher = Watch;
  }
};

TEST_F(FadesTest, FadeToBlackFromTheDefaultPaletteOnePassPerRetrace) {
  FadeToBlack(100);
  ASSERT_EQ(TestRetraces, 101u);
  ASSERT_EQ(Seen.size(), 101u);
  // Seen[k] is the state after pass k + 1: the first pass changes the colours before any wait.
  EXPECT_EQ(Seen[0][1], (Entry{62, 62, 62}));
  EXPECT_EQ(Seen[61][1], (Entry{1, 1, 1}));
  EXPECT_EQ(Seen[62][1], (Entry{0, 0, 0}));
  EXPECT_EQ(Seen[40][0], (Entry{0, 0, 1}));
  EXPECT_EQ(Seen[41][0], (Entry{0, 0, 0}));
  for (int e = 0; e < 256; ++e) ASSERT_EQ(ReadEntry(uint8_t(e)), (Entry{0, 0, 0})) << e;
}

TEST_F(FadesTest, FadeToWhiteReachesWhiteAfterThe63rdPass) {
  SetEntry(200, 0, 63, 30);
  FadeToWhite(100);
  ASSERT_EQ(Seen.size(), 101u);
  EXPECT_EQ(Seen[0][2], (Entry{1, 63, 31}));
  EXPECT_EQ(Seen[61][2], (Entry{62, 63, 63}));
  EXPECT_EQ(Seen[62][2], (Entry{63, 63, 63}));
  EXPECT_EQ(Seen[0][1], (Entry{63, 63, 63}));  // components at 63 stay 63
  EXPECT_EQ(Seen[20][0], (Entry{21, 21, 63}));  // entry 1 starts at (0, 0, 42)
  for (int e = 0; e < 256; ++e) ASSERT_EQ(ReadEntry(uint8_t(e)), (Entry{63, 63, 63})) << e;
}

TEST_F(FadesTest, PassesAndWaitsFollowTheLowByteAsASignedNumber) {
  struct Case {
    int16_t S;
    int Passes;
    uint32_t Waits;
  };
  const Case cases[] = {
      {0, 1, 0}, {1, 2, 0}, {2, 3, 0}, {3, 4, 4}, {10, 11, 11}, {256 + 2, 3, 0}, {-1, 0, 0}, {128, 0, 0},
  };
  for (const Case& k : cases) {
    for (bool white : {false, true}) {
      TestResetMachine();
      Seen.clear();
      TestRetraceWatcher = Watch;
      SetEntry(200, 40, 1, 62);
      (white ? FadeToWhite : FadeToBlack)(k.S);
      Entry expected = white ? Entry{uint8_t(40 + k.Passes), uint8_t(1 + k.Passes), uint8_t(std::min(63, 62 + k.Passes))}
                             : Entry{uint8_t(40 - k.Passes), uint8_t(std::max(0, 1 - k.Passes)), uint8_t(62 - k.Passes)};
      EXPECT_EQ(ReadEntry(200), expected) << "s " << k.S << " white " << white;
      EXPECT_EQ(TestRetraces, k.Waits) << "s " << k.S << " white " << white;
      // With waits, each retrace sees exactly one more pass done.
      for (size_t pass = 0; pass < Seen.size(); ++pass)
        EXPECT_EQ(int(Seen[pass][2][0]), white ? 41 + int(pass) : 39 - int(pass)) << "s " << k.S << " pass " << pass + 1;
    }
  }
}

}  // namespace
