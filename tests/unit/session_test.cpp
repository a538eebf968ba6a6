// The hosts' shared layer on a time source the test sets: the retrace clock's arithmetic, the
// program's clock that never slips, and the keys' way into the ring (arrival at the next
// retrace, a played-back script at its retraces).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/session/arrival.h"
#include "hosts/session/clock.h"
#include "machine/machine.h"

namespace {

int64_t FakeNanos;

std::vector<uint16_t> RingKeys() {
  std::vector<uint16_t> words;
  uint16_t word;
  while (MachineTakeKey(&word)) words.push_back(word);
  return words;
}

}  // namespace

int64_t HostClockNanos() { return FakeNanos; }

namespace {

TEST(SessionClock, RetracesBeginAtWholeSeventiethsOfASecondWithoutDrift) {
  FakeNanos = 5000000000;  // the time source's origin is its own
  ClockStart();
  EXPECT_EQ(ClockRetraces(), 0u);
  EXPECT_EQ(ClockNanosUntil(0), 0);
  // Retrace 1 begins 1e9 / 70 = 14285714.29 ns in: a wait rounded up ends once it has begun.
  EXPECT_EQ(ClockNanosUntil(1), 14285715);
  EXPECT_EQ(ClockMillisUntil(1), 15);
  FakeNanos += 14285714;
  EXPECT_EQ(ClockRetraces(), 0u);
  EXPECT_EQ(ClockNanosUntil(1), 1);
  EXPECT_EQ(ClockMillisUntil(1), 1);
  FakeNanos += 1;
  EXPECT_EQ(ClockRetraces(), 1u);
  EXPECT_EQ(ClockNanosUntil(1), 0);
  EXPECT_EQ(ClockMillisUntil(1), 0);
  // An hour is 252000 retraces exactly: the count is taken from the start each time.
  FakeNanos = 5000000000 + 3600 * int64_t(1000000000);
  EXPECT_EQ(ClockRetraces(), 252000u);
  EXPECT_EQ(ClockNanosUntil(252000), 0);
  EXPECT_EQ(ClockNanosUntil(252001), 14285715);
}

TEST(SessionClock, TheProgramsClockMovesByTheRetracesWaitedForAndNeverBack) {
  FakeNanos = 0;
  ClockStart();
  MachineResetKeyboard();
  uint32_t at = ProgramRetraces();
  EXPECT_TRUE(RetraceWaitInTime(at + 1));
  // The host comes back from a slow present when real time is at retrace at + 10.
  FakeNanos = int64_t(at + 10) * 1000000000 / 70 + 1000;
  EXPECT_FALSE(RetraceWaitInTime(at + 1)) << "a late wait drops its picture";
  BeginRetrace(at + 1);
  EXPECT_EQ(ProgramRetraces(), at + 1) << "the program loses no retrace";
  BeginRetrace(at);
  EXPECT_EQ(ProgramRetraces(), at + 1) << "the clock never goes back";
  EXPECT_FALSE(RetraceWaitInTime(at + 10));
  EXPECT_TRUE(RetraceWaitInTime(at + 11));
  // A key that arrives now waits for the next retrace after both clocks.
  EXPECT_EQ(NextKeyRetrace(), at + 11);
  KeyArrives(0x011B);
  EXPECT_TRUE(KeysArrived());
  EXPECT_TRUE(RingKeys().empty());
  BeginRetrace(at + 11);
  EXPECT_FALSE(KeysArrived());
  EXPECT_EQ(RingKeys(), std::vector<uint16_t>{0x011B});
}

TEST(SessionPlayback, ScriptKeysComeAtTheirRetracesAndTheKeyboardWaitsForTheEnd) {
  MachineResetKeyboard();
  std::string error;
  const std::string script = "a @3 b @0 c";
  ASSERT_TRUE(ParseScript(script.data(), script.size(), nullptr, &PlaybackKeys, &error)) << error;
  KeyArrives(0x011B);  // a played-back session is not put out of step by the keyboard
  EXPECT_FALSE(KeysArrived());
  // A key without @ comes where the host puts it: the window at the next retrace.
  EXPECT_EQ(PlaybackNextDue(5), 5u);
  PlaybackTypeNext(5);
  EXPECT_EQ(PlaybackNextDue(99), 8u) << "@3: three retraces after the key before";
  PlaybackTypeDue(7);
  EXPECT_EQ(RingKeys(), std::vector<uint16_t>{0x1E61});
  KeysEnterRing(8);  // b at 8, and c with it (@0)
  EXPECT_EQ(RingKeys(), (std::vector<uint16_t>{0x3062, 0x2E63}));
  EXPECT_TRUE(PlaybackOver());
  KeyArrives(0x011B);
  EXPECT_TRUE(KeysArrived()) << "the keyboard counts again once the script is used up";
  KeysEnterRing(9);
  EXPECT_EQ(RingKeys(), std::vector<uint16_t>{0x011B});
}

}  // namespace
