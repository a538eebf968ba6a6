// What every screen shares: clear and show the frame buffer, wait for a key, the keys the
// screens compare LastKey with, the fatal report.
#pragma once
#include <string>

#include "video/display.h"

// The keys the screens compare LastKey with, each named once. A key poll gives one character
// for an ordinary key and NUL with the scan code for an extended one (display.h). The arrow
// keys' strings are stores that the menu sets once at its start (KeyUp, KeyDown, KeyLeft,
// KeyRight in stores.h), as the original has them; these are the keys that stay as they are.
inline const KeyString KeyEnter(1, char(13));
inline const KeyString KeyEsc(1, char(27));
inline const KeyString KeyChoice1 = "1";  // the menu's choices
inline const KeyString KeyChoice2 = "2";
inline const KeyString KeyChoice3 = "3";
inline const KeyString KeyPlus = "+";  // next, with KeyEquals, its unshifted key
inline const KeyString KeyEquals = "=";
inline const KeyString KeyMinus = "-";  // previous, with KeyUnderscore, its shifted key
inline const KeyString KeyUnderscore = "_";
inline const KeyString KeyUpperQ = "Q";
inline const KeyString KeyLowerQ = "q";

// FrameBuffer to colour 0.
void ClearBuffer();
// FrameBuffer to the visible screen, without waiting for a retrace.
void ShowBuffer();
// Polls once (dropping a key typed ahead), then polls until a key comes; leaves it in LastKey.
void WaitKey();
// The fatal report's own store back to zero (a restart).
void ResetFatalReport();
// Writes the report (the message, " in module ... at address ....:....") on the screen in the
// default palette and on stderr with `where` (the file that failed, and a position if any),
// then closes every file and ends the program with status 1. The "Hit any key" wait happens
// only where a person sits at the console. A note (the likely cause, for an author) goes to
// stderr as a second line; the screen shows the report alone.
[[noreturn]] void FatalError(const std::string& message, const std::string& where = "", const std::string& note = "");
