// The hosts' shared layer on a time source the test sets: the retrace clock's arithmetic, the
// program's clock that never slips, the keys' way into the ring (arrival at the next retrace, a
// played-back script at its retraces), and the real-time hosts' pace with its restarts (the
// present unless late, the sleep to the retrace, the idle wait, a stall as a pause, catching
// up unseen and going over to real time).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hosts/session/arrival.h"
#include "hosts/session/clock.h"
#include "hosts/session/pace.h"
#include "hosts/session/picture.h"
#include "hosts/session/restart.h"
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

constexpr int64_t RetraceNanos = 1000000000 / 70;  // rounded down: 14285714

// What the fake host saw: presents, and each wait for events (its millis). With
// PresentConverts a present takes the picture as the real hosts do (UpdatePicture), and notes
// the real retrace it came at; without it the picture counts as new at every wait.
int Presents;
bool PresentConverts;
std::vector<uint32_t> PresentsAt;
std::vector<int> Waits;
// An event the fake host gets once the clock reaches its time: a key, or a restart asked for.
struct FakeEvent {
  int64_t At;
  uint16_t Key;  // 0: a restart to RestartRetrace with RestartKeys
};
std::vector<FakeEvent> Events;
std::vector<ScriptKey> RestartKeys;
uint32_t RestartRetrace;

}  // namespace

void HostPresent() {
  ++Presents;
  if (!PresentConverts) return;
  UpdatePicture();
  PresentsAt.push_back(ClockRetraces());
}

// Sleeps until the next event or `millis` later, whichever comes first; the event happens.
void HostWaitEvents(int millis) {
  Waits.push_back(millis);
  int64_t until = FakeNanos + int64_t(millis) * 1000000;
  if (!Events.empty() && Events.front().At <= until) {
    FakeEvent event = Events.front();
    Events.erase(Events.begin());
    if (event.At > FakeNanos) FakeNanos = event.At;
    if (event.Key) KeyArrives(event.Key);
    else RestartAsk(RestartKeys, RestartRetrace);
    return;
  }
  FakeNanos = until;
}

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

// The fake host starts afresh: the clock at an origin of its own, the program's run begun.
void StartPace() {
  FakeNanos = 7000000000;
  Presents = 0;
  PresentConverts = false;
  PaceMayRunAhead = false;
  PresentsAt.clear();
  ForgetPicture();
  Waits.clear();
  Events.clear();
  PlaybackKeys.clear();
  PaceBegin();
}

TEST(SessionPace, AWaitInTimeShowsThePictureSleepsToTheRetraceAndLetsTheKeysInAtItsStart) {
  StartPace();
  Events.push_back(FakeEvent{FakeNanos + 5000000, 0x011B});  // Esc, 5 ms into the first retrace
  PaceAwaitRetrace(1);
  EXPECT_EQ(Presents, 1);
  EXPECT_EQ(ProgramRetraces(), 1u);
  EXPECT_EQ(ClockRetraces(), 1u) << "the wait ends once retrace 1 has begun, not before";
  EXPECT_EQ(RingKeys(), std::vector<uint16_t>{0x011B}) << "the key enters at the start of the retrace";
  ASSERT_FALSE(SessionTape.empty());
  EXPECT_EQ(SessionTape.back().Retrace, 1u);
  // Ten retraces' waits sleep once a retrace, and each shows its picture.
  Presents = 0;
  for (uint32_t r = 2; r <= 11; ++r) PaceAwaitRetrace(r);
  EXPECT_EQ(Presents, 10);
  EXPECT_EQ(ClockRetraces(), 11u);
}

