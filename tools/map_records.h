// A data folder's map control file read for the Tiled export: every record the file holds,
// through the game's own reader (apart from map_tmx.cpp, which handles text alone).
#pragma once
#include <string>

#include "map_tmx.h"

// Reads a map control file with the game's reader (found as the game finds it): the records
// it stores, and those past its room, which it reads and drops, taken from what the reader made
// of each field, so that they travel to Tiled and back with the file's counts. The reader's
// stores are overwritten. A file the game cannot load fails with its message in *error.
bool ReadMapControlRecords(const std::string& path, MapControlRecords* records, std::string* error);
