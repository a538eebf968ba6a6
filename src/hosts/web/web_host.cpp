// The web host's side of the seam: the session's pace on the clock over the page's
// performance.now(), its sleeps yielding to the browser, the keys from the page, the page's
// state and counts, and the end.
#include <emscripten.h>

#include <ctime>
#include <string>

#include "machine/host.h"
#include "machine/machine.h"
#include "hosts/session/arrival.h"
#include "hosts/session/clock.h"
#include "hosts/session/pace.h"
#include "hosts/session/restart.h"
#include "hosts/session/state.h"
#include "machine/data_folder.h"
#include "hosts/web/web.h"
#include "hosts/web/web_keys.h"

namespace {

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
// The digest of the data files the page runs on (a state names them).
std::string DataDigest;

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

// The host keys the page leaves to this side: saved states and the rewind.
void CarryOut(HostAction action) {
  if (DataDigest.empty()) DataDigest = DataFolderDigest();  // the pack in /data, the current folder
  if (action == HostSaveState) {
    std::time_t now = std::time(nullptr);
    char stamp[64], when[64];
    std::strftime(stamp, sizeof stamp, "vestrel-%Y-%m-%d-%H%M%S.state", std::gmtime(&now));
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S UTC", std::gmtime(&now));
    PageSaveState(stamp, StateText(SessionTape, PaceNow(), DataDigest, when));
    PageNotify(std::string("Saved ") + stamp);
  } else if (action == HostLoadState) {
    std::string text = PageStateToLoad(), error;
    SavedState state;
    if (text.empty()) {
      PageNotify("No saved state to load (Alt+F5 saves one)");
    } else if (!ReadState(text, "the state", &state, &error)) {
      PageNotify("No state loaded: " + error);
    } else {
      bool otherData = !state.DataDigest.empty() && state.DataDigest != DataDigest;
      PageNotify(otherData ? "Loaded the state (made on other data files)" : "Loaded the state");
      RestartAsk(state.Keys, state.Retrace);
    }
  } else if (action == HostRewind) {
    PaceRewind();
    PageNotify("Back 5 seconds");
  }
}

// Every key the page has queued arrives, to enter the ring when the next retrace begins.
void TakeQueuedKeys() {
  char key[32], code[32];
  int modifiers;
  while ((modifiers = PageTakeKey(key, sizeof key, code, sizeof code)) >= 0) {
    // A host key is never the program's, whoever carries it out.
    HostAction action = WebHostAction(key, code, unsigned(modifiers));
    if (action != HostNoAction) {
      CarryOut(action);
      continue;
    }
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
  if (CatchingUp()) {
    PaceAwaitRetrace(retrace);
    return;
  }
  BusySinceIdle = true;
  ShowState(PageRunning);
  PaceAwaitRetrace(retrace);
  ShowCounts();
}

void HostCatchUp() { PaceCatchUp(); }

void HostIdle() {
  if (CatchingUp()) {
    PaceIdle();
    return;
  }
  // The program's clock may be ahead of real time (pace.h): its picture shows once it is not.
  PaceCatchUp();
  VideoShowIfChanged();
  if (BusySinceIdle) ++IdlePoints;
  BusySinceIdle = false;
  ShowState(PageIdle);
  ShowCounts();
  PaceIdle();
  ShowCounts();
}

void HostPresent() { VideoShowIfChanged(); }

// A wait that does not sleep (a program running behind its clock) still gives the browser a
// turn every few retraces, so keys, painting and the page stay alive. Keys that came meanwhile
// arrive, to enter the ring at the next retrace's start.
void HostWaitEvents(int millis) {
  if (millis > 0 || ClockRetraces() - LastYield > MostRetracesWithoutYield) Sleep(millis, true);
  TakeQueuedKeys();
}

void TakeKeysTypedAhead() {
  if (CatchingUp()) return;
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
