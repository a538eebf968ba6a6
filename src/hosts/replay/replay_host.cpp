// The replay host: virtual time that moves only on retrace waits and script delays, keys typed
// at idle points or when their delay is up, frames captured at idle points, changes and the end;
// and the restarts that --restart-at asks for, caught up unseen.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "machine/host.h"
#include "machine/machine.h"
#include "hosts/replay/frames.h"
#include "hosts/replay/replay.h"
#include "hosts/session/arrival.h"
#include "hosts/session/restart.h"

uint32_t ReplayMaxRetraces = ReplayDefaultMaxRetraces;
std::vector<ReplayRestartPoint> ReplayRestarts;

namespace {

uint32_t VirtualRetraces;
size_t RestartsDone;
// The points passed so far at the current retrace (PointRetrace), and the point that catching up
// runs to: its retrace and its number there.
uint32_t PointRetrace;
uint32_t PointsAtRetrace;
uint32_t CatchUpPoint;

[[noreturn]] void ReplayTimedOut() {
  std::fprintf(stderr, "vestrel-replay: virtual time passed --max-retraces %u\n", unsigned(ReplayMaxRetraces));
  FinishReplay(3);
}

void CaptureFrame(const char* trigger) {
  if (FramesWanted() && !CatchingUp() && !FramesCapture(VirtualRetraces, trigger)) FinishReplay(1);
}

bool PointReached(uint32_t retrace, uint32_t point) {
  return VirtualRetraces > retrace || (VirtualRetraces == retrace && PointsAtRetrace >= point);
}

// Where the program may be started again: at each retrace's start, once its keys are typed,
// and at each idle point, before its frame; they are numbered from 0 at each retrace. The first
// such point at or past a restart's restarts the program with the keys typed so far and the
// script's rest; its run catches up unseen to the same point and carries on from there, so that
// its frames are those of a run without the restart.
void RestartPoint() {
  if (VirtualRetraces != PointRetrace) {
    PointRetrace = VirtualRetraces;
    PointsAtRetrace = 0;
  }
  if (CatchingUp()) {
    if (PointReached(CatchUpTarget(), CatchUpPoint)) CatchUpEnd();
  } else if (RestartsDone < ReplayRestarts.size() &&
             PointReached(ReplayRestarts[RestartsDone].Retrace, ReplayRestarts[RestartsDone].Point)) {
    ++RestartsDone;
    std::vector<ScriptKey> keys = TapeUntil(VirtualRetraces);
    std::vector<ScriptKey> rest = PlaybackRest();
    keys.insert(keys.end(), rest.begin(), rest.end());
    RestartAsk(keys, VirtualRetraces);
    CatchUpPoint = PointsAtRetrace;
    RestartIfAsked();
  }
  ++PointsAtRetrace;
}

}  // namespace

void ReplayBegin() {
  VirtualRetraces = 0;
  PointRetrace = 0;
  PointsAtRetrace = 0;
  RestartBegin();
}

[[noreturn]] void FinishReplay(int status) {
  std::string error;
  if (!FramesClose(&error)) {
    std::fprintf(stderr, "vestrel-replay: %s\n", error.c_str());
    if (status == 0) status = 1;
  }
  std::fflush(stdout);
  std::exit(status);
}

uint32_t HostRetraceCount() { return VirtualRetraces; }

void HostAwaitRetrace(uint32_t retrace) {
  while (VirtualRetraces < retrace) {
    if (VirtualRetraces >= ReplayMaxRetraces) ReplayTimedOut();
    ++VirtualRetraces;
    if (FramesWanted() && !CatchingUp() && FramesPictureChanged()) CaptureFrame("retrace");
    PlaybackTypeDue(VirtualRetraces);
    RestartPoint();
  }
}

// Virtual time never runs ahead of anything: the keys due are in the ring already.
void HostCatchUp() {}

void HostIdle() {
  RestartPoint();
  CaptureFrame("idle");
  if (PlaybackOver()) FinishReplay(0);
  // A key without @ is typed at once; a timed one may be due later: nothing changes while the
  // program waits, so time jumps straight to the key's moment.
  uint64_t due = PlaybackNextDue(VirtualRetraces);
  if (due > VirtualRetraces) {
    if (due > ReplayMaxRetraces) ReplayTimedOut();
    VirtualRetraces = uint32_t(due);
  }
  PlaybackTypeNext(VirtualRetraces);
  PlaybackTypeDue(VirtualRetraces);
}

[[noreturn]] void HostExit(int status) {
  CaptureFrame("end");
  FinishReplay(status);
}

bool HostHasConsole() { return false; }

// Nothing closes a replay from outside but a signal, which ends the process outright.
void HostSetCloseStatus(int) {}
