// Tiled maps (TMX, TSX) written and read with pugixml; layer data in CSV or base64, the latter
// optionally compressed with zlib or gzip (inflated with zlib). The JSON form goes through its
// XML form (tiled_json.h).
#include "map_tmx.h"

#include "machine/formats.h"

#include <zlib.h>
#ifdef VESTREL_ZSTD
#include <zstd.h>
#include <zstd_errors.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "flow/stores.h"
#include "machine/code_page.h"
#include "machine/shown_text.h"
#include "tiled_json.h"

namespace {

// Turns the map's cells and the map control records into Tiled documents and reads them back. Both
// directions work on a pugixml tree: the writers build it and save it as XML or convert it to
// JSON, and ParseMapTmx loads it from either form, checks the map's shape, picks the tile set,
// decodes the one tile layer into global tile ids and takes the set's first id off each. Records
// travel as objects of a separate layer, their place on the map standing for their first two
// fields. FormatMapControlText then turns such records into the text of a map control file.
constexpr uint32_t FlipBits = 0xF0000000u;  // horizontal, vertical, diagonal flip, hexagonal turn
// FormatMapTmx writes this name and ParseMapTmx compares it exactly, capitals included. A layer
// renamed in Tiled counts as no records at all, and a new name here would cut off maps saved under
// the old one.
constexpr const char* ControlLayerName = "map control";
// Where the records that stand on no cell go: two columns left of the map.
constexpr int MarginX1 = -32, MarginX2 = -16;

// Undoes x + 257 * y: cell 600 is 600 % 257 = 86 and 600 / 257 = 2, so "cell (86, 2)".
std::string CellText(size_t cell) {
  return "cell (" + std::to_string(cell % MapSize) + ", " + std::to_string(cell / MapSize) + ")";
}

// An XML declaration and the root element, of the TMX format version the files follow.
pugi::xml_node StartDocument(pugi::xml_document* document, const char* root) {
  pugi::xml_node declaration = document->append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node node = document->append_child(root);
  node.append_attribute("version") = "1.10";
  return node;
}

std::string Saved(const pugi::xml_document& document) {
  std::ostringstream text;
  document.save(text, " ", pugi::format_default, pugi::encoding_utf8);
  return text.str();
}

std::string Shown(const std::string& text) { return ShownText(text, 40); }

// A null type leaves the attribute out, which Tiled takes as a string property.
void AddProperty(pugi::xml_node properties, const char* name, const char* type, const std::string& value) {
  pugi::xml_node property = properties.append_child("property");
  property.append_attribute("name") = name;
  if (type) property.append_attribute("type") = type;
  property.append_attribute("value") = value.c_str();
}

// True when a record's first two fields name a cell of the map, where its object then stands.
bool NamesCell(const int16_t* fields) { return fields[0] >= 0 && fields[0] < MapSize && fields[1] >= 0 && fields[1] < MapSize; }

// A record on a cell gives its first two fields through the object's place and the rest as
// properties; ReadRecords reverses this. Fields 3, 5, 7 and so on become x 48, y 80 and properties
// from f3 on. A record with -1 as its first field names no cell, so it goes to the margin and
// keeps f1 and f2 as properties.
void AddRecordObject(pugi::xml_node layer, int* nextId, const std::string& list, size_t k, const int16_t* fields,
                     int fieldCount, const std::string* text) {
  pugi::xml_node object = layer.append_child("object");
  // The counter runs on through both lists, so no two objects share an id, and its final value
  // becomes the map's nextobjectid.
  object.append_attribute("id") = (*nextId)++;
  object.append_attribute("name") = (list + " " + std::to_string(k)).c_str();
  object.append_attribute("type") = list.c_str();
  bool onCell = NamesCell(fields);
  // The margins have to stay left of 0: the negative x is what tells ReadRecords to take f1 and f2
  // from the properties and not from the place.
  object.append_attribute("x") = onCell ? 16 * fields[0] : list == "list1" ? MarginX1 : MarginX2;
  // Off the map the records of a list stand one below the other, 16 pixels apart, so record 3 is
  // at y 48.
  object.append_attribute("y") = onCell ? 16 * fields[1] : int(16 * k);
  object.append_attribute("width") = 16;
  object.append_attribute("height") = 16;
  pugi::xml_node properties = object.append_child("properties");
  for (int f = onCell ? 2 : 0; f < fieldCount; ++f)
    AddProperty(properties, ("f" + std::to_string(f + 1)).c_str(), "int", std::to_string(fields[f]));
  if (text) AddProperty(properties, "text", nullptr, Cp437ToUtf8(*text));
}

int Base64Value(char c) {
  // The order of base64 digits is capitals, small letters, figures, then + and /. The -1 at the
  // end also covers '=', which DecodeBase64 handles before it calls this.
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Base64 text (white space anywhere, '=' padding at the end) into bytes, at most limit of them.
bool DecodeBase64(const char* text, size_t limit, std::vector<uint8_t>* bytes, std::string* error) {
  // The buffer collects six bits a character and gives up a byte whenever eight are there. "TW" is
  // 19 and 22, twelve bits, of which the top eight are 77 and four wait for the next character.
  // Bits already used are not cleared: they move up out of the way and the cast to uint8_t drops
  // them.
  uint32_t buffer = 0;
  int bits = 0;
  bool padded = false;
  for (const char* at = text; *at; ++at) {
    char c = *at;
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
    if (c == '=') {
      padded = true;
      continue;
    }
    int value = Base64Value(c);
    // Padding may only be followed by more padding or white space; a digit after it fails, and the
    // message then names the '=' as the misplaced character.
    if (value < 0 || padded) {
      *error = std::string("the layer data is not base64 (a '") + (value < 0 ? Shown(std::string(1, c)) : "=") + "' inside it)";
      return false;
    }
    buffer = (buffer << 6) | uint32_t(value);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Tested before the push, so the output stops at limit bytes however long the text is.
      if (bytes->size() == limit) {
        *error = "the layer data holds more than " + std::to_string(limit / 4) + " cells";
        return false;
      }
      bytes->push_back(uint8_t(buffer >> bits));
    }
  }
  // Fewer than eight bits may be left over and are dropped: "QQ==" carries twelve bits, the byte
  // 65 and four spare ones.
  return true;
}

// Inflates zlib (windowBits 15) or gzip (31) data to exactly `want` bytes.
bool Inflate(const std::vector<uint8_t>& packed, int windowBits, size_t want, std::vector<uint8_t>* bytes,
             std::string* error) {
  bytes->assign(want, 0);
  z_stream stream{};
  if (inflateInit2(&stream, windowBits) != Z_OK) {
    *error = "cannot start zlib";
    return false;
  }
  stream.next_in = const_cast<Bytef*>(packed.data());
  stream.avail_in = uInt(packed.size());
  stream.next_out = bytes->data();
  stream.avail_out = uInt(want);
  int result = inflate(&stream, Z_FINISH);
  size_t got = want - stream.avail_out;
  inflateEnd(&stream);
  if (result == Z_BUF_ERROR && stream.avail_out == 0) {
    *error = "the compressed layer data holds more than " + std::to_string(want / 4) + " cells";
    return false;
  }
  if (result != Z_STREAM_END) {
    *error = std::string("the compressed layer data cannot be inflated (") +
             (windowBits > 15 ? "gzip" : "zlib") + ": " + (stream.msg ? stream.msg : "truncated or damaged") + ")";
    return false;
  }
  bytes->resize(got);
  return true;
}

#ifdef VESTREL_ZSTD
// Decompresses zstd data (one frame or several) to at most `want` bytes.
bool Unzstd(const std::vector<uint8_t>& packed, size_t want, std::vector<uint8_t>* bytes, std::string* error) {
  bytes->assign(want, 0);
  size_t got = ZSTD_decompress(bytes->data(), want, packed.data(), packed.size());
  if (ZSTD_isError(got)) {
    *error = ZSTD_getErrorCode(got) == ZSTD_error_dstSize_tooSmall
                 ? "the compressed layer data holds more than " + std::to_string(want / 4) + " cells"
                 : std::string("the compressed layer data cannot be inflated (zstd: ") + ZSTD_getErrorName(got) + ")";
    return false;
  }
  bytes->resize(got);
  return true;
}
#endif

// The global tile ids of a <data> or <chunk> element in the layer's encoding, at most limit.
bool DecodeIds(pugi::xml_node holder, const std::string& encoding, const std::string& compression, size_t limit,
               std::vector<uint32_t>* gids, std::string* error) {
  gids->clear();
  if (encoding.empty()) {
    // Tiled leaves the gid out of an empty cell; any gid given is read as strictly as the
    // CSV form: decimal digits only, at most 4294967295.
    for (pugi::xml_node tile = holder.child("tile"); tile; tile = tile.next_sibling("tile")) {
      if (gids->size() == limit) {
        *error = "the layer data holds more than " + std::to_string(limit) + " cells";
        return false;
      }
      pugi::xml_attribute gid = tile.attribute("gid");
      std::string text = gid.as_string();
      bool digits = !gid || (!text.empty() && text.size() <= 10 &&
                             text.find_first_not_of("0123456789") == std::string::npos);
      uint64_t value = digits && gid ? std::strtoull(text.c_str(), nullptr, 10) : 0;
      if (!digits || value > 0xFFFFFFFFull) {
        *error = "<tile> " + std::to_string(gids->size() + 1) + " has gid=\"" + Shown(text) +
                 "\"; a tile id is a number 0..4294967295";
        return false;
      }
      gids->push_back(uint32_t(value));
    }
  } else if (encoding == "csv") {
    if (!compression.empty()) {
      *error = "CSV layer data cannot be compressed (compression=\"" + Shown(compression) + "\")";
      return false;
    }
    const char* at = holder.child_value();
    for (;;) {
      while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') ++at;
      if (*at == '\0') break;
      if (*at < '0' || *at > '9') {
        *error = "the CSV layer data holds '" + Shown(std::string(1, *at)) + "' after " + std::to_string(gids->size()) +
                 " values; only tile ids and commas belong there";
        return false;
      }
      uint64_t value = 0;
      for (; *at >= '0' && *at <= '9'; ++at)
        if (value <= 0xFFFFFFFFull) value = value * 10 + uint64_t(*at - '0');
      if (value > 0xFFFFFFFFull) {
        *error = "the CSV layer data holds a tile id above 4294967295 after " + std::to_string(gids->size()) + " values";
        return false;
      }
      if (gids->size() == limit) {
        *error = "the layer data holds more than " + std::to_string(limit) + " cells";
        return false;
      }
      gids->push_back(uint32_t(value));
      while (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r') ++at;
      if (*at == ',') ++at;
    }
  } else if (encoding == "base64") {
    std::vector<uint8_t> raw, bytes;
    size_t want = limit * 4;
    if (compression.empty()) {
      if (!DecodeBase64(holder.child_value(), want, &bytes, error)) return false;
    } else if (compression == "zlib" || compression == "gzip" || compression == "zstd") {
      // Compressed data is far smaller than the cells; 16 MB of it is more than any map needs.
      if (!DecodeBase64(holder.child_value(), 16u << 20, &raw, error)) return false;
      if (compression == "zstd") {
#ifdef VESTREL_ZSTD
        if (!Unzstd(raw, want, &bytes, error)) return false;
#else
        *error = "layer data compressed with zstd is not read by this build of vestrel-asset (made without libzstd); "
                 "save the map with CSV, base64, base64 zlib or base64 gzip layer data";
        return false;
#endif
      } else if (!Inflate(raw, compression == "zlib" ? 15 : 31, want, &bytes, error)) {
        return false;
      }
    } else {
      *error = "layer data compressed with \"" + Shown(compression) +
               "\" is not read; save the map with CSV, base64, base64 zlib, gzip or zstd layer data";
      return false;
    }
    if (bytes.size() % 4 != 0) {
      *error = "the base64 layer data is " + std::to_string(bytes.size()) + " bytes, not whole 4-byte tile ids";
      return false;
    }
    for (size_t at = 0; at < bytes.size(); at += 4)
      gids->push_back(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 | uint32_t(bytes[at + 2]) << 16 |
                      uint32_t(bytes[at + 3]) << 24);
  } else {
    *error = "layer data in the encoding \"" + Shown(encoding) + "\" is not read (CSV or base64)";
    return false;
  }
  return true;
}

// The global tile ids of a layer's <data>, 257 x 257 of them: the whole layer, or (in an
// infinite map) chunks that cover the 257 x 257 cells from (0, 0), with nothing drawn outside.
bool ReadLayerData(pugi::xml_node data, bool infinite, std::vector<uint32_t>* gids, std::string* error) {
  std::string encoding = data.attribute("encoding").as_string();
  std::string compression = data.attribute("compression").as_string();
  if (!data.child("chunk")) {
    if (!DecodeIds(data, encoding, compression, size_t(MapCells), gids, error)) return false;
    if (gids->size() != size_t(MapCells)) {
      *error = "the layer data holds " + std::to_string(gids->size()) + " cells; the map has " +
               std::to_string(MapCells) + " (257 x 257)";
      return false;
    }
    return true;
  }
  const std::string finite = "; make the map finite (Map > Map Properties), 257 x 257";
  if (!infinite) {
    *error = "the tile layer is stored in chunks (an infinite map)" + finite;
    return false;
  }
  gids->assign(size_t(MapCells), 0);
  std::vector<bool> covered(size_t(MapCells), false);
  // Chunks of 16 x 16 over the map hold 272 x 272 cells; twice the map's is more than any needs.
  size_t room = 2 * size_t(MapCells);
  std::vector<uint32_t> ids;
  for (pugi::xml_node chunk = data.child("chunk"); chunk; chunk = chunk.next_sibling("chunk")) {
    long long x = chunk.attribute("x").as_llong(), y = chunk.attribute("y").as_llong();
    long long width = chunk.attribute("width").as_llong(), height = chunk.attribute("height").as_llong();
    std::string where = "the chunk at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 || uint64_t(width * height) > room) {
      *error = where + " is " + std::to_string(width) + " x " + std::to_string(height);
      *error += " cells, more than the map's chunks need" + finite;
      return false;
    }
    room -= size_t(width * height);
    if (!DecodeIds(chunk, encoding, compression, size_t(width * height), &ids, error)) {
      *error = where + ": " + *error;
      return false;
    }
    if (ids.size() != size_t(width * height)) {
      *error = where + " holds " + std::to_string(ids.size()) + " cells, not its " + std::to_string(width) + " x " +
               std::to_string(height);
      return false;
    }
    for (long long k = 0; k < width * height; ++k) {
      long long cx = x + k % width, cy = y + k / width;
      bool inside = cx >= 0 && cx < MapSize && cy >= 0 && cy < MapSize;
      if (!inside && ids[size_t(k)] != 0) {
        *error = "cell (" + std::to_string(cx) + ", " + std::to_string(cy) + ") holds a tile outside the 257 x 257 map" +
                 finite;
        return false;
      }
      if (!inside) continue;
      size_t cell = size_t(cx + MapSize * cy);
      if (covered[cell]) {
        *error = "two chunks hold cell (" + std::to_string(cx) + ", " + std::to_string(cy) + ")";
        return false;
      }
      covered[cell] = true;
      (*gids)[cell] = ids[size_t(k)];
    }
  }
  for (size_t cell = 0; cell < covered.size(); ++cell)
    if (!covered[cell]) {
      *error = "no chunk holds " + CellText(cell) + ", so the chunks do not cover the 257 x 257 map from (0, 0)" + finite;
      return false;
    }
  return true;
}

// Tiled nests group layers for order only; deeper than this no map is drawn by hand.
constexpr int MaxGroupDepth = 100;

// Tile layers of the map, those inside groups included, in document order. The walk keeps
// its place in the tree itself (no recursion), so a file of groups nested without end cannot
// exhaust the stack; nesting past MaxGroupDepth fails.
bool CollectLayers(pugi::xml_node map, std::vector<pugi::xml_node>* layers, std::vector<pugi::xml_node>* objectLayers,
                   std::string* error) {
  // Counts the groups entered around node. It goes up by one on the way into a group and down by
  // one on each step back out, so neighbouring groups do not add up.
  int depth = 0;
  pugi::xml_node node = map.first_child();
  while (node) {
    std::string name = node.name();
    if (name == "layer") layers->push_back(node);
    if (name == "objectgroup") objectLayers->push_back(node);
    // An empty group has no child to step into and is passed over like any other element. Since
    // only groups are entered, a layer element nested in something else is not found.
    if (name == "group" && node.first_child()) {
      if (++depth > MaxGroupDepth) {
        *error = "nests group layers more than " + std::to_string(MaxGroupDepth) + " deep";
        return false;
      }
      node = node.first_child();
      continue;
    }
    // After the last child the walk climbs until some group has a sibling left to visit. It must
    // not climb past the map's own children: there next_sibling gives a null node, which ends the
    // outer loop.
    while (!node.next_sibling() && node.parent() != map) {
      node = node.parent();
      --depth;
    }
    node = node.next_sibling();
  }
  return true;
}

// A tile set file or name without directories and extension, in lower case.
std::string BaseNameWithoutExtension(std::string path) {
  // Both kinds of slash are cut at, so "..\tiles\MTIL01.TSX" and "tiles/mtil01.tsx" both become
  // "mtil01".
  size_t slash = path.find_last_of("/\\");
  if (slash != std::string::npos) path = path.substr(slash + 1);
  size_t dot = path.rfind('.');
  if (dot != std::string::npos) path = path.substr(0, dot);
  for (char& c : path)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');  // MTIL01.TSX from a DOS disk is the same set
  return path;
}

// A property's value: its value attribute, or its text (how Tiled keeps multi-line strings).
bool PropertyValue(pugi::xml_node properties, const char* name, std::string* value) {
  // The first property of that name wins. When there is none, *value stays untouched, and
  // ReadRecords relies on that for an absent sign text.
  for (pugi::xml_node property = properties.child("property"); property; property = property.next_sibling("property"))
    if (std::strcmp(property.attribute("name").as_string(), name) == 0) {
      // What counts is whether the attribute exists, not whether it is filled: value="" is an
      // empty value and does not fall back to the element's text.
      pugi::xml_attribute attribute = property.attribute("value");
      *value = attribute ? attribute.as_string() : property.child_value();
      return true;
    }
  return false;
}

// A tile set's name as Tiled shows it: its name, else its file's name without the extension.
std::string TilesetName(pugi::xml_node tileset) {
  std::string name = tileset.attribute("name").as_string();
  if (!name.empty()) return name;
  name = tileset.attribute("source").as_string();
  name = name.substr(name.find_last_of("/\\") == std::string::npos ? 0 : name.find_last_of("/\\") + 1);
  // Without a dot rfind gives npos, and substr then keeps the whole name.
  return name.substr(0, name.rfind('.'));
}

// A global tile id as Tiled names the tile: its ID in its tile set, counted from 0, and the
// tile set's name ("tile 2 of trees"); ours is the tile set the game's tiles come from.
std::string TileAsTiledShowsIt(uint32_t gid, const std::vector<pugi::xml_node>& tilesets, pugi::xml_node ours) {
  // The holder is the set with the highest first id not above gid. With sets starting at 1 and
  // 180, id 182 belongs to the second one and is shown as its tile 2. A set without firstgid
  // counts as starting at 1.
  pugi::xml_node holder;
  uint64_t holderFirst = 0;
  for (pugi::xml_node tileset : tilesets) {
    uint64_t first = tileset.attribute("firstgid").as_ullong(1);
    if (first <= gid && first >= holderFirst) holder = tileset, holderFirst = first;
  }
  if (!holder) return "tile id " + std::to_string(gid) + ", which no tile set of the map holds";
  std::string tile = "tile " + std::to_string(gid - holderFirst) + " of ";
  return holder == ours ? tile + "mtil01" : tile + "the other tile set '" + TilesetName(holder) + "'";
}

// Takes a whole decimal number that fits 16 bits and leaves *value alone otherwise. Seven
// characters hold "-32768" with one to spare, and so few digits cannot overflow strtol. Text
// behind the number fails, as in "12a", and so does a text without digits.
bool ParseField(const std::string& text, int16_t* value) {
  if (text.empty() || text.size() > 7) return false;
  char* end = nullptr;
  long number = std::strtol(text.c_str(), &end, 10);
  if (*end != '\0' || number < -32768 || number > 32767) return false;
  *value = int16_t(number);
  return true;
}

// An object of a layer as a warning names it: the layer, the object's id and its name.
std::string ObjectText(pugi::xml_node layer, pugi::xml_node object) {
  std::string name = object.attribute("name").as_string();
  return "layer '" + Shown(layer.attribute("name").as_string()) + "', object id " + Shown(object.attribute("id").as_string()) +
         (name.empty() ? "" : " ('" + Shown(name) + "')");
}

// The objects of a layer whose records are not read, each a warning.
void WarnUnread(pugi::xml_node layer, const std::string& why, std::vector<std::string>* warnings) {
  for (pugi::xml_node object = layer.child("object"); object; object = object.next_sibling("object"))
    warnings->push_back(ObjectText(layer, object) + ": not read, " + why);
}

bool ReadRecords(pugi::xml_node layer, MapControlRecords* records, std::vector<std::string>* warnings,
                 std::string* error) {
  *records = MapControlRecords{};
  pugi::xml_node layerProperties = layer.child("properties");
  std::string value;
  for (int list = 1; list <= 2; ++list) {
    int16_t* count = list == 1 ? &records->Count1 : &records->Count2;
    std::string name = "count" + std::to_string(list);
    if (PropertyValue(layerProperties, name.c_str(), &value) && !ParseField(value, count)) {
      *error = "the map control layer's " + name;
      *error += " is '" + Shown(value) + "', not a number -32768..32767";
      return false;
    }
  }
  for (pugi::xml_node property : layerProperties.children("property")) {
    std::string name = property.attribute("name").as_string();
    if (name != "count1" && name != "count2")
      warnings->push_back("layer '" + std::string(ControlLayerName) + "': its property '" + Shown(name) +
                          "' is not read (the layer's are count1 and count2)");
  }
  int number = 0;
  for (pugi::xml_node object = layer.child("object"); object; object = object.next_sibling("object"), ++number) {
    std::string type = object.attribute("type").as_string();
    if (type.empty()) type = object.attribute("class").as_string();  // Tiled 1.9 and later say class
    std::string name = object.attribute("name").as_string();
    std::string what = "map control object " + std::to_string(number + 1) + " (id " +
                       Shown(object.attribute("id").as_string()) + (name.empty() ? "" : ", named '" + Shown(name) + "'") +
                       ")";
    if (type != "list1" && type != "list2") {
      *error = what;
      *error += " has the type '" + Shown(type) + "'" + (type.empty() ? " (none)" : "") +
                "; a record is of type list1 or list2 (" + ObjectTypesFile + " beside the map offers both)";
      return false;
    }
    // The file's counts are 16-bit; the game keeps the first 101 and 1000 records and reads past
    // the rest, which travel all the same.
    if ((type == "list1" ? records->List1.size() : records->List2.size()) == 32767) {
      *error = what + ": a list holds at most 32767 records (its count is a 16-bit number)";
      return false;
    }
    int fieldCount = type == "list1" ? 6 : 5;
    // An object on the map stands on the cell its first two fields name; a field Tiled left
    // out is the object type's default, 0 (Tiled saves only the values changed). A tile object
    // (one with a gid) is placed by its bottom-left corner, and Tiled shows it above that point.
    int16_t fields[6] = {0, 0, 0, 0, 0, 0};
    double height = object.attribute("height").as_double(0);
    double at[2] = {object.attribute("x").as_double(),
                    object.attribute("y").as_double() - (object.attribute("gid") ? (height > 0 ? height : 16) : 0)};
    bool onMap = at[0] >= 0 && at[0] < 16 * MapSize && at[1] >= 0 && at[1] < 16 * MapSize;
    pugi::xml_node properties = object.child("properties");
    std::string missing;
    for (int f = 0; f < fieldCount; ++f) {
      std::string field = "f" + std::to_string(f + 1);
      bool given = PropertyValue(properties, field.c_str(), &value);
      if (onMap && f < 2) {
        fields[f] = int16_t(at[f] / 16);
        if (given)
          warnings->push_back(ObjectText(layer, object) + ": its property " + field + " ('" + Shown(value) +
                              "') is not read; the cell the object stands on, (" + std::to_string(int(at[0] / 16)) +
                              ", " + std::to_string(int(at[1] / 16)) + "), gives f1 and f2");
      } else if (given && !ParseField(value, &fields[f])) {
        *error = what;
        *error += ": its property " + field;
        *error += " is '" + Shown(value) + "', not a number -32768..32767";
        return false;
      } else if (!given && f < 2) {
        missing += missing.empty() ? field : " and " + field;
      }
    }
    if (!missing.empty())
      warnings->push_back(ObjectText(layer, object) + ": stands off the map (x " + Shown(object.attribute("x").as_string("0")) +
                          ", y " + Shown(object.attribute("y").as_string("0")) + ") with no property " + missing +
                          ", which read" + (missing.size() > 2 ? "" : "s") + " as 0; move it onto the cell it names");
    for (pugi::xml_node property : properties.children("property")) {
      std::string field = property.attribute("name").as_string();
      bool known = field == "text" ? type == "list2"
                                   : field.size() == 2 && field[0] == 'f' && field[1] >= '1' && field[1] <= '0' + fieldCount;
      if (!known)
        warnings->push_back(ObjectText(layer, object) + ": its property '" + Shown(field) + "' is not read (a " + type +
                            " record reads " + (type == "list1" ? "f1..f6" : "f1..f5 and text") + ")");
    }
    if (type == "list1") {
      records->List1.push_back({fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
    } else {
      MapControlRecords::Sign sign{{fields[0], fields[1], fields[2], fields[3], fields[4]}, ""};
      std::string text;
      PropertyValue(properties, "text", &text);
      uint32_t bad = 0;
      if (!Utf8ToCp437(text, &sign.Text, &bad)) {
        *error = what + ": its text holds " + ShownCodePoint(bad) +
                 ", which the game's font cannot draw: it holds codes 0 to 127 (ASCII) only";
        return false;
      }
      records->List2.push_back(sign);
    }
  }
  if (records->List1.size() > size_t(MapControlCapacity1) || records->List2.size() > size_t(MapControlCapacity2))
    warnings->push_back("layer '" + std::string(ControlLayerName) + "' holds " + std::to_string(records->List1.size()) +
                        " list1 and " + std::to_string(records->List2.size()) + " list2 records; the game keeps the "
                        "first " + std::to_string(MapControlCapacity1) + " and " + std::to_string(MapControlCapacity2) +
                        " and reads past the rest");
  return true;
}

// The tile set of the map the game's tiles come from: the one named mtil01 (by its file or
// its name), else the only one.
pugi::xml_node OurTileset(pugi::xml_node map) {
  pugi::xml_node ours, only = map.child("tileset");
  for (pugi::xml_node tileset = only; tileset; tileset = tileset.next_sibling("tileset"))
    if (BaseNameWithoutExtension(tileset.attribute("source").as_string()) == "mtil01" ||
        BaseNameWithoutExtension(tileset.attribute("name").as_string()) == "mtil01")
      ours = tileset;
  return ours || only.next_sibling("tileset") ? ours : only;
}

// What an honest Tiled file in XML comes near: a map of <tile> elements has 66049 of them and
// a few thousand more for the records; past this count of markup (each starts with '<') the
// file is refused before it is parsed, so the parser's memory stays a small multiple of it.
constexpr size_t MaxXmlMarkup = 500000;
// Deeper than this a tile set holds nothing Tiled writes (its deepest is a class property's
// members, a few levels).
constexpr int MaxXmlDepth = 256;

// A map or tile set in either form as its XML document; text of the other form fails saying
// what it is.
bool LoadTiledDocument(const uint8_t* text, size_t size, TiledFormat format, pugi::xml_document* document,
                       std::string* error) {
  size_t first = size >= 3 && text[0] == 0xEF && text[1] == 0xBB && text[2] == 0xBF ? 3 : 0;
  while (first < size && (text[first] == ' ' || text[first] == '\t' || text[first] == '\r' || text[first] == '\n')) ++first;
  bool looksJson = first < size && (text[first] == '{' || text[first] == '[');
  if (format == TiledXml && looksJson) {
    *error = "holds JSON, not XML: a map saved in Tiled's JSON format is read from a file named .tmj";
    return false;
  }
  if (format == TiledJson && first < size && text[first] == '<') {
    *error = "holds XML, not JSON: a map saved in Tiled's XML format (TMX) is read from a file named .tmx";
    return false;
  }
  if (format == TiledJson) return TiledJsonToXml(text, size, document, error);
  if (size_t(std::count(text, text + size, uint8_t('<'))) > MaxXmlMarkup) {
    *error = "holds more than " + std::to_string(MaxXmlMarkup) + " elements, far more than a 257 x 257 map needs";
    return false;
  }
  pugi::xml_parse_result parsed = document->load_buffer(text, size, pugi::parse_default, pugi::encoding_utf8);
  if (!parsed) {
    *error = std::string("is not well-formed XML (") + parsed.description() + " at byte " + std::to_string(parsed.offset) +
             ")";
    return false;
  }
  return true;
}

// How deep the elements under node nest, walked without recursion; stops counting past limit.
int NestingDepth(pugi::xml_node node, int limit) {
  int depth = 0, deepest = 0;
  pugi::xml_node at = node.first_child();
  if (!at) return 0;
  depth = 1;
  while (at && at != node) {
    deepest = std::max(deepest, depth);
    if (deepest > limit) return deepest;
    if (at.first_child()) {
      at = at.first_child();
      ++depth;
      continue;
    }
    while (at != node && !at.next_sibling()) {
      at = at.parent();
      --depth;
    }
    if (at != node) at = at.next_sibling();
  }
  return deepest;
}

// Where an element's start tag lies in the text it was parsed from: from its '<' to past its
// '>'; false when it cannot be found (a document built otherwise).
bool StartTagOf(const std::string& text, pugi::xml_node node, size_t* start, size_t* end) {
  ptrdiff_t name = node.offset_debug();
  if (name <= 0 || size_t(name) >= text.size() || text[size_t(name) - 1] != '<') return false;
  char quote = 0;
  for (size_t at = size_t(name); at < text.size(); ++at) {
    char c = text[at];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      *start = size_t(name) - 1;
      *end = at + 1;
      return true;
    }
  }
  return false;
}

// An element's start tag as pugixml writes it, with the attributes the node holds now;
// self-closing or not as asked.
std::string StartTagText(pugi::xml_node node, bool selfClosing) {
  pugi::xml_document alone;
  pugi::xml_node copy = alone.append_child(node.name());
  for (pugi::xml_attribute attribute : node.attributes()) copy.append_attribute(attribute.name()) = attribute.value();
  std::ostringstream out;
  alone.save(out, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
  std::string tag = out.str();  // <name a="b"/>
  if (!selfClosing && tag.size() >= 2) tag.replace(tag.size() - 2, 2, ">");
  return tag;
}

// Sets an attribute to value; true when that changed it (or added it).
bool SetAttribute(pugi::xml_node node, const char* name, const std::string& value) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (attribute && value == attribute.as_string()) return false;
  if (!attribute) attribute = node.append_attribute(name);
  attribute.set_value(value.c_str());
  return true;
}

// The last part of a path: its file's name.
std::string FileNameOf(const std::string& path) {
  size_t slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The count to write: the one the layer gives when its records agree with it, else theirs.
int16_t CountToWrite(int16_t given, size_t records) {
  // A count of 0 or less agrees with an empty list and is kept as given, so -1 with no records is
  // written as -1. A count of 5 with 3 records disagrees and becomes 3, which keeps the reader of
  // the file in step with its lines.
  bool agrees = given <= 0 ? records == 0 : size_t(given) == records;
  return agrees ? given : int16_t(records);
}

}  // namespace

TiledFormat TiledFormatOf(const std::string& path) {
  // Looks at the file's name alone, so a dot in a directory name cannot decide the format.
  std::string name = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  // The name must be longer than the ending: "Map.TMJ" is JSON, but a file called just ".json" is
  // taken as XML, like any other ending.
  for (const char* json : {".tmj", ".tsj", ".json"})
    if (name.size() > std::strlen(json) && name.compare(name.size() - std::strlen(json), std::string::npos, json) == 0)
      return TiledJson;
  return TiledXml;
}

// FormatMapTmx names the tile set by this file, so the set has to be saved under it. Its base name
// is also what ParseMapTmx looks for to find the game's set among several.
const char* TilesetFileName(TiledFormat format) { return format == TiledJson ? "mtil01.tsj" : "mtil01.tsx"; }

bool FormatMapTmx(const int16_t* cells, const MapControlRecords* records, TiledFormat format, std::string* text,
                  std::string* error) {
  // The cells are checked while this text is built, before there is a document, so a failure
  // leaves *text unchanged.
  std::string csv = "\n";
  for (int y = 0; y < MapSize; ++y) {
    for (int x = 0; x < MapSize; ++x) {
      size_t cell = size_t(x + MapSize * y);
      if (cells[cell] < 0 || cells[cell] >= TileSlots) {
        *error = CellText(cell) + " holds " + std::to_string(cells[cell]) +
                 ", no tile of the tile set (0..178); a Tiled map cannot hold it";
        return false;
      }
      // Tiled keeps id 0 for an empty cell, so tiles are written one higher: tile 0 as 1, tile 178
      // as 179. This goes with the firstgid of 1 below, and the two can only change together.
      csv += std::to_string(cells[cell] + 1);
      // A comma follows each value, at the ends of rows too, except the last one of the map.
      if (x + 1 < MapSize || y + 1 < MapSize) csv += ',';
    }
    csv += '\n';
  }
  pugi::xml_document document;
  pugi::xml_node map = StartDocument(&document, "map");
  map.append_attribute("orientation") = "orthogonal";
  map.append_attribute("renderorder") = "right-down";
  map.append_attribute("width") = MapSize;
  map.append_attribute("height") = MapSize;
  map.append_attribute("tilewidth") = 16;
  map.append_attribute("tileheight") = 16;
  map.append_attribute("infinite") = 0;
  // Layer ids 1 and 2 are used below, the second only when there are records, so the next free one
  // is 3 or 2.
  map.append_attribute("nextlayerid") = records ? 3 : 2;
  // Created here to keep its place among the attributes, and filled in after the objects have been
  // numbered.
  pugi::xml_attribute nextObject = map.append_attribute("nextobjectid");
  pugi::xml_node tileset = map.append_child("tileset");
  tileset.append_attribute("firstgid") = 1;
  tileset.append_attribute("source") = TilesetFileName(format);
  pugi::xml_node layer = map.append_child("layer");
  layer.append_attribute("id") = 1;
  layer.append_attribute("name") = "map";
  layer.append_attribute("width") = MapSize;
  layer.append_attribute("height") = MapSize;
  pugi::xml_node data = layer.append_child("data");
  data.append_attribute("encoding") = "csv";
  data.append_child(pugi::node_pcdata).set_value(csv.c_str());
  int nextId = 1;
  if (records) {
    pugi::xml_node group = map.append_child("objectgroup");
    group.append_attribute("id") = 2;
    group.append_attribute("name") = ControlLayerName;
    pugi::xml_node properties = group.append_child("properties");
    // The counts are written as they are, even where they differ from the lists, so that a count
    // such as -1 for an empty list survives the trip through Tiled.
    AddProperty(properties, "count1", "int", std::to_string(records->Count1));
    AddProperty(properties, "count2", "int", std::to_string(records->Count2));
    for (size_t k = 0; k < records->List1.size(); ++k)
      AddRecordObject(group, &nextId, "list1", k, records->List1[k].data(), 6, nullptr);
    for (size_t k = 0; k < records->List2.size(); ++k)
      AddRecordObject(group, &nextId, "list2", k, records->List2[k].Fields.data(), 5, &records->List2[k].Text);
  }
  // Assigns through the handle into the document, so it has to come before the document is turned
  // into text.
  nextObject = nextId;
  *text = format == TiledJson ? TiledXmlToJson(document) : Saved(document);
  return true;
}

std::string FormatTileset(TiledFormat format) {
  pugi::xml_document document;
  pugi::xml_node tileset = StartDocument(&document, "tileset");
  tileset.append_attribute("name") = "mtil01";
  tileset.append_attribute("tilewidth") = 16;
  tileset.append_attribute("tileheight") = 16;
  tileset.append_attribute("tilecount") = TileSlots;
  // Sixteen tiles of 16 pixels make the image's width of 256; its height of 192 gives 12 rows, 192
  // places, of which the tile count covers the first 179.
  tileset.append_attribute("columns") = 16;
  pugi::xml_node image = tileset.append_child("image");
  image.append_attribute("source") = TmxTilesImageFile;
  image.append_attribute("width") = 256;
  image.append_attribute("height") = 192;
  return format == TiledJson ? TiledXmlToJson(document) : Saved(document);
}

// Describes the two record types for Tiled's object editor. The defaults have to stay 0 and empty:
// Tiled leaves unchanged values out of the map, and ReadRecords fills the gaps with exactly those.
std::string FormatObjectTypes() {
  pugi::xml_document document;
  pugi::xml_node declaration = document.append_child(pugi::node_declaration);
  declaration.append_attribute("version") = "1.0";
  declaration.append_attribute("encoding") = "UTF-8";
  pugi::xml_node types = document.append_child("objecttypes");
  for (int list = 1; list <= 2; ++list) {
    pugi::xml_node type = types.append_child("objecttype");
    type.append_attribute("name") = list == 1 ? "list1" : "list2";
    type.append_attribute("color") = list == 1 ? "#ffe0a000" : "#ff00a0e0";
    for (int f = 1; f <= (list == 1 ? 6 : 5); ++f) {
      pugi::xml_node property = type.append_child("property");
      property.append_attribute("name") = ("f" + std::to_string(f)).c_str();
      property.append_attribute("type") = "int";
      property.append_attribute("default") = "0";
    }
    if (list == 2) {
      pugi::xml_node property = type.append_child("property");
      property.append_attribute("name") = "text";
      property.append_attribute("type") = "string";
      property.append_attribute("default") = "";
    }
  }
  return Saved(document);
}

std::string FormatTiledProject(const std::string& assetTool, const std::string& dataFolder) {
  // Tiled 1.8 takes the object types from objectTypesFile; 1.9 and later from the class types
  // marked for objects (and ignore the file).
  nlohmann::ordered_json classes = nlohmann::ordered_json::array();
  for (int list = 1; list <= 2; ++list) {
    nlohmann::ordered_json members = nlohmann::ordered_json::array();
    for (int f = 1; f <= (list == 1 ? 6 : 5); ++f)
      members.push_back({{"name", "f" + std::to_string(f)}, {"type", "int"}, {"value", 0}});
    if (list == 2) members.push_back({{"name", "text"}, {"type", "string"}, {"value", ""}});
    classes.push_back({{"color", list == 1 ? "#ffe0a000" : "#ff00a0e0"},
                       {"id", list},
                       {"members", members},
                       {"name", "list" + std::to_string(list)},
                       {"type", "class"},
                       {"useAs", {"object"}}});
  }
  // "Import and play" brings the folder back into the data folder and starts the game there.
  // Tiled takes the command line apart at spaces outside double quotes, and no shell sees it;
  // a path holding a double quote cannot be given, and the command is left out.
  nlohmann::ordered_json commands = nlohmann::ordered_json::array();
  if (!assetTool.empty() && (assetTool + dataFolder).find('"') == std::string::npos)
    commands.push_back({{"arguments", "import \"%mappath\" \"" + dataFolder + "\" --play"},
                        {"command", assetTool},
                        {"enabled", true},
                        {"name", "Import and play"},
                        {"saveBeforeExecute", true},
                        {"shortcut", ""},
                        {"showOutput", true},
                        {"workingDirectory", "%mappath"}});
  nlohmann::ordered_json project = {{"automappingRulesFile", ""},
                                    {"commands", commands},
                                    {"extensionsPath", "extensions"},
                                    {"folders", {"."}},
                                    {"objectTypesFile", ObjectTypesFile},
                                    {"propertyTypes", classes}};
  return project.dump(4) + "\n";
}

bool ParseMapTmx(const uint8_t* text, size_t size, TiledFormat format, bool readRecords, int16_t* cells,
                 MapControlRecords* records, bool* hasRecords, std::string* error, std::vector<std::string>* warnings) {
  *hasRecords = false;
  pugi::xml_document document;
  if (!LoadTiledDocument(text, size, format, &document, error)) return false;
  pugi::xml_node map = document.child("map");
  if (!map) {
    *error = "is not a Tiled map (no <map> element)";
    return false;
  }
  std::string orientation = map.attribute("orientation").as_string("orthogonal");
  if (orientation != "orthogonal") {
    *error = "is an " + Shown(orientation) + " map; the game's map is orthogonal";
    return false;
  }
  // An infinite map's size is what the author set last; its chunks say where the cells are.
  bool infinite = map.attribute("infinite").as_int() != 0;
  // Sizes are whole numbers as Tiled writes them: 257.5 is no 257.
  auto is = [](pugi::xml_attribute attribute, int value) { return std::string(attribute.as_string()) == std::to_string(value); };
  bool sized = infinite || (is(map.attribute("width"), MapSize) && is(map.attribute("height"), MapSize));
  if (!sized || !is(map.attribute("tilewidth"), 16) || !is(map.attribute("tileheight"), 16)) {
    *error = "is a map of " + Shown(map.attribute("width").as_string("?")) + " x " +
             Shown(map.attribute("height").as_string("?")) + " tiles of " + Shown(map.attribute("tilewidth").as_string("?")) +
             " x " + Shown(map.attribute("tileheight").as_string("?")) + "; the game's map is 257 x 257 tiles of 16 x 16";
    return false;
  }
  std::vector<pugi::xml_node> tilesets;
  for (pugi::xml_node tileset = map.child("tileset"); tileset; tileset = tileset.next_sibling("tileset"))
    tilesets.push_back(tileset);
  pugi::xml_node ours = OurTileset(map);
  if (!ours) {
    *error = tilesets.empty() ? "has no tile set" : "has several tile sets and none is mtil01 (the game's tile set)";
    return false;
  }
  uint64_t firstGid = ours.attribute("firstgid").as_ullong(1);
  if (firstGid < 1 || firstGid > 0x0FFFFFFF) {
    *error = "gives its tile set the first id " + Shown(ours.attribute("firstgid").as_string()) + "; ids start at 1";
    return false;
  }
  std::vector<pugi::xml_node> layers, objectLayers;
  if (!CollectLayers(map, &layers, &objectLayers, error)) return false;
  if (layers.size() != 1) {
    std::string names;
    for (size_t k = 0; k < layers.size() && k < 3; ++k)
      names += (k ? ", '" : " ('") + Shown(layers[k].attribute("name").as_string()) + "'";
    if (!names.empty()) names += layers.size() > 3 ? ", ...)" : ")";
    *error = "has " + std::to_string(layers.size()) + " tile layers" + names +
             "; the game's map is one layer (merge them, or delete the extra ones)";
    return false;
  }
  if (!infinite && (layers[0].attribute("width").as_int(MapSize) != MapSize ||
                    layers[0].attribute("height").as_int(MapSize) != MapSize)) {
    *error = "has a tile layer that is not 257 x 257";
    return false;
  }
  std::vector<uint32_t> gids;
  std::string why;
  if (!ReadLayerData(layers[0].child("data"), infinite, &gids, &why)) {
    *error = "tile layer '" + Shown(layers[0].attribute("name").as_string()) + "': " + why;
    return false;
  }
  size_t flipped = size_t(std::count_if(gids.begin(), gids.end(), [](uint32_t gid) { return (gid & FlipBits) != 0; }));
  for (size_t cell = 0; cell < gids.size(); ++cell) {
    uint32_t gid = gids[cell];
    if (gid & FlipBits) {
      *error = CellText(cell) + " holds " + TileAsTiledShowsIt(gid & ~FlipBits, tilesets, ours) + " flipped or rotated" +
               (flipped > 1 ? " (and " + std::to_string(flipped - 1) + " more cell" + (flipped > 2 ? "s)" : ")") : "") +
               "; the game draws tiles only as they are";
      return false;
    }
    if (gid == 0) {
      cells[cell] = 0;  // an empty cell: tile 0, the empty tile
      continue;
    }
    if (gid < firstGid || gid - firstGid >= uint64_t(TileSlots)) {
      *error = CellText(cell) + " holds " + TileAsTiledShowsIt(gid, tilesets, ours) + ", not one of the tiles 0.." +
               std::to_string(TileSlots - 1) + " of mtil01, the game's tile set";
      return false;
    }
    cells[cell] = int16_t(gid - firstGid);
  }
  // Without --mcf the records stay where they are, so no object is looked at.
  std::vector<std::string> unused;
  for (pugi::xml_node layer : objectLayers) {
    bool control = std::string(layer.attribute("name").as_string()) == ControlLayerName;
    if (control && !*hasRecords) {
      if (readRecords && !ReadRecords(layer, records, warnings ? warnings : &unused, error)) return false;
      *hasRecords = true;
    } else if (readRecords && warnings) {
      WarnUnread(layer, control ? "as the records come from the first layer of that name"
                                : std::string("as records come from the layer \"") + ControlLayerName + "\" alone",
                 warnings);
    }
  }
  return true;
}

// Writes each list as a line with its count and then one line a record, ended by CR LF. The text
// is built up in place, so after a failure *text holds the part written so far.
bool FormatMapControlText(const MapControlRecords& records, std::string* text, std::string* error) {
  *text = std::to_string(CountToWrite(records.Count1, records.List1.size())) + "\r\n";
  for (const auto& record : records.List1) {
    for (int f = 0; f < 6; ++f) *text += std::to_string(record[size_t(f)]) + (f < 5 ? "," : "\r\n");
  }
  *text += std::to_string(CountToWrite(records.Count2, records.List2.size())) + "\r\n";
  for (size_t k = 0; k < records.List2.size(); ++k) {
    const MapControlRecords::Sign& sign = records.List2[k];
    // The fifth number gets its comma too, since the text follows on the same line.
    for (int f = 0; f < 5; ++f) *text += std::to_string(sign.Fields[size_t(f)]) + ",";
    const std::string& s = sign.Text;
    std::string what = "list 2, record " + std::to_string(k) + ": its text ";
    if (s.find('\x1A') != std::string::npos) {
      *error = what + "holds a Ctrl-Z, which ends a map control file";
      return false;
    }
    // An empty text is written here as a pair of quotes, so the code below has at least one
    // character to look at when it takes the first and the last.
    if (s.find('"') == std::string::npos) {
      *text += "\"" + s + "\"\r\n";  // quoted, as the pack writes them: commas and line ends stay
      continue;
    }
    // With a double quote inside, only an unquoted field can carry it: the text must not start
    // with a quote, space or tab, end with a space, or hold a comma or carriage return.
    bool plain = s[0] != '"' && s[0] != ' ' && s[0] != '\t' && s.back() != ' ' && s.find(',') == std::string::npos &&
                 s.find('\r') == std::string::npos;
    if (!plain) {
      *error = what + "holds a double quote and needs quoting, which the map control file cannot write";
      return false;
    }
    *text += s + "\r\n";
  }
  return true;
}

std::string UpdatedTileset(const std::vector<uint8_t>& old, TiledFormat format, std::string* picture, std::string* why) {
  why->clear();
  if (format == TiledJson) return UpdatedTilesetJson(old.data(), old.size(), TileSlots, picture, why);
  if (size_t(std::count(old.begin(), old.end(), uint8_t('<'))) > MaxXmlMarkup) {
    *why = "holds more than " + std::to_string(MaxXmlMarkup) + " elements, far more than a tile set needs";
    return "";
  }
  pugi::xml_document document;
  pugi::xml_node tileset;
  if (document.load_buffer(old.data(), old.size(), pugi::parse_default, pugi::encoding_utf8))
    tileset = document.child("tileset");
  if (!tileset) {
    *why = "is not a Tiled tile set";
    return "";
  }
  if (NestingDepth(document, MaxXmlDepth) > MaxXmlDepth) {
    *why = "nests its elements more than " + std::to_string(MaxXmlDepth) + " deep, which no Tiled tile set does";
    return "";
  }
  if (tileset.attribute("tilewidth").as_int(16) != 16 || tileset.attribute("tileheight").as_int(16) != 16) {
    *why = "is a tile set of tiles other than 16 x 16";
    return "";
  }
  pugi::xml_node image = tileset.child("image");
  std::string source = image.attribute("source").as_string(TmxTilesImageFile);
  if (FileNameOf(source) != *picture) {
    *why = "is a tile set of another picture";
    return "";
  }
  for (pugi::xml_node tile = tileset.child("tile"); tile; tile = tile.next_sibling("tile"))
    if (tile.attribute("id").as_int(-1) < 0 || tile.attribute("id").as_int(-1) >= TileSlots) {
      *why = "describes a tile outside the game's 179 (id " + Shown(tile.attribute("id").as_string()) + ")";
      return "";
    }
  // Only the tile set's size and its image line are the tool's: the tags that differ are
  // written anew where they stand, and every other byte stays as the author's file has it.
  std::string kept(old.begin(), old.end());
  bool tilesetChanged = false, imageChanged = false;
  for (const auto& [name, value] : {std::pair{"tilewidth", 16}, {"tileheight", 16}, {"tilecount", TileSlots}, {"columns", 16}})
    tilesetChanged |= SetAttribute(tileset, name, std::to_string(value));
  size_t tagStart = 0, tagEnd = 0, imageStart = 0, imageEnd = 0;
  bool found = StartTagOf(kept, tileset, &tagStart, &tagEnd);
  bool tilesetClosed = found && kept[tagEnd - 2] == '/';
  if (image) {
    imageChanged |= SetAttribute(image, "source", source);
    imageChanged |= SetAttribute(image, "width", "256");
    imageChanged |= SetAttribute(image, "height", "192");
    found = found && StartTagOf(kept, image, &imageStart, &imageEnd);
    if (found && imageChanged) kept.replace(imageStart, imageEnd - imageStart, StartTagText(image, kept[imageEnd - 2] == '/'));
    if (found && tilesetChanged) kept.replace(tagStart, tagEnd - tagStart, StartTagText(tileset, tilesetClosed));
  } else if (found) {
    std::string line = "\n <image source=\"" + std::string(TmxTilesImageFile) + "\" width=\"256\" height=\"192\"/>";
    kept.replace(tagStart, tagEnd - tagStart, StartTagText(tileset, false) + line + (tilesetClosed ? "\n</tileset>" : ""));
  }
  // The file as it now reads must say what the tool wrote, and hold the rest as it was.
  pugi::xml_document check;
  pugi::xml_node back;
  if (found && check.load_buffer(kept.data(), kept.size(), pugi::parse_default, pugi::encoding_utf8))
    back = check.child("tileset");
  bool right = back && back.attribute("tilecount").as_int() == TileSlots && back.attribute("columns").as_int() == 16 &&
               back.attribute("tilewidth").as_int() == 16 && back.attribute("tileheight").as_int() == 16 &&
               back.child("image").attribute("width").as_int() == 256 &&
               back.child("image").attribute("height").as_int() == 192;
  if (!right) {
    *why = "cannot be brought up to date in place (its tile size, counts or image are written in a way the tool does "
           "not edit)";
    return "";
  }
  *picture = image ? source : std::string(TmxTilesImageFile);
  return kept;
}

std::string MapTilesetSource(const std::vector<uint8_t>& bytes, TiledFormat format) {
  pugi::xml_document document;
  std::string why;
  if (!LoadTiledDocument(bytes.data(), bytes.size(), format, &document, &why)) return "";
  return OurTileset(document.child("map")).attribute("source").as_string();
}

std::string MapDiffers(const std::vector<uint8_t>& bytes, TiledFormat format, const int16_t* cells,
                       const MapControlRecords* records, bool* hasRecords, std::string* tilesetSource) {
  std::vector<int16_t> old(MapCells);
  MapControlRecords oldRecords;
  std::string why;
  *hasRecords = false;
  if (!ParseMapTmx(bytes.data(), bytes.size(), format, true, old.data(), &oldRecords, hasRecords, &why))
    return "is no map map-tmx can compare (it " + why + ")";
  *tilesetSource = MapTilesetSource(bytes, format);
  size_t cell = 0;
  while (cell < size_t(MapCells) && old[cell] == cells[cell]) ++cell;
  if (cell < size_t(MapCells))
    return "holds cells other than the folder's map (first: " + CellText(cell) + " is tile " + std::to_string(old[cell]) +
           ", the folder's " + std::to_string(cells[cell]) + ")";
  if (!*hasRecords) return "";
  if (!records) return "holds map control records, and the folder has no 1.mcf";
  std::string oldText, newText;
  if (!FormatMapControlText(oldRecords, &oldText, &why) || !FormatMapControlText(*records, &newText, &why))
    return "holds map control records other than the folder's 1.mcf";
  if (oldText == newText) return "";
  // The first record (a line of the file's text past the counts) that is not the folder's.
  auto lines = [](const std::string& text) {
    std::vector<std::string> split;
    for (size_t at = 0, end; at < text.size(); at = end + 2) {
      end = text.find("\r\n", at);
      if (end == std::string::npos) end = text.size();
      split.push_back(text.substr(at, end - at));
    }
    return split;
  };
  std::vector<std::string> was = lines(oldText), now = lines(newText);
  size_t line = 0;
  while (line < was.size() && line < now.size() && was[line] == now[line]) ++line;
  std::string place;
  size_t list1End = 1 + oldRecords.List1.size();
  if (line == 0)
    place = "the count of list 1";
  else if (line < list1End)
    place = "list 1, record " + std::to_string(line - 1);
  else if (line == list1End)
    place = "the count of list 2";
  else
    place = "list 2, record " + std::to_string(line - list1End - 1);
  auto shown = [](const std::vector<std::string>& text, size_t k) {
    return k < text.size() ? "'" + Shown(Cp437ToUtf8(text[k])) + "'" : std::string("none");
  };
  return "holds map control records other than the folder's 1.mcf (first: " + place + " is " + shown(was, line) +
         ", the folder's " + shown(now, line) + ")";
}

bool PathInsideMapFolder(const std::string& folder, const std::string& source, std::string* path) {
  if (source.empty() || source[0] == '/' || source.find('\\') != std::string::npos ||
      source.find(':') != std::string::npos)
    return false;
  std::vector<std::string> parts;
  std::string whole = folder + source;
  for (size_t at = 0, end; at <= whole.size(); at = end + 1) {
    end = whole.find('/', at);
    if (end == std::string::npos) end = whole.size();
    std::string part = whole.substr(at, end - at);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else {
      parts.push_back(part);
    }
  }
  if (parts.empty()) return false;
  path->clear();
  for (const std::string& part : parts) *path += (path->empty() ? "" : "/") + part;
  return true;
}
