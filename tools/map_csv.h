// The tile map as text for spreadsheets and scripts: 257 lines of 257 comma-separated tile
// numbers, line y (from 1) holding row y - 1, x = 0..256 from left to right.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "machine/formats.h"

// The cells (x + 257 * y) as CSV text with LF line ends; each value is the cell's 16 bits as
// the map holds them, 0 to 65535 (a cell the game reads as -1 is 65535), so that -1 keeps the
// meaning Tiled gives it.
std::string FormatMapCsv(const int16_t* cells);

// Reads CSV text into the 66,049 cells. Lines end with LF or CR LF (the last one may have no
// line end); a UTF-8 byte order mark and spaces or tabs around a value are allowed. Exactly 257
// lines of 257 values, each a decimal number 0..65535 (what FormatMapCsv writes: the tiles are
// 0..178, any other number a cell the game leaves black) or -1 (what Tiled's CSV export writes
// for an empty cell, read as tile 0), are required: a bad value fails with "cell (x, y): ..."
// in *error, a line of the wrong shape with "line L: ...". cells may be changed on failure.
bool ParseMapCsv(const uint8_t* text, size_t size, int16_t* cells, std::string* error);
