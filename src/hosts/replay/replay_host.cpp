// The replay host: virtual time that moves only on retrace waits and script delays, keys typed
// at idle points or when their delay is up, frames captured at idle points, changes and the end.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "machine/host.h"
#include "machine/machine.h"
#include "hosts/replay/frames.h"
#include "hosts/replay/replay.h"
#include "hosts/session/arrival.h"

uint32_t ReplayMaxRetraces = ReplayDefaultMaxRetraces;

namespace {

uint32_t VirtualRetraces;

[[noreturn]] void ReplayTimedOut() {
  std::fprintf(stderr, "vestrel-replay: virtual time passed --max-retraces %u\n", unsigned(ReplayMaxRetraces));
  FinishReplay(3);
}

void CaptureFrame(const char* trigger) {
  if (FramesWanted() && !FramesCapture(VirtualRetraces, trigger)) FinishReplay(1);
}

}  // namespace

void ReplayTypeStartKeys() { PlaybackTypeDue(0); }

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
    if (FramesWanted() && FramesPictureChanged()) CaptureFrame("retrace");
    PlaybackTypeDue(VirtualRetraces);
  }
}

void HostIdle() {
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
