// What the files of the window host share: the picture (window_video), the keys
// (window_input), their way into the ring (window_keys), the recording (window_record),
// screenshots (window_screenshot), gamepads (window_gamepad), the 70 Hz clock (window_clock)
// and the event dispatch and pacing (window_host).
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/replay/script.h"

// Opens SDL's video, the window titled "Vestrel", its renderer and textures, and starts text
// input. False when there is no display to be had; SDL_GetError() then says why.
bool VideoOpen();
// Shows screen memory through the colour registers when either differs from what the window
// last showed, or when the window needs drawing again (exposed, resized); otherwise does
// nothing but compare them.
void VideoShowIfChanged();
// A window event: size changes and exposures mark the window for drawing again.
void VideoWindowEvent(const SDL_WindowEvent& event);
// The renderer lost its render targets (or every texture, when `deviceLost`).
void VideoRendererReset(bool deviceLost);
// Between a window and desktop fullscreen; the settings keep the choice.
void VideoToggleFullscreen();
// Between the fit and whole steps only (ScaleFit, ScaleInteger); the settings keep the choice.
void VideoSwitchScale();
// Between 4:3 and square pixels; the settings keep the choice.
void VideoSwitchAspect();
// Gives the window the project's icon (window_icon.cpp). A failure only leaves the default.
void SetWindowIcon(SDL_Window* window);
// Notes the window's size and place for the settings file (as a window only), then destroys
// the textures, the renderer and the window. Safe to call when nothing is open.
void VideoClose();

// A key pressed (or repeated by the system): the keys that type no text go into the keyboard
// ring as BIOS words; for the others it notes the key's scan code for the text that follows.
void InputKeyDown(const SDL_KeyboardEvent& event);
// A key the host kept for itself (Alt+S, Alt+A): the text it may type next is dropped too.
void InputHostKey();
// Text typed (UTF-8): each character that code page 437 holds goes into the ring with the
// scan code of the key that typed it; others are dropped.
void InputText(const char* text);

// A key from the keyboard or a gamepad: it waits for the start of the next retrace, when
// KeysEnterRing puts it in the ring. Dropped while a script plays back.
void KeyArrives(uint16_t keyWord);
// Whether keys wait for the next retrace.
bool KeysArrived();
// Retrace `retrace` of the program's clock begins: the script keys due by then and the keys
// that arrived enter the ring, in order, each recorded.
void KeysEnterRing(uint32_t retrace);
// The script played back (--keys, --keys-file), set before the program starts.
extern std::vector<ScriptKey> PlaybackKeys;
// The program waits for a key at retrace `now`: true with the retrace at which the script's
// next key is due (a key without @: the next one); false once the script is used up.
bool PlaybackAtIdle(uint32_t now, uint32_t* due);

// Whether a recording can go to `path`, before anything opens: a regular file that can be
// written, or a new name in a folder that can be. False with *error for a pipe, a device, a
// folder or no permission. Nothing is touched.
bool RecordCheck(const char* path, std::string* error);
// Starts the recording into `path` (created, or emptied once known to be a regular file; opened
// without blocking, so a pipe put there since RecordCheck cannot hang it). False with *error
// if it cannot be.
bool RecordOpen(const char* path, std::string* error);
// Writes `@N KEY` for a key that entered the ring at `retrace`; nothing without a recording.
void RecordKey(uint16_t keyWord, uint32_t retrace);

// Saves the screen as it stands now as two PNGs in the screenshots folder and says where.
void ScreenshotSave();

// Opens SDL's game controller part; gamepads come and go through their events afterwards.
void GamepadOpen();
// A controller event (added, removed, button, axis): keys for the program via KeyArrives.
void GamepadEvent(const SDL_Event& event);
// Milliseconds until a held direction repeats (-1: none held); GamepadRepeat types it.
int GamepadMillisUntilRepeat();
void GamepadRepeat();

// Starts the clock: retrace 0 begins now.
void ClockStart();
// Real retraces begun since the start: floor(elapsed seconds * 70). The program's clock
// (window_host) never runs ahead of it and may fall behind it while pictures are slow.
uint32_t ClockRetraces();
// Nanoseconds until retrace `retrace` begins, 0 when it has begun.
int64_t ClockNanosUntil(uint32_t retrace);

// Handles one event: quitting ends the program, keys go to the ring, window events to video.
void HandleEvent(const SDL_Event& event);
// Handles every event already waiting, without sleeping.
void HandlePendingEvents();
