// The tile map as a Tiled map (TMX, or Tiled's JSON form .tmj) and its tile set (TSX or .tsj),
// and back. The map is 257 x 257 cells of 16 x 16 tiles; a cell holding tile t is global tile
// id t + 1 of the one tile set, mtil01, whose image is the 256 x 192 tile sheet (16 tiles a
// row). The map control file's records travel as an object layer "map control": one object a
// record, type (class) "list1" or "list2", its fields as properties f1..f6 (list 1) or f1..f5
// and "text" (list 2), the counts as the layer's properties count1 and count2. A record whose
// first two fields name a cell of the map stands on that cell and takes them back from where
// it stands (they are no properties then); any other record stands in a margin left of the
// map, list 1 at x = -32 and list 2 at x = -16, record k at y = 16 k, with all its fields.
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

// Tiled's two forms of the same files, told by the file's extension: .tmj, .tsj and .json
// are JSON, anything else XML.
enum TiledFormat { TiledXml, TiledJson };
TiledFormat TiledFormatOf(const std::string& path);

inline constexpr const char* TmxTilesImageFile = "mtil01.png";
// The tile set's file beside the map: mtil01.tsx or mtil01.tsj.
const char* TilesetFileName(TiledFormat format);
// The object types file beside the map (Tiled 1.8 reads it through the project file), and
// the project file naming it, whose class types offer the same to Tiled 1.9 and later.
inline constexpr const char* ObjectTypesFile = "objecttypes.xml";
inline constexpr const char* TiledProjectFile = "vestrel.tiled-project";

// The map's text (cells x + 257 * y, each 0..178) with CSV layer data; records may be null (no
// object layer). Fails naming the first cell that holds no tile of the tile set.
bool FormatMapTmx(const int16_t* cells, const MapControlRecords* records, TiledFormat format, std::string* text,
                  std::string* error);

// The tile set's text: 179 tiles of 16 x 16 in TmxTilesImageFile.
std::string FormatTileset(TiledFormat format);

// The object types list1 and list2 with their fields (all int 0 but list 2's string text), as
// Tiled 1.8's objecttypes.xml, and the project file that names it.
std::string FormatObjectTypes();
std::string FormatTiledProject();

// Reads a map in either form: one tile layer of 257 x 257 with CSV (in JSON: an array),
// base64, base64+zlib or base64+gzip data (or the old XML <tile> elements), the map's own tile
// set told by its name or file (mtil01) or by being the only one. An empty cell is tile 0; a
// flipped or rotated tile, or one of another tile set, fails naming the cell and the tile as
// Tiled shows it (its 0-based ID in its tile set). *hasRecords says whether a "map control"
// object layer was there; only with readRecords are its objects read into *records (and a bad
// one fails). Text of the other form fails saying what it is. Every failure gives a sentence
// in *error.
bool ParseMapTmx(const uint8_t* text, size_t size, TiledFormat format, bool readRecords, int16_t* cells,
                 MapControlRecords* records, bool* hasRecords, std::string* error);

// A name or value from a Tiled file as a message shows it: control bytes and backslashes as
// \xNN, anything past 40 bytes cut, so that a hostile file cannot flood the terminal.
std::string ShownTiledText(const std::string& text);

// The records as map control file text in the layout of the built-in pack: the counts and one
// record a line, CR LF line ends, strings quoted. A string that the reader could not read back
// as it is (a double quote where quoting is needed, a Ctrl-Z) fails naming the record.
bool FormatMapControlText(const MapControlRecords& records, std::string* text, std::string* error);
