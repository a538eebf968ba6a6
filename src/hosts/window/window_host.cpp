// The window host's side of the seam: the session's pace (real time) over SDL's events and the
// window's present, the end of the program, and the dispatch of SDL's events.
#include <chrono>
#include <cstdlib>

#include "machine/host.h"
#include "machine/machine.h"
#include "hosts/session/pace.h"
#include "settings.h"
#include "window.h"

namespace {

// What closing the window ends the program with: 0, or 1 once the fatal report is on screen,
// so that closing the window from there does not turn the failure into success.
int CloseStatus;

[[noreturn]] void EndAtOnce() { MachineExit(CloseStatus); }

// The fatal report's lines (the file it names) have been put in a notice.
bool ReportNoticeGiven;

// Once the fatal report is made, its lines show in a notice over it for as long as it waits
// for its key: a player who started the game from the desktop's menu sees no stderr.
void ShowReportNote() {
  if (ReportNoticeGiven || CloseStatus == 0 || MachineReportNote()[0] == 0) return;
  ReportNoticeGiven = true;
  NoticeKeep(MachineReportNote());
}

// The event queued behind the one being handled, looked at by TextBehind.
SDL_Event NextEvent;

// The text SDL queued right behind the event being handled (X and Windows send a key's text
// with the key), or "".
const char* TextBehind() {
  if (SDL_PeepEvents(&NextEvent, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 && NextEvent.type == SDL_TEXTINPUT)
    return NextEvent.text.text;
  return "";
}

// A key the host keeps for itself (hosts/session/host_keys.h): never typed, never recorded. The
// system repeats a held key; only the press itself acts.
bool TakeHostKey(const SDL_KeyboardEvent& event, const char* textBehind) {
  HostAction action = InputHostAction(event, textBehind);
  if (action == HostNoAction) return false;
  // The text a letter key sends after it must not reach the program either.
  InputHostKey();
  if (event.repeat) return true;
  switch (action) {
    case HostFullscreen:
      VideoToggleFullscreen();
      break;
    case HostScale:
      VideoSwitchScale();
      break;
    case HostAspect:
      VideoSwitchAspect();
      break;
    case HostScreenshot:
      ScreenshotSave();
      break;
    case HostSaveState:
      StateSave();
      break;
    case HostLoadState:
      StateLoadLast();
      break;
    case HostRewind:
      PaceRewind();
      NoticeShow("Back 5 seconds");
      break;
    case HostNoAction:
      break;
  }
  return true;
}

}  // namespace

void HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // also SIGINT and SIGTERM, which SDL turns into this event
      EndAtOnce();
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) EndAtOnce();
      VideoWindowEvent(event.window);
      break;
    case SDL_KEYDOWN: {
      const char* textBehind = TextBehind();
      if (!TakeHostKey(event.key, textBehind)) InputKeyDown(event.key, textBehind);
      break;
    }
    case SDL_TEXTINPUT:
      InputText(event.text.text);
      break;
    case SDL_MOUSEBUTTONDOWN:
      InputClick(event.button);
      break;
    case SDL_RENDER_TARGETS_RESET:
      VideoRendererReset(false);
      break;
    case SDL_RENDER_DEVICE_RESET:
      VideoRendererReset(true);
      break;
    case SDL_CONTROLLERDEVICEADDED:
    case SDL_CONTROLLERDEVICEREMOVED:
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
    case SDL_CONTROLLERAXISMOTION:
      GamepadEvent(event);
      break;
    default:
      break;
  }
}

void HandlePendingEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

// The clock's time source: the monotonic clock.
int64_t HostClockNanos() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

uint32_t HostRetraceCount() { return ProgramRetraces(); }

void HostAwaitRetrace(uint32_t retrace) {
  WatchAfterWait();
  PaceAwaitRetrace(retrace);
}

void HostIdle() {
  WatchAfterWait();
  PaceIdle();
}

void HostCatchUp() { PaceCatchUp(); }

void HostPresent() {
  ShowReportNote();
  VideoShowIfChanged();
}

void HostWaitEvents(int millis) {
  HandlePendingEvents();
  if (millis > 0) {
    int repeat = GamepadMillisUntilRepeat();
    if (repeat >= 0 && repeat < millis) millis = repeat;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, millis)) HandleEvent(event);
    HandlePendingEvents();
  }
  GamepadRepeat();
  WatchPoll();
}

[[noreturn]] void HostExit(int status) {
  WatchEnd();
  VideoClose();
  if (!SettingsFile.empty()) WriteSettings(SettingsFile);
  SDL_Quit();
  std::exit(status);
}

bool HostHasConsole() { return true; }

void HostSetCloseStatus(int status) {
  CloseStatus = status;
  if (status != 0) WatchFatalError();
}
