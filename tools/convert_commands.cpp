// The converting commands of vestrel-asset: to-png, from-png, map-png, map-csv, map-from-csv.
#include <algorithm>

#include "commands.h"
#include "help.h"
#include "machine/machine.h"
#include "map_csv.h"
#include "map_files.h"
#include "png_io.h"
#include "sheets.h"
#include "tool_files.h"

namespace {

constexpr int TileSide = 16;
constexpr int TileCount = 179;
constexpr uint64_t MaxPngBytes = 64u << 20;
constexpr uint64_t MaxCsvBytes = 16u << 20;

void DefaultPaletteRgb(uint8_t* palette768) {
  for (int c = 0; c < 256; ++c)
    for (int part = 0; part < 3; ++part) palette768[3 * c + part] = WidenComponent(DefaultPalette[c][part]);
}

bool WritePng(const std::string& path, const IndexedPicture& picture, const uint8_t* palette768, std::string* error) {
  std::vector<uint8_t> png;
  return EncodeIndexedPng(picture, palette768, &png, error) && WriteFileReplacing(path, png, error);
}

int RefuseOverwrite(const std::string& output, const std::string& input) {
  return ReportBadFile(output, "is the same file as the input " + input + "; refusing to write over an input");
}

// The usual opening of a command: help, or the argument count; -1 to go on.
int CheckArguments(int argc, char** argv, const char* name, int wanted, const char* shape) {
  if (AsksForHelp(argc, argv)) {
    PrintCommandHelp(name);
    return 0;
  }
  for (int k = 1; k < argc; ++k)
    if (argv[k][0] == '-' && argv[k][1] != '\0')
      return ReportBadCommandLine(name, std::string("unknown option '") + argv[k] + "'");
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
  ImageFile file;
  std::string error;
  if (!ReadImageFile(input, &file, &error)) return ReportBadFile(input, error);
  SheetKind kind;
  if (!SheetKindOf(file.Payload, &kind, &error)) return ReportBadFile(input, error);
  uint8_t defaultPalette[768], palette[768];
  DefaultPaletteRgb(defaultPalette);
  IndexedPicture sheet;
  PayloadToSheet(file.Payload, kind, defaultPalette, &sheet, palette);
  if (!WritePng(output, sheet, palette, &error)) return ReportBadFile(output, error);
  return 0;
}

int FromPngCommand(int argc, char** argv) {
  int early = CheckArguments(argc, argv, "from-png", 3, "IN.png OUT KIND");
  if (early >= 0) return early;
  std::string input = argv[1], output = argv[2];
  SheetKind kind;
  if (!SheetKindFromName(argv[3], &kind))
    return ReportBadCommandLine("from-png", std::string("unknown KIND '") + argv[3] + "' (sprites, tiles or image)");
  if (SameFile(input, output)) return RefuseOverwrite(output, input);
  std::vector<uint8_t> bytes;
  std::string error;
  if (!ReadWholeFile(input, MaxPngBytes, &bytes, &error)) return ReportBadFile(input, error);
  IndexedPicture sheet;
  if (!DecodeIndexedPng(bytes.data(), bytes.size(), 4096, 4096, &sheet, &error)) return ReportBadFile(input, error);
  std::vector<uint8_t> payload;
  if (!SheetToPayload(sheet, kind, &payload, &error)) return ReportBadFile(input, error);
  if (!WriteImageFile(output, payload, &error)) return ReportBadFile(output, error);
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
  std::string badFile, error;
  if (!ReadMapPieces(dir, cells.data(), &badFile, &error)) return ReportBadFile(badFile, error);
  ImageFile tiles;
  if (!ReadImageFile(tilePath, &tiles, &error)) return ReportBadFile(tilePath, error);
  SheetKind kind;
  if (!SheetKindOf(tiles.Payload, &kind, &error) || kind != SheetTiles)
    return ReportBadFile(tilePath, "is not a tile set (179 tile records of 16 x 16)");
  const int side = MapSide * TileSide;
  IndexedPicture picture{side, side, std::vector<uint8_t>(size_t(side) * size_t(side), 0)};
  for (int y = 0; y < MapSide; ++y)
    for (int x = 0; x < MapSide; ++x) {
      int tile = cells[size_t(x + MapSide * y)];
      if (tile < 0 || tile >= TileCount) continue;  // no such tile: left as colour 0
      const uint8_t* pixels = tiles.Payload.data() + size_t(tile) * (4 + TileSide * TileSide) + 4;
      for (int r = 0; r < TileSide; ++r)
        std::copy(pixels + r * TileSide, pixels + (r + 1) * TileSide,
                  picture.Pixels.data() + size_t(y * TileSide + r) * size_t(side) + size_t(x * TileSide));
    }
  uint8_t palette[768];
  DefaultPaletteRgb(palette);
  if (!WritePng(output, picture, palette, &error)) return ReportBadFile(output, error);
  return 0;
}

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
  return 0;
}
