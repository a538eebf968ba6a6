// Image-file payloads as picture sheets, the layout to-png writes and from-png reads back:
//   sprites  5 records of 16 x 32 side by side: an 80 x 32 sheet, image k at x = 16 k;
//   tiles    179 records of 16 x 16, 16 a row: a 256 x 192 sheet, tile k at
//            (16 (k mod 16), 16 (k div 16)); the 13 cells after tile 178 are colour 0 and
//            are ignored when read back;
//   image    one record: a sheet of its own size (at most 256 pixels when read back, the
//            room of the single-image store);
//   palette  a .pal payload (1023 or 1024 bytes, 4 bytes an entry): a 256 x 256 sheet of
//            16 x 16 swatches, swatch c at (16 (c mod 16), 16 (c div 16)) in colour c, with
//            the file's colours as the sheet's palette (written only, never read back).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "png/png_io.h"

enum SheetKind { SheetSprites, SheetTiles, SheetImage, SheetPalette };

inline constexpr int SpriteSheetWidth = 80, SpriteSheetHeight = 32;
inline constexpr int TileSheetWidth = 256, TileSheetHeight = 192;
inline constexpr int MaxSingleImagePixels = 256;

// Works out which kind a payload holds; false with a sentence in *error when it is none. A
// payload of a set's size (2580 or 46,540 bytes) is that set even when some of its records'
// headers give another size: the game loads it and draws each record as its header says.
bool SheetKindOf(const std::vector<uint8_t>& payload, SheetKind* kind, std::string* error);

// For a sprite or tile set whose records are not all of the set's size: a sentence saying how
// many, the first, and how the sheet shows them; "" when all are (and for the other kinds).
std::string OddRecords(const std::vector<uint8_t>& payload, SheetKind kind);

// The sheet of a payload of the given kind, each record drawn as its header says, clipped to
// its cell. palette768 receives the sheet's colours: the
// default palette passed in for the image kinds, the file's own colours for a palette.
void PayloadToSheet(const std::vector<uint8_t>& payload, SheetKind kind, const uint8_t* defaultPalette768,
                    IndexedPicture* sheet, uint8_t* palette768);

// The payload of a sheet read back as the given kind (sprites, tiles or image); a sheet
// whose size does not fit the kind fails with a sentence in *error.
bool SheetToPayload(const IndexedPicture& sheet, SheetKind kind, std::vector<uint8_t>* payload, std::string* error);

// The pixels of a 256 x 192 tile sheet drawn in the 13 cells after tile 178, which hold no tile
// and are dropped on the way back: how many are not colour 0, and the first of them (x, y).
size_t SpareCellPixels(const IndexedPicture& sheet, int* firstX, int* firstY);

// Parses a kind name of the command line: "sprites", "tiles" or "image".
bool SheetKindFromName(const std::string& name, SheetKind* kind);
