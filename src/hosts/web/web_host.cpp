// The web host's side of the seam: retrace waits on the session's clock over the page's
// performance.now() that yield to the browser, the idle sleep until a key comes, the keys from
// the page, and the end.
#include <emscripten.h>

#include "machine/host.h"
#include "machine/machine.h"
#include "hosts/session/arrival.h"
#include "hosts/session/clock.h"
#include "hosts/web/web.h"
#include "hosts/web/web_keys.h"

namespace {

// The idle sleep wakes at least this often even when no key comes (to keep data-retrace
// moving); a key wakes it at once.
constexpr double IdleSleepMillis = 250;
// A program running behind its clock still gives the browser a turn every few retraces, so
// keys, painting and the page stay alive.
constexpr uint32_t MostRetracesWithoutYield = 4;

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
  uint32_t retrace = ClockRetraces();
  if (retrace == ShownRetrace && IdlePoints == ShownIdlePoints) return;
  ShownRetrace = retrace;
  ShownIdlePoints = IdlePoints;
  PageSetCounts(retrace, IdlePoints);
}

void Sleep(double millis, bool wakeOnKey) {
  PageSleep(millis, wakeOnKey);
  LastYield = ClockRetraces();
}

// Sleeps until retrace `retrace` has begun on the page's clock; a wake that comes early (the
// browser's timers may fire a little before their time) sleeps again.
void SleepUntilRetrace(uint32_t retrace) {
  for (int millis; (millis = ClockMillisUntil(retrace)) > 0;) Sleep(millis, false);
}

// Every key the page has queued arrives, to enter the ring when the next retrace begins.
void TakeQueuedKeys() {
  char key[32], code[32];
  int modifiers;
  while ((modifiers = PageTakeKey(key, sizeof key, code, sizeof code)) >= 0) {
    uint16_t word = WebKeyWord(key, code, unsigned(modifiers));
    if (word == 0) continue;
    KeyArrives(word);
    BusySinceIdle = true;
  }
}

}  // namespace

// The clock's time source: performance.now(), in milliseconds with a fraction.
int64_t HostClockNanos() { return int64_t(emscripten_get_now() * 1e6); }

uint32_t HostRetraceCount() { return ProgramRetraces(); }

void HostAwaitRetrace(uint32_t retrace) {
  if (retrace <= ProgramRetraces()) return;
  BusySinceIdle = true;
  // What the program drew before this wait shows now, unless the wait already comes late:
  // then the picture is dropped (a later one shows it) so that the clock catches up.
  bool inTime = RetraceWaitInTime(retrace);
  if (inTime) VideoShowIfChanged();
  ShowState(PageRunning);
  if (inTime) {
    SleepUntilRetrace(retrace);
  } else if (ClockRetraces() - LastYield > MostRetracesWithoutYield) {
    Sleep(0, false);
  }
  // Keys that came meanwhile enter the ring at the start of this retrace.
  TakeQueuedKeys();
  BeginRetrace(retrace);
  ShowCounts();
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
    uint32_t next = NextKeyRetrace();
    SleepUntilRetrace(next);
    TakeQueuedKeys();
    BeginRetrace(next);
  }
  ShowCounts();
}

void TakeKeysTypedAhead() {
  TakeQueuedKeys();
  BeginRetrace(0);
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
