// Tiled's JSON form of maps and tile sets (.tmj, .tsj) translated to and from its XML form
// (TMX, TSX) element by element, so that one reader and one writer of the XML serve both.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include <pugixml.hpp>

// The XML document of a JSON map or tile set: every attribute, layer (groups included),
// object and property as Tiled's XML gives it; a tile layer's data array becomes CSV data.
// JSON that is not a Tiled map or tile set, or a value of the wrong kind, fails with a
// sentence in *error.
bool TiledJsonToXml(const uint8_t* text, size_t size, pugi::xml_document* document, std::string* error);

// The JSON text of a map or tile set document as this tool writes them (map, tile set, one
// CSV tile layer, an object layer of objects with properties), in Tiled's own layout.
std::string TiledXmlToJson(const pugi::xml_document& document);

// A .tsj tile set brought up to date for map-tmx in place: of its members only those that say
// the tile size, the counts and the picture (tilewidth, tileheight, tilecount, columns,
// imagewidth, imageheight, type, and image when it has none) are set where they differ, and
// every other byte stays. *image: the picture's file name on the way in, the image as the
// file names it (perhaps with a folder before the name) on the way out. "" with a sentence in
// *why when the file is no tile set of 16 x 16 tiles of that picture, describes a tile past
// tileCount, or goes past the reader's limits.
std::string UpdatedTilesetJson(const uint8_t* text, size_t size, int tileCount, std::string* image, std::string* why);
