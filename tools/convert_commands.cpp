// The converting commands of vestrel-asset: to-png, from-png, map-png, map-csv, map-from-csv,
// map-tmx, map-from-tmx and import (a whole Tiled folder back).
#include <algorithm>
#include <cstring>
#include <sstream>
#include <pugixml.hpp>

#include "colour_match.h"
#include "commands.h"
#include "file_kinds.h"
#include "help.h"
#include "assets/map_control.h"
#include "flow/stores.h"
#include "machine/code_page.h"
#include "machine/files.h"
#include "machine/machine.h"
#include "machine/shown_text.h"
#include "map_csv.h"
#include "map_files.h"
#include "map_records.h"
#include "map_tmx.h"
#include "tiled_json.h"
#include "png/png_io.h"
#include "system/folders.h"
#include "system/process.h"
#include "sheets.h"
#include "tool_files.h"

namespace {

constexpr uint64_t MaxPngBytes = 64u << 20;
constexpr uint64_t MaxCsvBytes = 16u << 20;
// The largest sheet is 256 x 192; a PNG far larger is no sheet and is refused before decoding.
constexpr int MaxPngSide = 1024;

// A palette file's colours (a memory-image file of 1023 or 1024 payload bytes, 4 an entry),
// each 6-bit component widened to 8 bits as the colour registers show it.
bool ReadPaletteRgb(const std::string& path, uint8_t* palette768, std::string* error) {
  // A paint program's palette (what 'palette' writes) is text; the game's is a memory image.
  std::vector<uint8_t> start;
  // This first read just looks at how the file begins. If it fails, control falls through to
  // ReadImageFile, which opens the same path again and decides the outcome and the message.
  if (ReadWholeFile(path, 1u << 20, &start, error)) {
    // Twelve bytes are enough for the longer of the two openings, "GIMP Palette"; the min keeps
    // the range inside a shorter file. rfind with position 0 tests the start of the text alone.
    std::string text(start.begin(), start.begin() + long(std::min<size_t>(start.size(), 12)));
    if (text.rfind("JASC-PAL", 0) == 0 || text.rfind("GIMP Palette", 0) == 0) {
      *error = std::string("is a ") + (text[0] == 'J' ? "JASC" : "GIMP") +
               " palette for paint programs, not a palette file of the game (a memory-image file of 1023 bytes); "
               "without --palette, from-png reads the game's own colours";
      return false;
    }
  }
  ImageFile file;
  if (!ReadImageFile(path, &file, error)) return false;
  // Both sizes cover what the loop below reads: its last index is 4 * 255 + 2 = 1022, so 1023
  // bytes suffice and the fourth byte of an entry is not used.
  if (file.Payload.size() != PaletteFileBytes && file.Payload.size() != PaletteBufferBytes) {
    *error = "payload of " + std::to_string(file.Payload.size()) + " bytes is not a palette (1023 or 1024 bytes)";
    return false;
  }
  // Repacks 4-byte entries into 3-byte ones: entry 2 is read from payload bytes 8..10 and lands in
  // palette768 bytes 6..8. The mask keeps the low six bits, so 0x7F counts as 63 before it is
  // widened.
  for (int c = 0; c < 256; ++c)
    for (int part = 0; part < 3; ++part)
      palette768[3 * c + part] = WidenComponent(uint8_t(file.Payload[size_t(4 * c + part)] & 63));
  return true;
}

// The && stops at a failed encoding, so the file at path is left alone unless there is a complete
// PNG to put there. No transparency mark is added on this path.
bool WritePng(const std::string& path, const IndexedPicture& picture, const uint8_t* palette768, std::string* error) {
  std::vector<uint8_t> png;
  return EncodeIndexedPng(picture, palette768, &png, error) && WriteFileReplacing(path, png, error);
}

// The game loads each of its files by name as one kind: a sheet of another kind under that
// name would stop it, and a map piece, a map control file or a palette is no image file at
// all. "" when OUT may take KIND, else why not.
std::string KindMisfit(const std::string& output, const std::string& kind) {
  std::string name = LowerBaseName(output);
  auto described = [](const std::string& word) {
    return word == "tiles" ? "tile set" : word == "image" ? "single image" : "sprite set";
  };
  if (const char* wanted = ImageKindByName(output)) {
    if (kind == wanted) return "";
    return output + " is the game's " + described(wanted) + ": the game loads it as KIND " + wanted + ", not as a " +
           described(kind) + " (nothing was written)";
  }
  AuthorFileKind byName = AuthorFileKindOf(output, {});
  bool palette = name.size() > 4 && name.compare(name.size() - 4, 4, ".pal") == 0;
  if (byName != FileMapPiece && byName != FileMapControl && !palette) return "";
  return output + " is the name of " +
         (byName == FileMapPiece ? "a map piece" : byName == FileMapControl ? "a map control file" : "a palette file") +
         ", not of an image file: from-png writes sprite sets, tile sets and single images (nothing was written)";
}

// Callers make the SameFile comparison before they read or write anything, and return this status
// as their own.
int RefuseOverwrite(const std::string& output, const std::string& input) {
  return ReportBadFile(output, "is the same file as the input " + input + "; refusing to write over an input");
}

// The map of dir and its tile set (mtil01.mpx); -1 when both are read, else the status after
// the bad file is reported.
int ReadMapAndTiles(const std::string& dir, std::vector<int16_t>* cells, ImageFile* tiles) {
  std::string badFile, error, tilePath = JoinPath(dir, "mtil01.mpx");
  // Just the data pointer is passed on, so the caller must have sized cells to MapCells
  // beforehand.
  if (!ReadMapPieces(dir, cells->data(), &badFile, &error)) return ReportBadFile(badFile, error);
  if (!ReadImageFile(tilePath, tiles, &error)) return ReportBadFile(tilePath, error);
  // The payload must be recognised as a tile set here because map-png later computes record
  // offsets from tile numbers without looking at the payload's size again. When SheetKindOf fails,
  // the || skips the unset kind, and the fixed message replaces its error.
  SheetKind kind;
  if (!SheetKindOf(tiles->Payload, &kind, &error) || kind != SheetTiles)
    return ReportBadFile(tilePath, "is not a tile set (179 tile records of 16 x 16)");
  return -1;
}

// The usual opening of a command: help, or the argument count; -1 to go on.
int CheckArguments(int argc, char** argv, const char* name, int wanted, const char* shape) {
  // Help is looked for before anything is counted, so asking for it succeeds even with the wrong
  // number of arguments.
  if (AsksForHelp(argc, argv)) {
    PrintCommandHelp(name);
    return 0;
  }
  // A lone "-" passes as an operand; a longer argument starting with a dash is refused, since the
  // commands that use this helper take no options.
  for (int k = 1; k < argc; ++k)
    if (argv[k][0] == '-' && argv[k][1] != '\0')
      return ReportBadCommandLine(name, std::string("unknown option '") + argv[k] + "'");
  // argv[0] is not an operand, hence argc - 1: with argc 3 and wanted 2 the command goes on.
  if (argc - 1 != wanted)
    return ReportBadCommandLine(name, std::string(name) + " takes " + shape + " (got " + std::to_string(argc - 1) +
                                          " argument" + (argc - 1 == 1 ? "" : "s") + ")");
  return -1;
}

}  // namespace

