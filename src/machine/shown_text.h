// A text from outside (a settings line, a key script's token, a name or field of an author's
// file) as a message shows it: control bytes, DEL and backslashes as \xNN, cut after a number
// of bytes at a whole UTF-8 character, so that a hostile file can neither flood nor drive the
// terminal. The hosts and the content tool all quote through it.
#pragma once
#include <cstddef>
#include <string>

// What ShownText escapes beyond control bytes, DEL and the backslash, as bits.
enum ShownEscapes {
  ShownPlain = 0,
  // Bytes above 127 by number too: texts the game's font draws (codes 0 to 127 only), and
  // tokens that are ASCII words.
  ShownAsciiOnly = 1,
  // The text between double quotes, a double quote in it by number, so the quoted text ends
  // where the message says.
  ShownQuoted = 2,
};

// The text shown: at most limit bytes of it (a longer text keeps limit - 3, backed up to the
// start of a UTF-8 character, and ends "..."), quotes not counted; escapes is ShownEscapes bits.
std::string ShownText(const std::string& text, size_t limit, int escapes = ShownPlain);
