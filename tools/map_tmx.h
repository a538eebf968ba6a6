// The tile map as a Tiled map (TMX) and its tile set (TSX), and back. The map is 257 x 257
// cells of 16 x 16 tiles; a cell holding tile t is global tile id t + 1 of the one tile set,
// mtil01.tsx, whose image is the 256 x 192 tile sheet (16 tiles a row). The map control
// file's records travel as an object layer "map control": one object a record, type (class)
// "list1" or "list2", its fields as properties f1..f6 (list 1) or f1..f5 and "text" (list 2),
// the counts as the layer's properties count1 and count2.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The map control file's records as the reader stores them (at most 101 and 1000), with the
// counts as the file gives them.
struct MapControlRecords {
  int16_t Count1 = 0;
  int16_t Count2 = 0;
  std::vector<std::array<int16_t, 6>> List1;
  struct Sign {
    std::array<int16_t, 5> Fields;
    std::string Text;  // bytes as the reader stores them
  };
  std::vector<Sign> List2;
};

inline constexpr const char* TmxTilesetFile = "mtil01.tsx";
inline constexpr const char* TmxTilesImageFile = "mtil01.png";

// The TMX text of the map (cells x + 257 * y, each 0..178) with CSV layer data; records may be
// null (no object layer). Fails naming the first cell that holds no tile of the tile set.
bool FormatMapTmx(const int16_t* cells, const MapControlRecords* records, std::string* tmx, std::string* error);

// The TSX text of the tile set: 179 tiles of 16 x 16 in TmxTilesImageFile.
std::string FormatTileset();

// Reads TMX text: one tile layer of 257 x 257 with CSV, base64, base64+zlib or base64+gzip data
// (or the old XML <tile> elements), the map's own tile set told by its name or file (mtil01)
// or by being the only one. An empty cell is tile 0; a flipped or rotated tile, or one of
// another tile set, fails naming the cell. *hasRecords says whether a "map control" object
// layer was there (then *records holds it). Every failure gives a sentence in *error.
bool ParseMapTmx(const uint8_t* text, size_t size, int16_t* cells, MapControlRecords* records, bool* hasRecords,
                 std::string* error);

// The records as map control file text in the layout of the built-in pack: the counts and one
// record a line, CR LF line ends, strings quoted. A string that the reader could not read back
// as it is (a double quote where quoting is needed, a Ctrl-Z) fails naming the record.
bool FormatMapControlText(const MapControlRecords& records, std::string* text, std::string* error);