int ToPngCommand(int argc, char** argv) {
  int early = CheckArguments(argc, argv, "to-png", 2, "FILE OUT.png");
  if (early >= 0) return early;
  std::string input = argv[1], output = argv[2];
  if (SameFile(input, output)) return RefuseOverwrite(output, input);
  std::string error;
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(input, 16u << 20, &bytes, &error)) return ReportBadFile(input, error);
  AuthorFileKind fileKind = AuthorFileKindOf(input, bytes);
  if (fileKind != FileMemoryImage && fileKind != FileOther) return ReportBadFile(input, CommandThatServes(fileKind));
  ImageFile file;
  if (!ReadImageFile(input, &file, &error)) return ReportBadFile(input, error);
  SheetKind kind;
  if (!SheetKindOf(file.Payload, &kind, &error)) return ReportBadFile(input, error);
  uint8_t defaultPalette[PaletteBytes], palette[PaletteBytes];
  ExpandPalette(DefaultPalette, defaultPalette);
  IndexedPicture sheet;
  PayloadToSheet(file.Payload, kind, defaultPalette, &sheet, palette);
  std::vector<uint8_t> png;
  if (!EncodeIndexedPng(sheet, palette, &png, &error)) return ReportBadFile(output, error);
  // Colour 0 is the blits' transparent colour: marked so, paint programs keep it apart from
  // black. A palette's swatches are colours to look at, all opaque.
  if (kind != SheetPalette && !MarkColourZeroTransparent(&png)) return ReportBadFile(output, "cannot mark colour 0 transparent");
  if (!WriteFileReplacing(output, png, &error)) return ReportBadFile(output, error);
  std::string odd = OddRecords(file.Payload, kind);
  if (!odd.empty()) ReportBadFile(input, "warning: " + odd);
  return 0;
}

