// The stand-in machine: colour-register ports, the retrace latch and the keyboard ring.
#include <gtest/gtest.h>

#include "machine/machine.h"
#include "test_host.h"
#include "video/display.h"
#include "video/surface.h"

namespace {

// Each test resets the machine, drives it through port, retrace or keyboard calls, and checks what
// those calls return or leave in shared globals such as ColourRegisters and TestRetraces. That
// state outlives a test, so the reset in SetUp keeps one test's keys and colours out of the next.
class MachineTest : public ::testing::Test {
 protected:
  void SetUp() override { TestResetMachine(); }
};

TEST_F(MachineTest, DacWritesKeepSixBitsAndIndexMovesOn) {
  OutPort(PortDacWriteIndex, 254);
  // Three bytes fill one register, so these nine fill 254, 255 and 0. Only the low six bits stay:
  // 0x40 becomes 0 and 0xFF becomes 0x3F.
  for (uint8_t v : {0xFFu, 0x40u, 0x3Fu, 1u, 2u, 3u, 7u, 8u, 9u}) OutPort(PortDacData, v);
  EXPECT_EQ(ColourRegisters[254][0], 0x3F);
  EXPECT_EQ(ColourRegisters[254][1], 0x00);
  EXPECT_EQ(ColourRegisters[254][2], 0x3F);
  EXPECT_EQ(ColourRegisters[255][0], 1);
  EXPECT_EQ(ColourRegisters[0][0], 7);  // the index wraps from 255 to 0
  OutPort(PortDacReadIndex, 255);
  EXPECT_EQ(InPort(PortDacData), 1);
  EXPECT_EQ(InPort(PortDacData), 2);
  EXPECT_EQ(InPort(PortDacData), 3);
  // The fourth read has moved past register 255 to the first component of register 0.
  EXPECT_EQ(InPort(PortDacData), 7);
}

TEST_F(MachineTest, TheReportNoteIsKeptCutAndReset) {
  MachineReset();
  EXPECT_STREQ(MachineReportNote(), "");
  MachineNoteReport("1.agm: File not found\nnote");
  EXPECT_STREQ(MachineReportNote(), "1.agm: File not found\nnote");
  // The temporary string is gone after this statement, so the next check needs the machine to hold
  // its own copy, cut to 255 characters.
  MachineNoteReport(std::string(300, 'x').c_str());
  EXPECT_EQ(std::string(MachineReportNote()), std::string(255, 'x'));
  MachineReset();
  EXPECT_STREQ(MachineReportNote(), "");
}

TEST_F(MachineTest, ModeSwitchLoadsDefaultPalette) {
  // Nothing here sets a mode or a colour: the values come from the reset in SetUp.
  EXPECT_EQ(ColourRegisters[1][2], 42);
  EXPECT_EQ(ColourRegisters[15][0], 63);
  EXPECT_EQ(ColourRegisters[31][1], 63);
  EXPECT_EQ(ColourRegisters[255][0], 0);
}

TEST_F(MachineTest, EachRetraceWaitEndsAtTheNextRetraceStart) {
  WaitVerticalRetrace();
  EXPECT_EQ(TestRetraces, 1u);
  WaitVerticalRetrace();
  EXPECT_EQ(TestRetraces, 2u);
  // A retrace that began while the program was busy still leaves the wait for the next start.
  TestRetraces = 10;
  WaitVerticalRetrace();
  EXPECT_EQ(TestRetraces, 11u);
}

TEST_F(MachineTest, KeyboardRingHoldsFifteenKeysAndDropsTheRest) {
  for (int k = 0; k < 15; ++k) EXPECT_TRUE(MachineTypeKey(AsciiKey(char('a' + k))));
  // A sixteenth key is refused and must not displace the fifteen waiting, which the polls below
  // read back in order.
  EXPECT_FALSE(MachineTypeKey(AsciiKey('z')));
  EXPECT_EQ(MachineKeysWaiting(), 15);
  for (int k = 0; k < 15; ++k) EXPECT_EQ(PollKey(), std::string(1, char('a' + k)));
  EXPECT_EQ(PollKey(), "");
  // Wrapping round the ring keeps the order.
  for (int round = 0; round < 3; ++round)
    for (int k = 0; k < 10; ++k) {
      MachineTypeKey(AsciiKey(char('0' + k)));
      EXPECT_EQ(PollKey(), std::string(1, char('0' + k)));
    }
}

TEST_F(MachineTest, ExtendedKeysPollAsNulAndScanCode) {
  MachineTypeKey(ExtendedKey(72));
  // The low byte 0xE0 also polls as NUL and the scan code, here 80 or 0x50.
  MachineTypeKey(uint16_t((80 << 8) | 0xE0));  // a separate cursor key
  MachineTypeKey(AsciiKey(13, 28));
  // The explicit length is needed because the text starts with NUL.
  EXPECT_EQ(PollKey(), std::string("\0\x48", 2));
  EXPECT_EQ(PollKey(), std::string("\0\x50", 2));
  EXPECT_EQ(PollKey(), "\r");
}

TEST_F(MachineTest, FlushEmptiesTheRingAndLaterKeysArrive) {
  MachineTypeKey(AsciiKey('a'));
  MachineTypeKey(AsciiKey('b'));
  FlushKeyboard();
  EXPECT_EQ(PollKey(), "");
  MachineTypeKey(AsciiKey('c'));
  EXPECT_EQ(PollKey(), "c");
}

TEST_F(MachineTest, NonsenseRingOffsetsReadAsEmpty) {
  MachineTypeKey(AsciiKey('a'));
  // This puts the head outside the ring while a key waits. The poll gives nothing, and the next
  // key typed is read as "b", so the "a" is lost.
  WriteWord(BiosDataBlock(), KeyboardHeadOffset, 0x00FF);
  EXPECT_EQ(PollKey(), "");
  EXPECT_TRUE(MachineTypeKey(AsciiKey('b')));
  EXPECT_EQ(PollKey(), "b");
}

}  // namespace
