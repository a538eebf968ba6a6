// The tile map of a data directory: the three memory-image pieces "1.agm", "1a.agm" and
// "1b.agm" that the program loads at bytes 0, 65536 and 131072 of its 132,098-byte map (the
// pieces' layout: MapPieces in machine/formats.h).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine/formats.h"

// Reads the three pieces of dir as the program loads them (bytes a piece does not reach stay
// 0) into cells (x + 257 * y). A missing, short or over-long piece fails with *badFile naming
// it and a sentence in *error.
bool ReadMapPieces(const std::string& dir, int16_t* cells, std::string* badFile, std::string* error);

// The three payloads of a map: map bytes 0..65534, 65536..131070 and 131072..132097. The high
// bytes of cells (128, 127) and (0, 255), map bytes 65535 and 131071, have no piece.
std::vector<uint8_t> MapPiecePayload(const int16_t* cells, int piece);

// The three pieces' files in dir (names as the game finds them) and their bytes, appended to
// *paths and *contents, each header keeping the segment and offset of the file it replaces.
bool MapPieceFiles(const std::string& dir, const int16_t* cells, std::vector<std::string>* paths,
                   std::vector<std::vector<uint8_t>>* contents, std::string* badFile, std::string* error);

// Writes the three pieces into dir as one (WriteFilesReplacing): a piece that cannot be written
// leaves all three old files as they were. *badFile names a file that failed.
bool WriteMapPieces(const std::string& dir, const int16_t* cells, std::string* badFile, std::string* error);