int FromPngCommand(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    PrintCommandHelp("from-png");
    return 0;
  }
  std::vector<std::string> operands;
  std::string paletteFile;
  for (int k = 1; k < argc; ++k) {
    std::string argument = argv[k];
    if (argument == "--palette") {
      if (k + 1 == argc) return ReportBadCommandLine("from-png", "--palette needs a FILE");
      paletteFile = argv[++k];
    } else if (argument.size() > 1 && argument[0] == '-') {
      return ReportBadCommandLine("from-png", "unknown option '" + argument + "'");
    } else {
      operands.push_back(argument);
    }
  }
  if (operands.size() != 3)
    return ReportBadCommandLine("from-png", "from-png takes IN.png OUT KIND [--palette FILE] (got " +
                                                std::to_string(operands.size()) + " argument" +
                                                (operands.size() == 1 ? "" : "s") + ")");
  std::string input = operands[0], output = operands[1];
  SheetKind kind;
  if (!SheetKindFromName(operands[2], &kind))
    return ReportBadCommandLine("from-png", "unknown KIND '" + operands[2] + "' (sprites, tiles or image)");
  std::string misnamed = KindMisfit(output, operands[2]);
  if (!misnamed.empty()) return ReportBadCommandLine("from-png", misnamed);
  if (SameFile(input, output)) return RefuseOverwrite(output, input);
  if (!paletteFile.empty() && SameFile(paletteFile, output)) return RefuseOverwrite(output, paletteFile);
  std::string error;
  uint8_t palette[PaletteBytes];
  ExpandPalette(DefaultPalette, palette);
  if (!paletteFile.empty() && !ReadPaletteRgb(paletteFile, palette, &error)) return ReportBadFile(paletteFile, error);
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(input, MaxPngBytes, &bytes, &error)) return ReportBadFile(input, error);
  AuthorFileKind fileKind = AuthorFileKindOf(input, bytes);
  if (fileKind != FilePng && fileKind != FileOther) return ReportBadFile(input, CommandThatServes(fileKind));
  ColourPicture colours;
  if (!DecodeColourPng(bytes.data(), bytes.size(), MaxPngSide, MaxPngSide, &colours, &error))
    return ReportBadFile(input, error);
  IndexedPicture sheet;
  if (!MatchColours(colours, palette, &sheet, &error)) return ReportBadFile(input, error);
  std::vector<uint8_t> payload;
  if (!SheetToPayload(sheet, kind, &payload, &error)) return ReportBadFile(input, error);
  // The import goes ahead as documented; what it changed that the author may not have meant
  // is said on stderr.
  std::vector<std::string> warnings = MatchWarnings(colours, sheet, palette, kind != SheetImage);
  int x = 0, y = 0;
  size_t spare = kind == SheetTiles ? SpareCellPixels(sheet, &x, &y) : 0;
  if (spare > 0)
    warnings.push_back(std::to_string(spare) + " pixel" + (spare == 1 ? " is" : "s are") +
                       " drawn in the 13 cells after tile 178 (first: (" + std::to_string(x) + ", " + std::to_string(y) +
                       ")); the tile set holds tiles 0..178 only, so they are dropped");
  if (!WriteImageFile(output, payload, &error)) return ReportBadFile(output, error);
  for (const std::string& warning : warnings) ReportBadFile(input, "warning: " + warning);
  return 0;
}

int MapPngCommand(int argc, char** argv) {
  int early = CheckArguments(argc, argv, "map-png", 2, "DIR OUT.png");
  if (early >= 0) return early;
  std::string dir = argv[1], output = argv[2];
  std::string tilePath = JoinPath(dir, "mtil01.mpx");
  for (const MapPiece& piece : MapPieces)
    if (SameFile(JoinPath(dir, piece.Name), output)) return RefuseOverwrite(output, JoinPath(dir, piece.Name));
  if (SameFile(tilePath, output)) return RefuseOverwrite(output, tilePath);
  std::vector<int16_t> cells(MapCells);
  ImageFile tiles;
  std::string error;
  int failed = ReadMapAndTiles(dir, &cells, &tiles);
  if (failed >= 0) return failed;
  // The tiles as the tile sheet draws them, each record as the game draws it.
  uint8_t palette[PaletteBytes];
  ExpandPalette(DefaultPalette, palette);
  IndexedPicture sheet;
  uint8_t sheetPalette[PaletteBytes];
  PayloadToSheet(tiles.Payload, SheetTiles, palette, &sheet, sheetPalette);
  const int side = MapSize * TileSide;
  IndexedPicture picture{side, side, std::vector<uint8_t>(size_t(side) * size_t(side), 0)};
  for (int y = 0; y < MapSize; ++y)
    for (int x = 0; x < MapSize; ++x) {
      int tile = cells[size_t(x + MapSize * y)];
      if (tile < 0 || tile >= TileSlots) continue;  // no such tile: left as colour 0
      const uint8_t* pixels = sheet.Pixels.data() + size_t(TileSide * (tile / 16)) * size_t(TileSheetWidth) +
                              size_t(TileSide * (tile % 16));
      for (int r = 0; r < TileSide; ++r)
        std::copy(pixels + r * TileSheetWidth, pixels + r * TileSheetWidth + TileSide,
                  picture.Pixels.data() + size_t(y * TileSide + r) * size_t(side) + size_t(x * TileSide));
    }
  if (!WritePng(output, picture, palette, &error)) return ReportBadFile(output, error);
  return 0;
}

