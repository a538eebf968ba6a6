// The window host's side of the seam: real-time retrace waits, the idle wait for an event,
// the end of the program, and the dispatch of SDL's events.
#include <cstdlib>

#include "machine/host.h"
#include "machine/machine.h"
#include "settings.h"
#include "window.h"

namespace {

// The idle wait wakes at least this often even when no event comes.
constexpr int IdleWaitMillis = 250;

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
      // The host's own keys never reach the program. The system repeats a held key; only the
      // press itself switches.
      if (AltEnter(event.key)) {
        if (!event.key.repeat) VideoToggleFullscreen();
        break;
      }
      if (LeftAltWith(event.key, SDLK_s) || LeftAltWith(event.key, SDLK_a)) {
        InputHostKey();
        if (!event.key.repeat && event.key.keysym.sym == SDLK_s) VideoSwitchScale();
        if (!event.key.repeat && event.key.keysym.sym == SDLK_a) VideoSwitchAspect();
        break;
      }
      InputKeyDown(event.key);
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
    default:
      break;
  }
}

void HandlePendingEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

uint32_t HostRetraceCount() { return ClockRetraces(); }

void HostAwaitRetrace(uint32_t retrace) {
  // What the program drew before this wait shows now, at the latest by the retrace it awaits.
  VideoShowIfChanged();
  for (;;) {
    HandlePendingEvents();
    int64_t left = ClockNanosUntil(retrace);
    if (left <= 0) return;
    SDL_Event event;
    int millis = int((left + 999999) / 1000000);
    if (SDL_WaitEventTimeout(&event, millis)) HandleEvent(event);
  }
}

void HostIdle() {
  VideoShowIfChanged();
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, IdleWaitMillis)) HandleEvent(event);
  HandlePendingEvents();
  // An exposure or a resize among the events draws the window again.
  VideoShowIfChanged();
}

[[noreturn]] void HostExit(int status) {
  VideoClose();
  if (!SettingsFile.empty()) WriteSettings(SettingsFile);
  SDL_Quit();
  std::exit(status);
}

bool HostHasConsole() { return true; }

void HostSetCloseStatus(int status) { CloseStatus = status; }
