// An author's text (a name, a value, a field of a file) as a message shows it: control bytes,
// DEL and backslashes as \xNN, cut after a number of bytes at a whole UTF-8 character, so that
// a hostile file can neither flood nor drive the terminal. The Tiled, CSV and map control
// messages all quote through it.
#pragma once
#include <cstddef>
#include <string>

// The text shown: at most limit bytes of it (a longer text keeps limit - 3 and ends "...").
// With asciiOnly, bytes above 127 are shown by number too (for texts the game's font draws,
// which holds codes 0 to 127 only).
std::string ShownText(const std::string& text, size_t limit, bool asciiOnly = false);