// Needs the map pieces alone, so mtil01.mpx may be absent and is not among the files compared with
// the output.
int MapCsvCommand(int argc, char** argv) {
  int early = CheckArguments(argc, argv, "map-csv", 2, "DIR OUT.csv");
  if (early >= 0) return early;
  std::string dir = argv[1], output = argv[2];
  for (const MapPiece& piece : MapPieces)
    if (SameFile(JoinPath(dir, piece.Name), output)) return RefuseOverwrite(output, JoinPath(dir, piece.Name));
  std::vector<int16_t> cells(MapCells);
  std::string badFile, error;
  if (!ReadMapPieces(dir, cells.data(), &badFile, &error)) return ReportBadFile(badFile, error);
  std::string text = FormatMapCsv(cells.data());
  if (!WriteFileReplacing(output, std::vector<uint8_t>(text.begin(), text.end()), &error))
    return ReportBadFile(output, error);
  return 0;
}

int MapFromCsvCommand(int argc, char** argv) {
  int early = CheckArguments(argc, argv, "map-from-csv", 2, "IN.csv DIR");
  if (early >= 0) return early;
  std::string input = argv[1], dir = argv[2];
  for (const MapPiece& piece : MapPieces)
    if (SameFile(input, JoinPath(dir, piece.Name))) return RefuseOverwrite(JoinPath(dir, piece.Name), input);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(input, MaxCsvBytes, &bytes, &error)) return ReportBadFile(input, error);
  std::vector<int16_t> cells(MapCells);
  if (!ParseMapCsv(bytes.data(), bytes.size(), cells.data(), &error)) return ReportBadFile(input, error);
  std::string badFile;
  if (!WriteMapPieces(dir, cells.data(), &badFile, &error)) return ReportBadFile(badFile, error);
  // A number that names no tile is a cell the game leaves black: kept, as the map can hold it,
  // and said, as it may be a slip.
  size_t noTile = 0, first = 0;
  for (size_t k = 0; k < cells.size(); ++k)
    if (uint16_t(cells[k]) >= TileSlots && noTile++ == 0) first = k;
  if (noTile > 0)
    ReportBadFile(input, "warning: " + std::to_string(noTile) + " cell" + (noTile == 1 ? " names" : "s name") +
                             " no tile (first: cell (" + std::to_string(first % MapSize) + ", " +
                             std::to_string(first / MapSize) + ") is " + std::to_string(uint16_t(cells[first])) +
                             "; the tiles are 0 to 178): the walkaround leaves them black");
  return 0;
}

namespace {

// The directory part of a path, "" for a bare name.
std::string DirectoryPrefix(const std::string& path) {
  // The slash is kept so that a file name can be appended directly: "maps/a.tmx" gives "maps/",
  // and "a.tmx" gives "", which stays in the current directory.
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

}  // namespace

namespace {

// The command line of a command taking two operands and the flag `flag`; -1 to go on, else
// the status to end with.
int TwoOperandsAndFlag(int argc, char** argv, const char* name, const char* flag, const char* shape,
                       std::vector<std::string>* operands, bool* given) {
  if (AsksForHelp(argc, argv)) {
    PrintCommandHelp(name);
    return 0;
  }
  *given = false;
  // The flag is tested before the dash, since it would otherwise be refused as an unknown option.
  // It may stand before, between or after the operands, and giving it twice changes nothing.
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], flag) == 0)
      *given = true;
    else if (argv[k][0] == '-' && argv[k][1] != '\0')
      return ReportBadCommandLine(name, std::string("unknown option '") + argv[k] + "'");
    else
      operands->push_back(argv[k]);
  }
  // The loop appends, so this count is right only when the caller hands in an empty vector.
  if (operands->size() != 2)
    return ReportBadCommandLine(name, std::string(name) + " takes " + shape + " (got " +
                                          std::to_string(operands->size()) + " argument" +
                                          (operands->size() == 1 ? "" : "s") + ")");
  return -1;
}

// An earlier output of map-tmx: true with its bytes, false when there is none (*status -1),
// or when one is there that cannot be read, which map-tmx does not write over (*status 1).
bool ReadEarlierOutput(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes, int* status) {
  std::string error;
  *status = -1;
  if (ReadWholeFile(path, maxBytes, bytes, &error)) return true;
  if (!PathIsMissing(DosFoldName(path)))
    *status = ReportBadFile(path, error + "; map-tmx writes over no file it cannot compare, unless given --replace "
                                          "(nothing was written)");
  return false;
}

// The pixels of a tile sheet drawn in the 13 cells after tile 178, as a refusal names them.
std::string SparePixels(size_t spare, int x, int y) {
  return std::to_string(spare) + " pixel" + (spare == 1 ? " is" : "s are") + " drawn in the 13 cells after tile 178 " +
         "(first at (" + std::to_string(x) + ", " + std::to_string(y) + "))";
}