TEST(SessionPace, LateWaitsDropTheirPicturesUntilTheClockHasCaughtUpAndAStallIsAPause) {
  StartPace();
  PaceAwaitRetrace(1);
  // A slow present: the host comes back three retraces later. The waits for 2, 3 and 4 have
  // begun already: they neither show nor sleep, and the program loses no retrace.
  FakeNanos += 3 * RetraceNanos + 1000;
  Presents = 0;
  Waits.clear();
  for (uint32_t r = 2; r <= 4; ++r) PaceAwaitRetrace(r);
  EXPECT_EQ(Presents, 0);
  EXPECT_EQ(ProgramRetraces(), 4u);
  for (int millis : Waits) EXPECT_EQ(millis, 0) << "a late wait only handles the events waiting";
  PaceAwaitRetrace(5);
  EXPECT_EQ(Presents, 1) << "caught up, the next wait shows its picture";
  // A stall (the process stopped for a second): a pause, as a DOS machine would see it. The
  // next wait shows its picture a whole retrace later instead of running through the
  // retraces missed, so a fade's remaining steps are all seen.
  FakeNanos += 70 * RetraceNanos;
  Presents = 0;
  int64_t before = FakeNanos;
  PaceAwaitRetrace(6);
  EXPECT_EQ(Presents, 1);
  EXPECT_EQ(ProgramRetraces(), 6u);
  EXPECT_GE(FakeNanos - before, RetraceNanos) << "the retrace after a stall lasts a whole retrace";
  EXPECT_EQ(ClockRetraces(), 6u) << "real time starts again from the program's clock";
  for (uint32_t r = 7; r <= 20; ++r) PaceAwaitRetrace(r);
  EXPECT_EQ(Presents, 15);
  // Lateness of a few retraces is no stall: it is caught up as before.
  FakeNanos += (PaceStallRetraces - 2) * RetraceNanos;
  Presents = 0;
  PaceAwaitRetrace(21);
  EXPECT_EQ(Presents, 0);
}

TEST(SessionPace, TheIdleWaitSleepsUntilAKeyWhichEntersAtTheNextRetrace) {
  StartPace();
  PaceAwaitRetrace(1);
  Waits.clear();
  Events.push_back(FakeEvent{FakeNanos + 600000000, 0x1C0D});  // Enter, 0.6 s later
  int idles = 0;
  while (RingKeys().empty() && idles < 10) {
    PaceIdle();
    ++idles;
  }
  EXPECT_EQ(idles, 3) << "woken every 250 ms without a key, at once by one";
  EXPECT_EQ(Waits[0], 250);
  // Real time was at retrace 43 (0.6 s plus a retrace): the key entered at 44.
  EXPECT_EQ(ProgramRetraces(), 44u);
  ASSERT_FALSE(SessionTape.empty());
  EXPECT_EQ(SessionTape.back().Retrace, 44u);
}

TEST(SessionPace, WaitsAfterWhichNothingShowsRunAheadAndCatchUpBeforeTheRingOrAPicture) {
  StartPace();
  PresentConverts = true;
  PaceMayRunAhead = true;
  // A frame drawn, then fifteen retraces' waits, one at a time, as the animation test does.
  ScreenMemory[0] = 1;
  PaceAwaitRetrace(1);
  EXPECT_EQ(PresentsAt, std::vector<uint32_t>{0});
  EXPECT_EQ(ClockRetraces(), 1u);
  Waits.clear();
  for (uint32_t r = 2; r <= 15; ++r) PaceAwaitRetrace(r);
  EXPECT_TRUE(Waits.empty()) << "nothing new shows: no sleep, and so no wake";
  EXPECT_EQ(ProgramRetraces(), 15u);
  EXPECT_EQ(ClockRetraces(), 1u);
  // A key typed at real retrace 4; the program then polls the ring (the host's HostCatchUp):
  // it sees the key, as it would have had it slept through each retrace.
  Events.push_back(FakeEvent{FakeNanos + 3 * RetraceNanos, 0x1C0D});
  PaceCatchUp();
  EXPECT_EQ(ClockRetraces(), 15u) << "the catch-up sleeps until real time reaches the program's clock";
  EXPECT_EQ(RingKeys(), std::vector<uint16_t>{0x1C0D});
  ASSERT_FALSE(SessionTape.empty());
  EXPECT_EQ(SessionTape.back().Retrace, 15u) << "taped at the retrace it entered, so it replays the same";
  PaceCatchUp();
  EXPECT_EQ(ClockRetraces(), 15u) << "caught up already: no sleep";
  // Nothing drawn for a long while: the clock stays within PaceRunAheadRetraces of real time.
  for (uint32_t r = 16; r <= 200; ++r) {
    PaceAwaitRetrace(r);
    ASSERT_LE(ProgramRetraces(), ClockRetraces() + PaceRunAheadRetraces) << r;
  }
  // A new picture while ahead shows once real time has reached the program's clock, not before.
  ASSERT_LT(ClockRetraces(), 200u);
  PresentsAt.clear();
  ScreenMemory[0] = 2;
  PaceAwaitRetrace(201);
  EXPECT_EQ(PresentsAt, std::vector<uint32_t>{200});
  EXPECT_EQ(ClockRetraces(), 201u);
  // The key wait catches up before its picture too.
  for (uint32_t r = 202; r <= 210; ++r) PaceAwaitRetrace(r);
  ScreenMemory[0] = 3;
  PresentsAt.clear();
  Events.push_back(FakeEvent{FakeNanos + 20 * RetraceNanos, 0x011B});
  PaceIdle();
  ASSERT_FALSE(PresentsAt.empty());
  EXPECT_EQ(PresentsAt.front(), 210u);
  ScreenMemory[0] = 0;
}

