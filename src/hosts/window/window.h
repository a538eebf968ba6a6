// What the files of the window host share: the picture (window_video), the keys
// (window_input), screenshots (window_screenshot), gamepads (window_gamepad), the host's notices
// over the picture (window_notice) and the event dispatch and pacing (window_host). The keys'
// way into the ring, the recording, the script and the 70 Hz clock are the session layer's
// (hosts/session), as for every host.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hosts/session/arrival.h"
#include "hosts/session/clock.h"
#include "hosts/session/host_keys.h"

// Opens SDL's video, the window titled "Vestrel" and what presents the picture in it (by the
// renderer setting: SDL's renderer and its textures, or the window's own pixels, which the host
// scales into itself where SDL's renderer would draw in software), says on stderr which one
// runs, and starts text input. False when there is no display to be had; SDL_GetError() then
// says why.
bool VideoOpen();
// vestrel --probe-renderer, the process VideoOpen starts for --renderer auto: opens SDL's
// renderer on a hidden window and returns the exit status that says whether it draws on a GPU
// (0), in software (3), or cannot be had (4).
int VideoProbeRenderer();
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

// The host key a key press is (HostNoAction: the program's), by the one table
// (hosts/session/host_keys.h). `textBehind` is the text SDL queued right behind the key ("" for
// none): it tells a Right Alt that is AltGr, whose keys type.
HostAction InputHostAction(const SDL_KeyboardEvent& event, const char* textBehind);
// A key pressed (or repeated by the system): the keys that type no text go into the keyboard
// ring as BIOS words; for the others it notes the key's scan code for the text that follows.
// `textBehind` as above: a keypad key that sends text even with NumLock off is that text.
void InputKeyDown(const SDL_KeyboardEvent& event, const char* textBehind);
// A key the host kept for itself: the text it may type next is dropped too.
void InputHostKey();
// A mouse button pressed over the window: the main button is Space, as a tap on the page's
// picture is (only the screens that take any key act on it); the others give nothing.
void InputClick(const SDL_MouseButtonEvent& event);
// Text typed (UTF-8): each character that code page 437 holds goes into the ring with the
// scan code of the key that typed it; others are dropped.
void InputText(const char* text);

// Saves the screen as it stands now as two PNGs in the screenshots folder and says where.
void ScreenshotSave();
// Makes the screenshots folder and its parents; false with a sentence in *error, one that says
// so when the folder (or a parent) is a symbolic link to nothing.
bool MakeScreenshotFolder(const std::string& folder, std::string* error);
// Writes count bytes into a new file (never over an existing one), through a temporary file
// that is synced before it gets the name, so no half-written file is ever seen under it.
bool WriteNewFile(const std::string& path, const void* bytes, size_t count, std::string* error);

// Saved states (window_states.cpp) in $XDG_DATA_HOME/vestrel/states (default
// ~/.local/share/vestrel/states): Alt+F5 saves the session so far, Alt+F9 loads the newest state
// there, each saying so in a notice.
void StateSave();
void StateLoadLast();
// --resume FILE: the state (or any key script) the session starts at, read before the window
// opens. False with *error when the file cannot be read or parsed.
bool StateResume(const std::string& path, std::string* error);
// The live reload (window_watch.cpp): WatchStart, once the data folder is the current folder,
// watches it and makes the game run on a copy of its own (false with *error when it cannot);
// WatchPoll, after the host's events, notes changed data files and reloads once they are quiet;
// WatchFatalError, when the program's fatal report begins; WatchAfterWait, at each of the
// program's waits, takes a reload's outcome (falling back to the old files when the new ones
// stopped the program while catching up); WatchEnd removes the copies.
bool WatchStart(std::string* error);
void WatchPoll();
void WatchFatalError();
void WatchAfterWait();
void WatchEnd();

// The digest of the data folder this session runs on (DataFolderDigest), taken at the start.
extern std::string SessionDataDigest;

// A notice from the host over the picture for about two seconds: `text` (lines split at '\n',
// ASCII; each wrapped between words at NoticeColumns, a longer word split; at most
// NoticeLines lines are shown), replacing any notice still showing. Call
// it for whatever the host does that the player should see: a switched scale or aspect, a
// saved screenshot ("Saved vestrel-...png"), a bad settings line ("vestrel.conf line 3
// ignored: ..."). It may be called before the window opens (the notice then shows from the
// first picture). The notice is drawn over the window's presentation only, never into screen
// memory, so the program, screenshots, recordings and replays never see it.
constexpr size_t NoticeColumns = 38;  // what fits across the smallest picture, 320 pixels
constexpr size_t NoticeLines = 8;
void NoticeShow(const std::string& text);
// The same notice, kept until another replaces it (the fatal report's line, for as long as
// the report waits for its key).
void NoticeKeep(const std::string& text);
// For the presentation (window_video): whether a notice is to be drawn; whether one appeared or
// ended since the last call (the window must then be drawn again); that it has been drawn (its
// two seconds run from the first drawing); and its picture at one pixel per font pixel,
// NoticeBox behind NoticeInk, 0xAARRGGBB with straight alpha.
constexpr uint32_t NoticeBox = 0xC0000000u;
constexpr uint32_t NoticeInk = 0xFFFFFFFFu;
bool NoticeShowing();
bool NoticeTakeChange();
void NoticeDrawn();
void NoticeImage(std::vector<uint32_t>* pixels, int* width, int* height);
// Where a notice `width` x `height` font pixels goes over a picture `pictureWidth` x
// `pictureHeight` output pixels: its corner (from the picture's) and its output pixels per
// font pixel. At the left, its foot just above the picture's last text row, so the top row
// (the walkaround's character name, the fatal report) and the bottom one (the walkaround's
// help) stay clear; a notice too tall for that starts at the top.
void NoticePlace(int pictureWidth, int pictureHeight, int width, int height, int* left, int* top, int* factor);

// Opens SDL's game controller part; gamepads come and go through their events afterwards.
void GamepadOpen();
// A controller event (added, removed, button, axis): keys for the program via KeyArrives.
void GamepadEvent(const SDL_Event& event);
// Milliseconds until a held direction repeats (-1: none held); GamepadRepeat types it.
int GamepadMillisUntilRepeat();
void GamepadRepeat();

// Handles one event: quitting ends the program, keys go to the ring, window events to video.
void HandleEvent(const SDL_Event& event);
// Handles every event already waiting, without sleeping.
void HandlePendingEvents();