// The end of a refusal: the command that brings the work back, on a line of its own as a shell
// takes it (names with spaces or quotes included), ready to be copied.
std::string BringBack(std::vector<std::string> command) {
  command.insert(command.begin(), "vestrel-asset");
  return "; nothing was written. Bring it back with the command below, or give --replace to write over it on "
         "purpose:\n  " + ShellCommand(command);
}

}  // namespace

int MapTmxCommand(int argc, char** argv) {
  std::vector<std::string> operands;
  bool replace = false;
  int early = TwoOperandsAndFlag(argc, argv, "map-tmx", "--replace", "DIR OUT.tmx [--replace]", &operands, &replace);
  if (early >= 0) return early;
  std::string dir = operands[0], output = operands[1];
  TiledFormat format = TiledFormatOf(output);
  std::string mapFolder = DirectoryPrefix(output);
  for (const char* beside : {TilesetFileName(TiledXml), TilesetFileName(TiledJson), TmxTilesImageFile, ObjectTypesFile,
                             TiledProjectFile})
    if (LowerBaseName(output) == beside)
      return ReportBadFile(output, std::string("is the name of a file map-tmx writes beside the map; name the map ") +
                                       (format == TiledJson ? "NAME.tmj" : "NAME.tmx"));
  std::vector<int16_t> cells(MapCells);
  ImageFile tiles;
  std::string error;
  int failed = ReadMapAndTiles(dir, &cells, &tiles);
  if (failed >= 0) return failed;
  std::string tilePath = JoinPath(dir, "mtil01.mpx"), controlPath = JoinPath(dir, "1.mcf");
  MapControlRecords records;
  // The records come along when the folder has a map control file (found as the game finds it).
  int handle;
  DosError opened = DosOpenRead(controlPath.c_str(), &handle);
  if (opened == DosOk) DosClose(handle);
  bool withRecords = opened != DosFileNotFound;
  if (withRecords && !ReadMapControlRecords(controlPath, &records, &error)) return ReportBadFile(controlPath, error);
  // A text byte above 127 goes to Tiled as code page 437's letter, but the font holds codes 0 to
  // 127 only, and map-from-tmx takes no letter it cannot draw: said now, not on the way back.
  std::vector<std::string> warnings;
  for (size_t k = 0; k < records.List2.size(); ++k)
    for (char c : records.List2[k].Text)
      if (uint8_t(c) >= 0x80) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", unsigned(uint8_t(c)));
        warnings.push_back("warning: list 2, record " + std::to_string(k) + ": its text holds byte " + byte +
                           ", which the game's font does not hold (it draws codes 0 to 127, ASCII, only); Tiled "
                           "shows it as " + ShownCodePoint(Cp437CodePoint(uint8_t(c))) +
                           ", which map-from-tmx --mcf refuses");
        break;
      }
  std::string tmx;
  if (!FormatMapTmx(cells.data(), withRecords ? &records : nullptr, format, &tmx, &error))
    return ReportBadFile(JoinPath(dir, "1.agm"), error);
  // Files left from an earlier export may hold what was drawn or edited since and not yet
  // brought back (tiles in the image, cells or records in the map), and what the author added
  // in Tiled (layers, properties, names, a tile set moved into a folder). A map that agrees
  // with the folder is kept as it is, with the tile set it names; one that does not, or a
  // sheet drawn on, is refused, and all three files are written only together.
  std::vector<uint8_t> old;
  std::string tilesetName = TilesetFileName(format);  // from the map's folder
  bool keepMap = false, tilesetInMap = false;
  int status = -1;
  if (!replace && ReadEarlierOutput(output, MaxTiledFileBytes, &old, &status)) {
    bool oldHasRecords = false;
    std::string source;
    std::string differs = MapDiffers(old, format, cells.data(), withRecords ? &records : nullptr, &oldHasRecords, &source);
    if (!differs.empty())
      return ReportBadFile(output, differs + " (edited and not brought back?)" +
                                       BringBack(withRecords ? std::vector<std::string>{"map-from-tmx", output, dir, "--mcf"}
                                                             : std::vector<std::string>{"map-from-tmx", output, dir}));
    std::string bare;
    FormatMapTmx(cells.data(), nullptr, format, &bare, &error);
    // A map without records that is exactly what map-tmx wrote takes the records afresh;
    // one that was saved or edited in Tiled would lose that.
    if (withRecords && !oldHasRecords && std::string(old.begin(), old.end()) != bare)
      return ReportBadFile(output, "has no \"map control\" layer, and the folder's 1.mcf would need one; writing the "
                                   "map afresh would lose what was saved in it in Tiled (its layers, properties and "
                                   "layout): add the records in Tiled, or give --replace to write a fresh map "
                                   "(nothing was written)");
    keepMap = !withRecords || oldHasRecords;
    tilesetInMap = keepMap && source.empty();
    if (keepMap && !source.empty() && !PathInsideMapFolder("", source, &tilesetName))
      return ReportBadFile(output, "names its tile set '" + ShownText(source, 60) +
                                       "', outside the map's folder, where map-tmx writes nothing");
  }
  if (status >= 0) return status;
  std::string tilesetPath = mapFolder + tilesetName, imageName = TmxTilesImageFile, tileset;
  TiledFormat tilesetFormat = TiledFormatOf(tilesetName);
  if (!tilesetInMap) {
    std::string why;
    if (!replace && ReadEarlierOutput(tilesetPath, MaxTiledFileBytes, &old, &status)) {
      tileset = UpdatedTileset(old, tilesetFormat, &imageName, &why);
    } else {
      if (status >= 0) return status;
      tileset = FormatTileset(tilesetFormat);
    }
    std::string tilesetFolder = tilesetName.substr(0, tilesetName.rfind('/') + 1);
    if (why.empty() && !PathInsideMapFolder(tilesetFolder, imageName, &imageName))
      why = "names its image '" + ShownText(imageName, 60) + "', outside the map's folder, where map-tmx writes nothing";
    if (!why.empty())
      return ReportBadFile(tilesetPath, why + "; move it away, or give --replace to write a fresh tile set over "
                                              "it on purpose (nothing was written)");
  }
  std::string imagePath = mapFolder + imageName;
  std::string typesPath = mapFolder + ObjectTypesFile, projectPath = mapFolder + TiledProjectFile;
  std::vector<std::string> inputs = {tilePath, controlPath};
  for (const MapPiece& piece : MapPieces) inputs.push_back(JoinPath(dir, piece.Name));
  for (const std::string& out : {output, tilesetPath, imagePath, typesPath, projectPath})
    for (const std::string& in : inputs)
      if (SameFile(in, out)) return RefuseOverwrite(out, in);
  if (SameFile(tilesetPath, output) || SameFile(imagePath, output) || SameFile(imagePath, tilesetPath))
    return ReportBadFile(output, "names its tile set or image as a file map-tmx writes for something else");
  uint8_t defaultPalette[PaletteBytes], palette[PaletteBytes];
  ExpandPalette(DefaultPalette, defaultPalette);
  IndexedPicture sheet;
  PayloadToSheet(tiles.Payload, SheetTiles, defaultPalette, &sheet, palette);
  if (!replace && ReadEarlierOutput(imagePath, MaxPngBytes, &old, &status)) {
    ColourPicture picture;
    IndexedPicture oldSheet;
    std::vector<uint8_t> oldTiles, newTiles;
    // Compared as from-png would bring each back, so that a record of another size, drawn as
    // the game draws it, reads as what was written.
    bool same = DecodeColourPng(old.data(), old.size(), MaxPngSide, MaxPngSide, &picture, &error) &&
                MatchColours(picture, defaultPalette, &oldSheet, &error) &&
                SheetToPayload(oldSheet, SheetTiles, &oldTiles, &error) &&
                SheetToPayload(sheet, SheetTiles, &newTiles, &error) && oldTiles == newTiles;
    if (!same)
      return ReportBadFile(imagePath, "holds tiles other than " + tilePath + " (drawn and not brought back?)" +
                                          BringBack({"from-png", imagePath, tilePath, "tiles"}));
    int x = 0, y = 0;
    size_t spare = SpareCellPixels(oldSheet, &x, &y);
    if (spare > 0)
      return ReportBadFile(imagePath, SparePixels(spare, x, y) +
                                          ", which hold no tile of the game and which map-tmx would clear; copy them "
                                          "into a tile of 0..178 and bring that back, or give --replace to clear them "
                                          "on purpose (nothing was written)");
  }
  if (status >= 0) return status;
  std::vector<uint8_t> png;
  error.clear();
  if (!EncodeIndexedPng(sheet, palette, &png, &error) || !MarkColourZeroTransparent(&png))
    return ReportBadFile(imagePath, error.empty() ? "cannot encode the tile sheet" : error);
  // The map's folder is made when it is missing, as pack makes its own.
  if (!mapFolder.empty() && !MakeDirectories(mapFolder, &error)) return ReportBadFile(mapFolder, error);
  std::vector<std::string> paths = {imagePath};
  std::vector<std::vector<uint8_t>> contents = {png};
  if (!tilesetInMap) {
    paths.push_back(tilesetPath);
    contents.push_back(Bytes(tileset));
  }
  if (!keepMap) {
    paths.push_back(output);
    contents.push_back(Bytes(tmx));
  }
  std::string badPath;
  if (!WriteFilesReplacing(paths, contents, &badPath, &error)) return ReportBadFile(badPath, error);
  // The record kinds for Tiled's object menus, and the project's command; files of these
  // names already there are the author's (perhaps with types of their own added) and are kept.
  // The command is this very program, by the system's own name for it (on Windows its .exe,
  // with backslashes).
  std::string assetTool = ExecutablePath();
  if (withRecords)
    for (const auto& [path, text] : {std::pair{typesPath, FormatObjectTypes()}, std::pair{projectPath, FormatTiledProject(assetTool, ResolvedPath(dir))}}) {
      std::vector<uint8_t> existing;
      std::string ignored;
      if (!ReadWholeFile(path, MaxTiledFileBytes, &existing, &ignored) && !WriteFileReplacing(path, Bytes(text), &error))
        return ReportBadFile(path, error);
    }
  for (const std::string& warning : warnings) ReportBadFile(controlPath, warning);
  return 0;
}