TEST(SessionPace, ARestartCatchesUpUnseenAndCarriesOnInRealTimeFromTheRetraceCaughtUpTo) {
  StartPace();
  // The player types x at retrace 3 and asks, during retrace 100, for the session again at 50.
  Events.push_back(FakeEvent{FakeNanos + 5 * RetraceNanos / 2, 0x2D78});
  for (uint32_t r = 1; r <= 60; ++r) PaceAwaitRetrace(r);
  RestartKeys = TapeUntil(50);
  RestartRetrace = 50;
  ASSERT_EQ(RestartKeys.size(), 1u);
  EXPECT_TRUE(RestartKeys[0].Timed);
  EXPECT_EQ(RestartKeys[0].Delay, 3u);
  Events.push_back(FakeEvent{FakeNanos + 1000, 0});
  EXPECT_THROW(PaceAwaitRetrace(61), SessionRestart);
  // The host's main starts the program again.
  MachineResetKeyboard();
  Presents = 0;
  Waits.clear();
  int64_t before = FakeNanos;
  PaceBegin();
  EXPECT_TRUE(CatchingUp());
  for (uint32_t r = 1; r <= 50; ++r) PaceAwaitRetrace(r);
  EXPECT_EQ(FakeNanos, before) << "catching up takes no real time";
  EXPECT_EQ(Presents, 0) << "and shows nothing";
  EXPECT_TRUE(Waits.empty());
  EXPECT_EQ(RingKeys(), std::vector<uint16_t>{0x2D78}) << "the key came again";
  ASSERT_EQ(SessionTape.size(), 1u);
  EXPECT_EQ(SessionTape[0].Retrace, 3u);
  // Past retrace 50 the program runs in real time again, from retrace 50.
  PaceAwaitRetrace(51);
  EXPECT_FALSE(CatchingUp());
  EXPECT_EQ(Presents, 1);
  EXPECT_EQ(ClockRetraces(), 51u);
  EXPECT_GE(FakeNanos - before, RetraceNanos) << "a whole retrace after the restart";
  EXPECT_LT(FakeNanos - before, 2 * RetraceNanos);
}

TEST(SessionPace, CatchingUpTypesAKeyWithoutAtAtTheIdlePointItselfAsTheReplayDoes) {
  StartPace();
  std::string error;
  const std::string script = "a @10 b";
  std::vector<ScriptKey> keys;
  ASSERT_TRUE(ParseScript(script.data(), script.size(), nullptr, &keys, &error)) << error;
  RestartKeys = keys;
  RestartRetrace = 0;
  Events.push_back(FakeEvent{FakeNanos, 0});
  EXPECT_THROW(PaceAwaitRetrace(1), SessionRestart);
  MachineResetKeyboard();
  PaceBegin();
  PaceAwaitRetrace(5);
  PaceIdle();  // a typed at 5, where the program waits
  EXPECT_EQ(RingKeys(), std::vector<uint16_t>{0x1E61});
  PaceIdle();  // b due at 15: time jumps there
  EXPECT_EQ(ProgramRetraces(), 15u);
  EXPECT_EQ(RingKeys(), std::vector<uint16_t>{0x3062});
  ASSERT_EQ(SessionTape.size(), 2u);
  EXPECT_TRUE(SessionTape[0].AtIdle);
  EXPECT_FALSE(SessionTape[1].AtIdle);
  EXPECT_TRUE(CatchingUp());
  int64_t before = FakeNanos;
  PaceIdle();  // the keys are used up: real time from 15, and the idle wait
  EXPECT_FALSE(CatchingUp());
  EXPECT_EQ(ClockRetraces(), 15u + uint32_t((FakeNanos - before) / RetraceNanos));
}

}  // namespace
