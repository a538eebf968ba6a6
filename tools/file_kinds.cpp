// Telling the author's file kinds apart, and the commands that serve each.
#include "file_kinds.h"

#include <cstring>

#include "machine/formats.h"

namespace {

// Sorts a file into one of the author's kinds by its lower-cased base name, its signature or its
// first bytes, and turns a kind into a phrase naming the commands for it. AuthorFileKindOf runs
// the tests in a fixed order and the first match wins. The suffix tests here compare case exactly,
// so names go through LowerBaseName first. The functions share no state and open no file: the
// caller passes the path and the bytes.
bool EndsWith(const std::string& text, const char* end) {
  size_t n = std::strlen(end);
  return text.size() >= n && text.compare(text.size() - n, n, end) == 0;
}

}  // namespace

// Only '/' separates directories and only ASCII A to Z change, so "data/MTIL01.MPX" gives
// "mtil01.mpx". A path ending in '/' gives an empty name.
std::string LowerBaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  for (char& c : name)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return name;
}

const char* ImageKindByName(const std::string& path) {
  std::string name = LowerBaseName(path);
  if (name == "mfig01.mpx" || name == "mfig02.mpx" || name == "mfig03.mpx" || name == "mfig04.mpx") return "sprites";
  if (name == "mtil01.mpx") return "tiles";
  if (name == "triangle.mpx") return "image";
  return nullptr;
}

bool LooksLikeMapControlFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The name alone decides here, so even an empty .mcf file counts as a map control file.
  if (EndsWith(LowerBaseName(path), ".mcf")) return true;
  if (bytes.empty() || bytes[0] == MemoryImageTag) return false;
  // Only the first 4096 bytes are searched for a NUL; one further on does not rule the file out.
  size_t scan = bytes.size() < 4096 ? bytes.size() : 4096;
  for (size_t k = 0; k < scan; ++k)
    if (bytes[k] == 0) return false;
  size_t at = 0;
  while (at < bytes.size() && bytes[at] == ' ') ++at;
  if (at == bytes.size()) return false;
  uint8_t first = bytes[at];
  return (first >= '0' && first <= '9') || first == '-' || first == '+' || first == '&' || first == '.';
}

AuthorFileKind AuthorFileKindOf(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string name = LowerBaseName(path);
  static const uint8_t Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // The size test must come first, since memcmp reads eight bytes. Standing before the name tests,
  // it makes a PNG named x.csv a FilePng.
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), Signature, 8) == 0) return FilePng;
  if (name == "1.agm" || name == "1a.agm" || name == "1b.agm") return FileMapPiece;
  if (EndsWith(name, ".tmx") || EndsWith(name, ".tmj")) return FileTmx;
  if (EndsWith(name, ".csv")) return FileCsv;
  // This has to follow the CSV test: a CSV that begins with a digit would pass as a map control
  // file too.
  if (LooksLikeMapControlFile(path, bytes)) return FileMapControl;
  if (bytes.size() >= MemoryImageHeaderBytes && bytes[0] == MemoryImageTag) return FileMemoryImage;
  return FileOther;
}

std::string CommandThatServes(AuthorFileKind kind) {
  switch (kind) {
    case FileMapControl:
      return "is a map control file (text), not an image: 'vestrel-asset mcf FILE' prints its records and "
             "'vestrel-asset info FILE' its counts and line ends";
    case FileMapPiece:
      return "is a piece of the tile map, not an image: 'vestrel-asset map-png DIR OUT.png' draws the map, "
             "'map-csv' and 'map-tmx' write it for editing";
    case FilePng:
      return "is a PNG: 'vestrel-asset from-png IN.png OUT KIND' turns it into a game file";
    case FileCsv:
      return "is map CSV text: 'vestrel-asset map-from-csv IN.csv DIR' turns it into the map files";
    case FileTmx:
      return "is a Tiled map: 'vestrel-asset map-from-tmx IN.tmx DIR' turns it into the map files";
    case FileMemoryImage:
      return "is a memory-image file, not a PNG: 'vestrel-asset to-png FILE OUT.png' makes a PNG of it";
    case FileOther:
      break;
  }
  return "";
}