namespace {

// Whether map-from-tmx brings the records back: never, always (--mcf), or when the map has a
// "map control" layer (import).
enum RecordsBack { RecordsLeft, RecordsAsked, RecordsWhenThere };

// The files a Tiled map brings back into dir: the three map pieces and, as asked, 1.mcf, added
// to paths and contents. A refusal is reported and its status returned; -1 to go on. The
// objects and properties no record takes are named on stderr, the first hundred of them.
int MapFilesFromTmx(const std::string& input, const std::string& dir, RecordsBack back, std::vector<std::string>* paths,
                    std::vector<std::vector<uint8_t>>* contents) {
  std::string controlPath = JoinPath(dir, "1.mcf");
  for (const MapPiece& piece : MapPieces)
    if (SameFile(input, JoinPath(dir, piece.Name))) return RefuseOverwrite(JoinPath(dir, piece.Name), input);
  if (back != RecordsLeft && SameFile(input, controlPath)) return RefuseOverwrite(controlPath, input);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(input, MaxTiledFileBytes, &bytes, &error)) return ReportBadFile(input, error);
  std::vector<int16_t> cells(MapCells);
  MapControlRecords records;
  bool hasRecords = false;
  std::vector<std::string> warnings;
  if (!ParseMapTmx(bytes.data(), bytes.size(), TiledFormatOf(input), back != RecordsLeft, cells.data(), &records,
                   &hasRecords, &error, &warnings))
    return ReportBadFile(input, error);
  constexpr size_t ShownWarnings = 100;
  for (size_t k = 0; k < warnings.size() && k < ShownWarnings; ++k) ReportBadFile(input, "warning: " + warnings[k]);
  if (warnings.size() > ShownWarnings)
    ReportBadFile(input, "warning: and " + std::to_string(warnings.size() - ShownWarnings) + " more like these");
  std::string control;
  bool withControl = back == RecordsAsked || (back == RecordsWhenThere && hasRecords);
  if (withControl) {
    if (!hasRecords)
      return ReportBadFile(input, "has no \"map control\" object layer, so --mcf has no records to write");
    if (!FormatMapControlText(records, &control, &error)) return ReportBadFile(input, error);
    // The font holds codes 0 to 127: a letter beyond them would show as another glyph.
    for (size_t k = 0; k < records.List2.size(); ++k)
      for (char c : records.List2[k].Text)
        if (uint8_t(c) >= 0x80)
          return ReportBadFile(input, "list 2, record " + std::to_string(k) + ": its text holds " +
                                          ShownCodePoint(Cp437CodePoint(uint8_t(c))) +
                                          ", which the game's font cannot draw: it holds codes 0 to 127 (ASCII) only "
                                          "(nothing was written)");
  }
  std::string badFile;
  if (!MapPieceFiles(dir, cells.data(), paths, contents, &badFile, &error)) return ReportBadFile(badFile, error);
  if (withControl) {
    paths->push_back(DosFoldName(controlPath));
    contents->push_back(Bytes(control));
  }
  return -1;
}

