// What a hand-written map control file reads as when it loads but is not what it looks like:
// a byte order mark, blank lines, words where numbers belong, counts that do not match the
// records, records behind the last one counted. Shared by check and info.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "assets/map_control.h"

// One sentence a slip, each saying what the reader made of it, for a file the reader loaded
// with this layout; bytes are the file's. Empty for a file that reads as it looks.
std::vector<std::string> MapControlWarnings(const std::vector<uint8_t>& bytes, const MapControlLayout& layout);

// A text of the file (code page 437) as a message shows it: in UTF-8, quoted, control bytes
// as \xNN, cut after 30 characters.
std::string ShownMapControlText(const std::string& text);
