// What every screen shares: clear and show the frame buffer, wait for a key, the fatal report.
#pragma once
#include <string>

// FrameBuffer to colour 0.
void ClearBuffer();
// FrameBuffer to the visible screen, without waiting for a retrace.
void ShowBuffer();
// Polls once (dropping a key typed ahead), then polls until a key comes; leaves it in LastKey.
void WaitKey();
// Writes the report (the message, " in module ... at address ....:....") on the screen in the
// default palette and on stderr with `where` (the file that failed, and a position if any),
// then closes every file and ends the program with status 1. The "Hit any key" wait happens
// only where a person sits at the console. A note (the likely cause, for an author) goes to
// stderr as a second line; the screen shows the report alone.
[[noreturn]] void FatalError(const std::string& message, const std::string& where = "", const std::string& note = "");