// The one Tiled map of a folder: its .tmx or .tmj file; a refusal is reported and its status
// returned, -1 to go on.
int TheMapOf(const std::string& folder, std::string* map) {
  std::vector<std::string> names, maps;
  if (!ListFolder(folder, &names)) return ReportBadFile(folder, "cannot be read as a folder");
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    std::string lower = LowerBaseName(name);
    bool ours = lower.size() > 4 && (lower.compare(lower.size() - 4, 4, ".tmx") == 0 ||
                                     lower.compare(lower.size() - 4, 4, ".tmj") == 0);
    if (ours && IsRegularFile(JoinPath(folder, name))) maps.push_back(name);
  }
  if (maps.empty()) return ReportBadFile(folder, "holds no Tiled map (a .tmx or .tmj file)");
  if (maps.size() > 1) {
    std::string list;
    for (size_t k = 0; k < maps.size() && k < 4; ++k) list += (k ? ", " : "") + ShownText(maps[k], 40);
    return ReportBadFile(folder, "holds " + std::to_string(maps.size()) + " Tiled maps (" + list + (maps.size() > 4 ? ", ..." : "") +
                                     "); bring one back with 'vestrel-asset map-from-tmx MAP DIR --mcf'");
  }
  *map = JoinPath(folder, maps[0]);
  return -1;
}

