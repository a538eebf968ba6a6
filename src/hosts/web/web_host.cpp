// The web host's side of the seam: the program's retrace clock on the page's clock, whose
// waits yield to the browser, the idle sleep until a key comes, the keys from the page, and
// the end.
#include <algorithm>

#include "machine/host.h"
#include "machine/machine.h"
#include "hosts/web/web.h"
#include "hosts/web/web_keys.h"

namespace {

// The idle sleep wakes at least this often even when no key comes, so that a page whose
// wake-up was lost never stalls for good; a key wakes it at once.
constexpr double IdleSleepMillis = 250;
// A program running behind its clock still gives the browser a turn every few retraces, so
// keys, painting and the page stay alive.
constexpr uint32_t MostRetracesWithoutYield = 4;

// The program's clock: the retrace the program last saw begin. Each retrace wait moves it by
// exactly the retraces waited for, so a picture that is slow to show never costs the program
// a retrace; it follows the page's clock, falling behind only while the page is slower than
// the retraces, and catches up by dropping the pictures of the waits that come late.
uint32_t ProgramRetraces;

const char* ShownState = PageLoading;
uint32_t ShownRetrace = ~0u;
uint32_t IdlePoints;
uint32_t ShownIdlePoints = ~0u;
// Since the last idle call the program has waited for a retrace or been given a key: the next
// idle call is a new idle point (a key wait of its own), not the same wait polling on.
bool BusySinceIdle = true;
// Set once a close would end the program as a failure (only the fatal report says so, as it
// begins): the page shows the failure from then on.
bool Failed;
uint32_t LastYield;

void ShowState(const char* state) {
  if (Failed && state != PageFailed) state = PageFailed;
  if (state == ShownState) return;
  ShownState = state;
  PageSetState(state);
}

void ShowCounts() {
  uint32_t retrace = ProgramRetraces;
  if (retrace == ShownRetrace && IdlePoints == ShownIdlePoints) return;
  ShownRetrace = retrace;
  ShownIdlePoints = IdlePoints;
  PageSetCounts(retrace, IdlePoints);
}

void Sleep(double millis, bool wakeOnKey) {
  PageSleep(millis, wakeOnKey);
  LastYield = ClockRetraces();
}

// Every key the page has queued goes into the ring (a full ring drops it, as the BIOS does).
void TypeQueuedKeys() {
  char key[32], code[32];
  int modifiers;
  while ((modifiers = PageTakeKey(key, sizeof key, code, sizeof code)) >= 0) {
    uint16_t word = WebKeyWord(key, code, unsigned(modifiers));
    if (word == 0) continue;
    MachineTypeKey(word);
    BusySinceIdle = true;
  }
}

// Sleeps until retrace `retrace` has begun on the page's clock. A browser's timer may fire
// before the time asked: the wait then sleeps again, so that no two waits share a retrace.
void SleepUntilRetrace(uint32_t retrace) {
  for (double left = ClockMillisUntil(retrace); left > 0; left = ClockMillisUntil(retrace)) Sleep(left, false);
}

// The program's clock moves to `retrace` (it never goes back); keys that came meanwhile
// enter the ring at its start.
void BeginRetrace(uint32_t retrace) {
  if (retrace > ProgramRetraces) ProgramRetraces = retrace;
  TypeQueuedKeys();
  ShowCounts();
}

}  // namespace

uint32_t HostRetraceCount() { return ProgramRetraces; }

void HostAwaitRetrace(uint32_t retrace) {
  if (retrace <= ProgramRetraces) return;
  BusySinceIdle = true;
  ShowState(PageRunning);
  if (ClockMillisUntil(retrace) > 0) {
    // What the program drew before this wait shows now, by the retrace it awaits.
    VideoShowIfChanged();
    SleepUntilRetrace(retrace);
  } else if (ClockRetraces() - LastYield > MostRetracesWithoutYield) {
    // A late wait drops its picture (a later one shows it) so that the clock catches up, but
    // still gives the browser its turn now and then.
    Sleep(0, false);
  }
  BeginRetrace(retrace);
}

void HostIdle() {
  VideoShowIfChanged();
  if (BusySinceIdle) ++IdlePoints;
  BusySinceIdle = false;
  ShowState(PageIdle);
  ShowCounts();
  if (!PageKeyWaiting()) Sleep(IdleSleepMillis, true);
  if (PageKeyWaiting()) {
    // A key enters the ring at the start of the retrace after it arrives, idle or busy.
    uint32_t next = std::max(ProgramRetraces, ClockRetraces()) + 1;
    SleepUntilRetrace(next);
    BeginRetrace(next);
  }
}

[[noreturn]] void HostExit(int status) {
  VideoShowIfChanged();
  ShowState(status == 0 ? PageEnded : PageFailed);
  ShowCounts();
  PageShowEnd(status);
  PageHalt();
}

// A person at the page answers the fatal report's prompt.
bool HostHasConsole() { return true; }

// Only the fatal report sets a failing status: the page shows its failed state from then on,
// also while the report waits for its key.
void HostSetCloseStatus(int status) {
  if (status == 0) return;
  Failed = true;
  ShowState(PageFailed);
}
