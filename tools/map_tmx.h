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

// The map control file's records, those past the room the game keeps (101 and 1000) too, and
// the counts as the file gives them.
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
// The project also names the command "Import and play": assetTool (this program's path) import
// the map's folder into dataFolder (absolute paths) and start the game there.
std::string FormatTiledProject(const std::string& assetTool, const std::string& dataFolder);

// Reads a map in either form: one tile layer of 257 x 257 with CSV (in JSON: an array),
// base64, base64+zlib or base64+gzip data (or the old XML <tile> elements), the map's own tile
// set told by its name or file (mtil01) or by being the only one. An empty cell is tile 0; a
// flipped or rotated tile, or one of another tile set, fails naming the cell and the tile as
// Tiled shows it (its 0-based ID in its tile set). *hasRecords says whether a "map control"
// object layer was there; only with readRecords are its objects read into *records (and a bad
// one fails). A tile object stands where Tiled shows it (above its bottom-left corner).
// With readRecords, each object or property that is read into no record, and records past
// the game's 101 and 1000, add a sentence to *warnings (when given): objects of other object
// layers or a second "map control" layer, properties a record has no field for, f1 and f2 of
// an object whose cell gives them, an object off the map without them. Text of the other form
// fails saying what it is. Every failure gives a sentence in *error.
bool ParseMapTmx(const uint8_t* text, size_t size, TiledFormat format, bool readRecords, int16_t* cells,
                 MapControlRecords* records, bool* hasRecords, std::string* error,
                 std::vector<std::string>* warnings = nullptr);

// ---- map-tmx over the files of an earlier export ----
// What an author made there stays: a map or tile set file that agrees with the folder is kept
// byte for byte but for what the tool owns (the tile set's size and image line), and one that
// does not is refused with what it holds.

// The largest Tiled file read: an honest 257 x 257 map with every record is under 3 MB in any
// form; a file far larger is refused before it is read, so memory stays near the file's size.
inline constexpr uint64_t MaxTiledFileBytes = 8u << 20;

// The file a map keeps its game tile set in, as the map names it; "" when the map holds the
// tile set itself (or is no map).
std::string MapTilesetSource(const std::vector<uint8_t>& bytes, TiledFormat format);

// What a map file left from an earlier export holds that the folder does not: "" when its
// cells and (when it has a map control layer, *hasRecords) records are the folder's, else a
// sentence naming the first difference. *tilesetSource: the file the map's tile set is kept
// in as the map names it ("" when the map holds the tile set itself).
std::string MapDiffers(const std::vector<uint8_t>& bytes, TiledFormat format, const int16_t* cells,
                       const MapControlRecords* records, bool* hasRecords, std::string* tilesetSource);

// The tile set to write over an old one: the old text with its tile size, tile count, columns
// and image line brought up to date where they stand, every other byte (tile properties,
// animations, terrains) as it was. *picture: the sheet's file name on the way in, the image as
// the file names it on the way out (a folder may stand before the name). "" with a sentence in
// *why when the file is no tile set of 16 x 16 tiles of that picture, describes a tile past
// the game's 179, nests past the reader's limit or cannot be edited in place.
std::string UpdatedTileset(const std::vector<uint8_t>& old, TiledFormat format, std::string* picture, std::string* why);

// A file a Tiled file names (source, relative to that file's folder, "" or ending in '/') as a
// path from the map's folder; false when it is absolute or leads out of the map's folder, where
// map-tmx writes nothing.
bool PathInsideMapFolder(const std::string& folder, const std::string& source, std::string* path);

// The records as map control file text in the layout of the built-in pack: the counts and one
// record a line, CR LF line ends, strings quoted. A string that the reader could not read back
// as it is (a double quote where quoting is needed, a Ctrl-Z) fails naming the record.
bool FormatMapControlText(const MapControlRecords& records, std::string* text, std::string* error);
