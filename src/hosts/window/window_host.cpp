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

bool AltEnter(const SDL_KeyboardEvent& event) {
  return (event.keysym.sym == SDLK_RETURN || event.keysym.sym == SDLK_KP_ENTER) && (event.keysym.mod & KMOD_ALT);
}

// Left Alt only: AltGr with a letter types a character on many layouts.
bool LeftAltWith(const SDL_KeyboardEvent& event, SDL_Keycode key) {
  return event.keysym.sym == key && (event.keysym.mod & KMOD_LALT) && !(event.keysym.mod & (KMOD_CTRL | KMOD_GUI));
}

[[noreturn]] void EndAtOnce() { MachineExit(CloseStatus); }

// Keys the host keeps for itself (never typed, never recorded): Alt+Enter, Alt+S, Alt+A and
// the screenshot keys, PrintScreen and Alt+F12 (desktops often take PrintScreen for
// themselves); F12 alone is the program's, as every function key. The system repeats a held
// key; only the press itself acts.
bool HostKey(const SDL_KeyboardEvent& event) {
  bool screenshot = event.keysym.sym == SDLK_PRINTSCREEN ||
                    (event.keysym.sym == SDLK_F12 && (event.keysym.mod & KMOD_ALT) && !(event.keysym.mod & (KMOD_CTRL | KMOD_GUI)));
  bool scale = LeftAltWith(event, SDLK_s), aspect = LeftAltWith(event, SDLK_a);
  if (!AltEnter(event) && !screenshot && !scale && !aspect) return false;
  // The text a letter key sends after it must not reach the program either.
  if (scale || aspect) InputHostKey();
  if (event.repeat) return true;
  if (screenshot) {
    ScreenshotSave();
  } else if (scale) {
    VideoSwitchScale();
  } else if (aspect) {
    VideoSwitchAspect();
  } else {
    VideoToggleFullscreen();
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
    case SDL_KEYDOWN:
      if (!HostKey(event.key)) InputKeyDown(event.key);
      break;
    case SDL_TEXTINPUT:
      InputText(event.text.text);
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

void HostAwaitRetrace(uint32_t retrace) { PaceAwaitRetrace(retrace); }

void HostIdle() { PaceIdle(); }

void HostPresent() { VideoShowIfChanged(); }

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
}

[[noreturn]] void HostExit(int status) {
  VideoClose();
  if (!SettingsFile.empty()) WriteSettings(SettingsFile);
  SDL_Quit();
  std::exit(status);
}

bool HostHasConsole() { return true; }

void HostSetCloseStatus(int status) { CloseStatus = status; }
