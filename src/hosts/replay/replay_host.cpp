// The replay host: virtual time that moves only on retrace waits and script delays, keys typed
// at idle points or when their delay is up, frames captured at idle points, changes and the end.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "machine/host.h"
#include "machine/machine.h"
#include "hosts/replay/frames.h"
#include "hosts/replay/replay.h"

std::vector<ScriptKey> ReplayKeys;
uint32_t ReplayMaxRetraces = ReplayDefaultMaxRetraces;

namespace {

uint32_t VirtualRetraces;
size_t NextKey;
// When the last key was typed: an @N key comes N retraces after it (the first after retrace 0).
uint64_t LastKeyTypedAt;

[[noreturn]] void ReplayTimedOut() {
  std::fprintf(stderr, "vestrel-replay: virtual time passed --max-retraces %u\n", unsigned(ReplayMaxRetraces));
  FinishReplay(3);
}

void CaptureFrame(const char* trigger) {
  if (FramesWanted() && !FramesCapture(VirtualRetraces, trigger)) FinishReplay(1);
}

// A key typed into a full buffer is dropped, as the BIOS does; the script goes on.
void TypeNextKey() {
  MachineTypeKey(ReplayKeys[NextKey].KeyWord);
  LastKeyTypedAt = VirtualRetraces;
  ++NextKey;
}

// Types every @N key whose moment has come, in order; an idle-point key stops the run of them.
void TypeDueKeys() {
  while (NextKey < ReplayKeys.size() && ReplayKeys[NextKey].Timed &&
         LastKeyTypedAt + ReplayKeys[NextKey].Delay <= VirtualRetraces) {
    TypeNextKey();
  }
}

}  // namespace

void ReplayTypeStartKeys() { TypeDueKeys(); }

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
    TypeDueKeys();
  }
}

void HostIdle() {
  CaptureFrame("idle");
  if (NextKey == ReplayKeys.size()) FinishReplay(0);
  const ScriptKey& key = ReplayKeys[NextKey];
  if (key.Timed && LastKeyTypedAt + key.Delay > VirtualRetraces) {
    // Nothing changes while the program waits, so time jumps straight to the key's moment.
    uint64_t due = LastKeyTypedAt + key.Delay;
    if (due > ReplayMaxRetraces) ReplayTimedOut();
    VirtualRetraces = uint32_t(due);
  }
  TypeNextKey();
  TypeDueKeys();
}

[[noreturn]] void HostExit(int status) {
  CaptureFrame("end");
  FinishReplay(status);
}

bool HostHasConsole() { return false; }

// Nothing closes a replay from outside but a signal, which ends the process outright.
void HostSetCloseStatus(int) {}