// The tile sheet a map's tile set names, as a path from the map's folder (the tile set kept
// beside the map or in a folder of its own, or inside the map); a refusal is reported.
int SheetOfMap(const std::string& map, std::string* sheet) {
  std::vector<uint8_t> bytes;
  std::string error, source, folder = DirectoryPrefix(map);
  if (!ReadWholeFile(map, MaxTiledFileBytes, &bytes, &error)) return ReportBadFile(map, error);
  source = MapTilesetSource(bytes, TiledFormatOf(map));
  *sheet = TmxTilesImageFile;
  if (source.empty()) return -1;
  std::string tileset;
  if (!PathInsideMapFolder("", source, &tileset))
    return ReportBadFile(map, "names its tile set '" + ShownText(source, 60) + "', outside the map's folder");
  if (!ReadWholeFile(folder + tileset, MaxTiledFileBytes, &bytes, &error)) return ReportBadFile(folder + tileset, error);
  std::string image = TmxTilesImageFile, why;
  UpdatedTileset(bytes, TiledFormatOf(tileset), &image, &why);
  if (!why.empty()) return ReportBadFile(folder + tileset, why);
  if (!PathInsideMapFolder(tileset.substr(0, tileset.rfind('/') + 1), image, sheet))
    return ReportBadFile(folder + tileset, "names its image '" + ShownText(image, 60) + "', outside the map's folder");
  return -1;
}

}  // namespace

int MapFromTmxCommand(int argc, char** argv) {
  std::vector<std::string> operands;
  bool writeControl = false;
  int early = TwoOperandsAndFlag(argc, argv, "map-from-tmx", "--mcf", "IN.tmx DIR [--mcf]", &operands, &writeControl);
  if (early >= 0) return early;
  // The map pieces and the map control file go in place together, or none of them.
  std::vector<std::string> paths;
  std::vector<std::vector<uint8_t>> contents;
  int status = MapFilesFromTmx(operands[0], operands[1], writeControl ? RecordsAsked : RecordsLeft, &paths, &contents);
  if (status >= 0) return status;
  std::string badFile, error;
  if (!WriteFilesReplacing(paths, contents, &badFile, &error)) return ReportBadFile(badFile, error);
  return 0;
}

int ImportCommand(int argc, char** argv) {
  std::vector<std::string> operands;
  bool play = false;
  int early = TwoOperandsAndFlag(argc, argv, "import", "--play", "TILED_DIR DATA_DIR [--play]", &operands, &play);
  if (early >= 0) return early;
  std::string tiled = operands[0], data = operands[1], map, sheet;
  int status = TheMapOf(tiled, &map);
  if (status < 0) status = SheetOfMap(map, &sheet);
  if (status >= 0) return status;
  sheet = JoinPath(tiled, sheet);
  std::string tilePath = DosFoldName(JoinPath(data, "mtil01.mpx"));
  if (SameFile(sheet, tilePath)) return RefuseOverwrite(tilePath, sheet);
  // The map, its records when it has them, and the tiles go in place together, or none.
  std::vector<std::string> paths;
  std::vector<std::vector<uint8_t>> contents;
  status = MapFilesFromTmx(map, data, RecordsWhenThere, &paths, &contents);
  if (status >= 0) return status;
  for (const std::string& path : paths)
    if (SameFile(sheet, path)) return RefuseOverwrite(path, sheet);
  std::vector<uint8_t> bytes, payload;
  std::string error, badFile;
  uint8_t palette[PaletteBytes];
  ExpandPalette(DefaultPalette, palette);
  ColourPicture colours;
  IndexedPicture picture;
  if (!ReadWholeFile(sheet, MaxPngBytes, &bytes, &error) ||
      !DecodeColourPng(bytes.data(), bytes.size(), MaxPngSide, MaxPngSide, &colours, &error) ||
      !MatchColours(colours, palette, &picture, &error) || !SheetToPayload(picture, SheetTiles, &payload, &error))
    return ReportBadFile(sheet, error);
  std::vector<std::string> warnings = MatchWarnings(colours, picture, palette, true);
  int x = 0, y = 0;
  size_t spare = SpareCellPixels(picture, &x, &y);
  if (spare > 0)
    return ReportBadFile(sheet, SparePixels(spare, x, y) +
                                    ", which hold no tile of the game; move them into a tile of 0..178 (nothing was "
                                    "written)");
  paths.push_back(tilePath);
  contents.emplace_back();
  if (!ImageFileFor(tilePath, payload, &contents.back(), &error)) return ReportBadFile(tilePath, error);
  if (!WriteFilesReplacing(paths, contents, &badFile, &error)) return ReportBadFile(badFile, error);
  for (const std::string& warning : warnings) ReportBadFile(sheet, "warning: " + warning);
  if (!play) return 0;
  int failure = 0;
  RunBesideInstead("vestrel", {"vestrel", "--data", data}, &failure);
  return ReportBadFile(data, std::string("is brought back, but vestrel cannot be started: ") + std::strerror(failure));
}
