// A decoded PNG turned into the game's colour numbers by colour, and the tRNS mark that keeps
// colour 0 apart from black in paint programs.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "png/png_io.h"

// The colour numbers of picture in the palette (768 bytes, 8-bit red, green, blue):
//  - a palette PNG whose palette entries are the palette's own, in its order (a shorter PNG
//    palette counts when its entries match the first ones), keeps its numbers as they stand,
//    except those a tRNS entry makes fully transparent, which are colour 0 (a partly
//    transparent entry, or a number past the PNG's palette, is refused as below);
//  - any other PNG is matched pixel by pixel: a fully transparent pixel is colour 0; an opaque
//    one takes the lowest number other than 0 that holds its colour exactly (0 only when no
//    other number does).
// A pixel that matches nothing (a colour not in the palette, partly transparent, a 16-bit value
// between two 8-bit ones, a colour number past the PNG's own palette) refuses the whole
// picture: *error names the first such pixel (x, y), its colour and how many there are.
bool MatchColours(const ColourPicture& picture, const uint8_t* palette768, IndexedPicture* numbers, std::string* error);

// What a successful match did that the author may not have meant, one sentence each (pixel
// counts and the first pixel): a colour key whose colour the palette holds under a number
// other than 0 too (those pixels all became colour 0), and, when transparencyExpected (sprite
// and tile sheets), a picture with no colour 0 at all (flattened onto a background?).
std::vector<std::string> MatchWarnings(const ColourPicture& picture, const IndexedPicture& numbers,
                                       const uint8_t* palette768, bool transparencyExpected);

// Puts a tRNS chunk into an encoded palette PNG that makes colour 0 fully transparent and
// every other colour opaque. False when the PNG has no PLTE chunk or no image data after it.
bool MarkColourZeroTransparent(std::vector<uint8_t>* png);
