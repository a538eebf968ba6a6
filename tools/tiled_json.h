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

// A .tsj tile set brought up to date for map-tmx: its tile size, counts and image set to the
// game's tile sheet, every other member (tile properties, animations) kept. "" with a
// sentence in *why when the file is no tile set of 16 x 16 tiles of that image, or describes
// a tile past tileCount.
std::string UpdatedTilesetJson(const uint8_t* text, size_t size, int tileCount, const char* image, std::string* why);
