// Display and keyboard services: the graphics mode, the retrace wait, the key poll, the
// default palette and the program's end, as the rest of the program takes them from the machine.
#pragma once
#include <string>

#include "machine/machine.h"

// The result of one key poll: "" when no key waits, one character for an ordinary key,
// or NUL followed by the scan code for an extended key (arrows, function keys, ...).
using KeyString = std::string;

// Mode 13h, 320 x 200 in 256 colours, the default palette loaded, the screen black.
void SetGraphicsMode();
// Waits while a retrace is in progress, then until the next one starts (bit 3 of 0x3DA).
void WaitVerticalRetrace();
// Takes at most one key from the keyboard buffer; never waits.
KeyString PollKey();
// All 256 colour registers get the default palette of mode 13h.
void RestoreDefaultPalette();
// Closes every open file and ends the program with exit status 0.
[[noreturn]] void EndProgram();
