// The real-time hosts' pace on the session's clock, and catching up after a restart.
#include "hosts/session/pace.h"

#include <algorithm>

#include "hosts/session/arrival.h"
#include "hosts/session/clock.h"
#include "hosts/session/picture.h"
#include "hosts/session/restart.h"

bool PaceMayRunAhead = false;

namespace {

// The idle wait wakes at least this often even when no event comes.
constexpr int IdleWaitMillis = 250;
// Catching up goes past its retrace while keys remain, but no further than this (a script
// whose key without @ waits for an idle point that never comes, as in the animation test).
constexpr uint32_t CatchUpBeyondRetraces = 100000;

// Whether the program waits for a key (PaceIdle in real time).
bool Idling;

// Handles events until real time reaches retrace `retrace`, sleeping between them.
void SleepUntilRetrace(uint32_t retrace) {
  for (;;) {
    HostWaitEvents(ClockMillisUntil(retrace));
    RestartIfAsked();
    if (ClockNanosUntil(retrace) == 0) return;
  }
}

// Whether the wait for `retrace` may end at once with the program's clock ahead of real time:
// nothing it drew is waiting to show, and the clock stays within PaceRunAheadRetraces of real
// time (so that a host's notice or an exposure still shows soon after).
bool MayRunAhead(uint32_t retrace) {
  return PaceMayRunAhead && !PictureChangedSinceUpdate() && retrace <= ClockRetraces() + PaceRunAheadRetraces;
}

// Caught up: real time goes on from the retrace caught up to (or from where the keys took the
// program's clock, if later), as if the session had never stopped.
void GoLive() {
  ClockStartAt(std::max(CatchUpTarget(), ProgramRetraces()));
  CatchUpEnd();
}

// The idle point in real time: the picture shows, then a script's key comes at its retrace, or
// the host sleeps until a key arrives, which enters at the start of the next retrace.
void PaceIdleLive() {
  HostPresent();
  if (!PlaybackOver()) {
    // A key without @ comes at the start of the next retrace, as a key typed at the keyboard
    // while the program waits; so its recording, a key timed at that retrace, replays the same.
    uint64_t next = PlaybackNextDue(ProgramRetraces() + 1);
    uint32_t due = next > UINT32_MAX ? UINT32_MAX : uint32_t(next);
    SleepUntilRetrace(due);
    BeginRetrace(due);
    return;
  }
  if (!KeysArrived()) {
    HostWaitEvents(IdleWaitMillis);
    RestartIfAsked();
  }
  if (KeysArrived()) {
    // A key enters the ring at the start of the retrace after it arrives, as while busy.
    uint32_t next = NextKeyRetrace();
    SleepUntilRetrace(next);
    BeginRetrace(next);
  }
  // An exposure or a resize among the events draws the window again.
  HostPresent();
}

}  // namespace

uint32_t PaceNow() { return Idling ? std::max(ProgramRetraces(), ClockRetraces()) : ProgramRetraces(); }

void PaceRewind() {
  uint32_t now = PaceNow();
  uint32_t target = now > RewindRetraces ? now - RewindRetraces : 0;
  RestartAsk(TapeUntil(target), target);
}

void PaceBegin() {
  Idling = false;
  ProgramClockReset();
  RestartBegin();
  if (!CatchingUp()) ClockStartAt(0);
}

void PaceAwaitRetrace(uint32_t retrace) {
  if (retrace <= ProgramRetraces()) return;
  if (CatchingUp()) {
    // In virtual time: the keys due by then enter, nothing shows.
    if (retrace <= CatchUpTarget() || (!PlaybackOver() && retrace - CatchUpTarget() <= CatchUpBeyondRetraces)) {
      BeginRetrace(retrace);
      return;
    }
    GoLive();
  }
  // A stall: the retrace began long ago in real time. Real time starts again from the
  // program's clock, so the waits that follow come in time and show their pictures.
  if (ClockRetraces() >= retrace + PaceStallRetraces) ClockStartAt(ProgramRetraces());
  // Nothing shows at this retrace: the program goes on without a sleep. The keys that arrive
  // meanwhile enter once it catches up, before it looks at the ring or anything shows.
  if (MayRunAhead(retrace)) {
    BeginRetrace(retrace);
    return;
  }
  PaceCatchUp();
  // What the program drew before this wait shows now, unless the wait already comes late:
  // then the picture is dropped (a later one shows it) so that the clock catches up.
  if (RetraceWaitInTime(retrace)) HostPresent();
  SleepUntilRetrace(retrace);
  BeginRetrace(retrace);
}

void PaceCatchUp() {
  if (CatchingUp()) return;
  uint32_t at = ProgramRetraces();
  if (ClockNanosUntil(at) == 0) return;
  // The sleep wakes for every event; an exposure or a host's notice among them shows at once
  // when the picture is still the one shown (a new one waits for its own retrace).
  for (;;) {
    HostWaitEvents(ClockMillisUntil(at));
    RestartIfAsked();
    if (ClockNanosUntil(at) == 0) break;
    if (!PictureChangedSinceUpdate()) HostPresent();
  }
  // The keys that arrived while the program ran ahead enter at its clock: it has not looked at
  // the ring since, so they are there as if each had entered at the retrace after it came.
  BeginRetrace(at);
}

void PaceIdle() {
  if (CatchingUp()) {
    if (!PlaybackOver()) {
      // As the replay does: a key without @ is typed at the idle point itself; a timed one may
      // be due later, and nothing changes while the program waits, so time jumps there.
      uint64_t due = PlaybackNextDue(ProgramRetraces());
      uint32_t at = uint32_t(std::max<uint64_t>(due, ProgramRetraces()));
      PlaybackTypeNext(at);
      BeginRetrace(at);
      return;
    }
    GoLive();
  }
  PaceCatchUp();
  Idling = true;
  PaceIdleLive();
  Idling = false;
}
