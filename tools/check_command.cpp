// The check command of vestrel-asset: loads every file of a data folder with the game's own
// loaders, in the game's order, and lists every problem (the game stops at the first), then
// what loads but looks wrong.


#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "assets/map_control.h"
#include "assets/memory_image.h"
#include "commands.h"
#include "flow/stores.h"
#include "file_kinds.h"
#include "help.h"
#include "machine/files.h"
#include "system/folders.h"
#include "system/output_file.h"
#include "map_control_check.h"
#include "map_files.h"
#include "map_records.h"
#include "map_tmx.h"
#include "tool_files.h"

namespace {

struct CheckReport {
  int Errors = 0;
  int Warnings = 0;
  std::string Text;
};

void Problem(CheckReport* report, const std::string& file, bool error, const std::string& message) {
  (error ? report->Errors : report->Warnings)++;
  report->Text += file + ": " + (error ? "error: " : "warning: ") + message + "\n";
}

// One file loaded as the game loads it over its store; room is what is left of the store.
struct LoadedFile {
  const char* Name;
  uint8_t* Store;
  uint32_t Room;
  bool Loaded;  // the game would get past it
  uint16_t Length;
  uint64_t Unread;  // bytes behind the payload, never read
};

// The file's size from the file system, through the same file layer (and name matching) the
// loads use: nothing is read, so a huge or sparse file answers at once.
uint64_t SizeOf(const std::string& path) {
  int handle;
  uint64_t size = 0;
  if (DosOpenRead(path.c_str(), &handle) != DosOk) return 0;
  if (DosFileSize(handle, &size) != DosOk) size = 0;
  DosClose(handle);
  return size;
}

// What stands in a file's place when it cannot be opened as one, for the message: "" for a
// missing file or a plain failure, else what it is.
std::string WhatIsThere(const std::string& path) {
  switch (PathKindOf(path, true)) {
    case PathLoop:
      return "it is a loop of symbolic links, each leading to the next and back";
    case PathSocket:
      return "it is a socket, not a file";
    case PathPipe:
      return "it is a pipe, not a file";
    case PathDevice:
      return "it is a device, not a file";
    case PathFolder:
      return "it is a folder, not a file";
    default:
      return "";
  }
}

// The report of a file the game cannot open or read: its message, and what is there.
std::string StopsWith(const std::string& path, const std::string& message, const std::string& detail) {
  std::string there = WhatIsThere(path), text = "the game stops with \"" + message + "\"";
  if (!detail.empty() && !there.empty()) return text + " (" + detail + "; " + there + ")";
  if (!detail.empty() || !there.empty()) return text + " (" + detail + there + ")";
  return text;
}

// A file the game asks for by a name that several files of the folder answer to, apart from
// case: the game opens the one whose name is exactly the name asked for, else the first in
// byte order, and the others are never read.
void CheckCaseClash(const std::string& dir, const char* name, CheckReport* report) {
  std::vector<std::string> matches = FolderCaseMatches(JoinPath(dir, name));
  if (matches.size() < 2) return;
  std::string opened = DosFoldName(JoinPath(dir, name)), others;
  for (const std::string& match : matches)
    if (match != opened) others += (others.empty() ? "" : ", ") + match;
  Problem(report, opened, false,
          std::to_string(matches.size()) + " files answer to " + name + " (names differ only in case): the game opens " +
              opened + " (" + (opened == JoinPath(dir, name) ? "the name exactly as it asks" : "the first in byte order") +
              ") and never reads " + others);
}

void LoadFile(const std::string& dir, LoadedFile* file, CheckReport* report) {
  std::string path = DosFoldName(JoinPath(dir, file->Name));
  MemoryImageHeader header{};
  FileFailure failure = ReadMemoryImage(path, MemoryBlock{file->Store, file->Room}, &header);
  file->Length = header.Length;
  if (!failure.Message.empty()) {
    Problem(report, path, true, StopsWith(path, failure.Message, failure.Detail));
    return;
  }
  file->Loaded = true;
  uint64_t size = SizeOf(path);
  file->Unread = size > MemoryImageHeaderBytes + header.Length ? size - MemoryImageHeaderBytes - header.Length : 0;
}

// A record in a slot whose header is not the size the game draws there.
std::string RecordShape(const uint8_t* record) {
  return std::to_string(RecordWidth(record)) + " x " + std::to_string(RecordHeight(record));
}

void CheckSpriteSet(const std::string& path, const LoadedFile& file, CheckReport* report) {
  bool anyPixel = false;
  for (int k = 0; k < SpriteSlots; ++k) {
    const uint8_t* record = file.Store + k * SpriteRecordBytes;
    if (k * SpriteRecordBytes < file.Length && (RecordWidth(record) != 16 || RecordHeight(record) != 32))
      Problem(report, path, false,
              "image " + std::to_string(k) + " is " + RecordShape(record) +
                  ", not 16 x 32; the game draws it as its header says, clipped to its slot");
    for (uint32_t at = 4; at < SpriteRecordBytes; ++at) anyPixel = anyPixel || record[at] != 0;
  }
  if (file.Length < SpriteSlots * SpriteRecordBytes)
    Problem(report, path, false,
            "payload of " + std::to_string(file.Length) + " bytes fills only part of the 2580-byte sprite set; the rest "
            "stays zero (images of no size, drawn as nothing)");
  if (!anyPixel)
    Problem(report, path, false, "every image is empty (colour 0 only): the characters drawn from it are invisible");
}

void CheckTileSet(const std::string& path, const LoadedFile& file, CheckReport* report) {
  int odd = 0, firstOdd = -1;
  for (int k = 0; k < TileSlots; ++k) {
    const uint8_t* record = TileSet + k * TileRecordBytes;
    if (uint32_t(k) * TileRecordBytes >= file.Length) break;
    if (RecordWidth(record) != 16 || RecordHeight(record) != 16) {
      if (odd++ == 0) firstOdd = k;
    }
  }
  if (odd > 0)
    Problem(report, path, false,
            std::to_string(odd) + " tile record" + (odd == 1 ? " is" : "s are") + " not 16 x 16 (first: tile " +
                std::to_string(firstOdd) + ", " + RecordShape(TileSet + firstOdd * TileRecordBytes) +
                "); the game draws each as its header says");
  if (file.Length < sizeof TileSet)
    Problem(report, path, false,
            "payload of " + std::to_string(file.Length) + " bytes fills " + std::to_string(file.Length / TileRecordBytes) +
                " of the 179 tiles; the rest stay zero (drawn as nothing)");
}

std::string CellName(uint32_t cell) {
  return "(" + std::to_string(cell % MapSize) + ", " + std::to_string(cell / MapSize) + ")";
}

// Cells naming no tile, by the piece that supplies them, and tiles the map never names.
void CheckMap(const std::string& dir, const LoadedFile* pieces, bool tilesLoaded, CheckReport* report) {
  std::vector<bool> used(TileSlots, false);
  for (int p = 0; p < 3; ++p) {
    std::string path = DosFoldName(JoinPath(dir, pieces[p].Name));
    if (!pieces[p].Loaded) continue;
    // The piece's window of the map: from its start to the next piece's (or the map's end).
    const uint32_t start = MapPieces[p].Start, room = MapPieces[p].Room;
    const uint32_t endByte = p < 2 ? MapPieces[p + 1].Start : MapBytes;
    uint32_t firstCell = (start + 1) / 2, endCell = endByte / 2;
    int outside = 0;
    uint32_t firstBad = 0;
    for (uint32_t cell = firstCell; cell < endCell; ++cell) {
      int16_t tile = int16_t(LittleWord(TileMap + 2 * cell));
      if (tile >= 0 && tile < TileSlots) {
        used[size_t(tile)] = true;
      } else if (outside++ == 0) {
        firstBad = cell;
      }
    }
    if (outside > 0)
      Problem(report, path, false,
              std::to_string(outside) + " map cell" + (outside == 1 ? " names" : "s name") +
                  " no tile (first: cell " + CellName(firstBad) + " holds " +
                  std::to_string(int16_t(LittleWord(TileMap + 2 * firstBad))) +
                  "); the walkaround leaves them black");
    if (pieces[p].Length < room)
      Problem(report, path, false,
              "payload of " + std::to_string(pieces[p].Length) + " bytes leaves map bytes " +
                  std::to_string(start + pieces[p].Length) + ".." + std::to_string(start + room - 1) +
                  " at zero (tile 0 from cell " + CellName((start + pieces[p].Length) / 2) + ")");
    // A tool that wrote the whole 64 KiB window finds no room for its last byte in the 16-bit
    // length: it lands behind the payload, where no load reads it.
    if (room < endByte - start && pieces[p].Unread > 0 && uint32_t(pieces[p].Length) + pieces[p].Unread >= endByte - start)
      Problem(report, path, false,
              "map byte " + std::to_string(start + room) + " (the high byte of cell " +
                  CellName((start + room) / 2) +
                  ") cannot be stored: a piece holds at most 65535 bytes, and the bytes behind the payload are never "
                  "read; that cell keeps a high byte of 0");
  }
  bool allPieces = pieces[0].Loaded && pieces[1].Loaded && pieces[2].Loaded;
  if (!allPieces || !tilesLoaded) return;
  std::string unused;
  int count = 0;
  // Tile 0 is the empty tile and the last one a marker that no screen shows (the animation
  // test offers 1..177): neither is missed when the map leaves it out.
  for (int tile = 1; tile < TileSlots - 1; ++tile)
    if (!used[size_t(tile)]) {
      ++count;
      if (count <= 20) unused += (count > 1 ? ", " : "") + std::to_string(tile);
    }
  if (count > 20) unused += ", ...";
  if (count > 0)
    Problem(report, DosFoldName(JoinPath(dir, "mtil01.mpx")), false,
            std::to_string(count) + " tile" + (count == 1 ? " is" : "s are") + " never used on the map (" + unused +
                "); only the animation test can show them");
}

void CheckMapControl(const std::string& dir, CheckReport* report) {
  std::string path = DosFoldName(JoinPath(dir, "1.mcf"));
  MapControlLayout layout;
  MapControlFailure failure = ReadMapControlFrom(path, &layout);
  if (!failure.Message.empty()) {
    Problem(report, path, true,
            StopsWith(path, failure.Message, failure.Detail) + (failure.Hint.empty() ? "" : "; hint: " + failure.Hint));
    return;
  }
  const int16_t counts[2] = {MapControlCount1, MapControlCount2};
  const int capacities[2] = {MapControlCapacity1, MapControlCapacity2};
  for (int list = 0; list < 2; ++list) {
    std::string name = "count " + std::to_string(list + 1) + " is " + std::to_string(counts[list]);
    if (counts[list] > capacities[list])
      Problem(report, path, false,
              name + ", more than the list's " + std::to_string(capacities[list]) +
                  " records: the game reads the records past them and drops them");
    if (counts[list] < 0) Problem(report, path, false, name + ": no records follow for that list");
  }
  std::vector<uint8_t> bytes;
  std::string unread;
  if (ReadWholeFile(path, 64u << 20, &bytes, &unread))
    for (const std::string& warning : MapControlWarnings(bytes, layout)) Problem(report, path, false, warning);
}

// A Tiled folder beside dir (one of its own folders, or of its parent's) whose project imports
// into dir, and whose map or tile sheet holds what dir does not: work in Tiled not yet brought
// back (or a folder changed since the export), said with the command that brings it back.
void CheckTiledFolders(const std::string& dir, CheckReport* report) {
  std::string resolved = ResolvedPath(dir);
  std::string named = nlohmann::json(resolved).dump();
  named = "\\\"" + named.substr(1, named.size() - 2) + "\\\"";  // as the command's arguments hold it
  std::vector<std::string> folders;
  for (const std::string& base : {resolved, DirectoryOf(resolved)}) {
    std::vector<std::string> names;
    if (!ListFolder(base, &names)) continue;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
      if (DirectoryExists(JoinPath(base, name)) && JoinPath(base, name) != resolved) folders.push_back(JoinPath(base, name));
  }
  std::vector<int16_t> cells(MapCells);
  std::string badFile, error;
  if (!ReadMapPieces(dir, cells.data(), &badFile, &error)) return;
  MapControlRecords records;
  bool withRecords = ReadMapControlRecords(JoinPath(dir, "1.mcf"), &records, &error);
  for (const std::string& folder : folders) {
    std::vector<uint8_t> project;
    std::string text;
    if (!ReadWholeFile(JoinPath(folder, TiledProjectFile), 1u << 20, &project, &error)) continue;
    if (std::string(project.begin(), project.end()).find(named) == std::string::npos) continue;
    std::vector<std::string> names;
    ListFolder(folder, &names);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      std::string lower = LowerBaseName(name), map = JoinPath(folder, name);
      if (lower.size() < 5 || (lower.compare(lower.size() - 4, 4, ".tmx") != 0 && lower.compare(lower.size() - 4, 4, ".tmj") != 0))
        continue;
      std::vector<uint8_t> bytes;
      if (!ReadWholeFile(map, MaxTiledFileBytes, &bytes, &error)) continue;
      bool hasRecords = false;
      std::string source;
      std::string differs = MapDiffers(bytes, TiledFormatOf(map), cells.data(), withRecords ? &records : nullptr,
                                       &hasRecords, &source);
      if (differs.empty()) continue;
      differs += "; bring it back with 'vestrel-asset import " + folder;
      differs += " " + dir + "'";
      Problem(report, map, false, differs);
    }
  }
}

}  // namespace

int CheckCommand(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    PrintCommandHelp("check");
    return 0;
  }
  if (argc != 2 || (argv[1][0] == '-' && argv[1][1] != '\0'))
    return ReportBadCommandLine("check", argc == 2 ? std::string("unknown option '") + argv[1] + "'"
                                                   : "check takes DIR (got " + std::to_string(argc - 1) + " arguments)");
  std::string dir = argv[1];
  if (!DirectoryExists(dir)) return ReportBadFile(dir, "is not a folder");
  ResetStores();
  CheckReport report;
  // The game's order: sprite sets, the map and its control file, the tile images.
  LoadedFile sprites[4] = {{"mfig01.mpx", SpriteSet1, sizeof SpriteSet1, false, 0, 0},
                           {"mfig02.mpx", SpriteSet2, sizeof SpriteSet2, false, 0, 0},
                           {"mfig03.mpx", SpriteSet3, sizeof SpriteSet3, false, 0, 0},
                           {"mfig04.mpx", SpriteSet4, sizeof SpriteSet4, false, 0, 0}};
  LoadedFile pieces[3];
  for (int p = 0; p < 3; ++p)
    pieces[p] = {MapPieces[p].Name, TileMap + MapPieces[p].Start, MapBytes - MapPieces[p].Start, false, 0, 0};
  LoadedFile tiles = {"mtil01.mpx", TileSet, sizeof TileSet, false, 0, 0};
  LoadedFile triangle = {"triangle.mpx", TriangleImage, sizeof TriangleImage, false, 0, 0};
  std::vector<LoadedFile*> order;
  for (LoadedFile& file : sprites) order.push_back(&file);
  for (LoadedFile& file : pieces) order.push_back(&file);
  for (LoadedFile* file : order) LoadFile(dir, file, &report);
  CheckMapControl(dir, &report);
  LoadFile(dir, &tiles, &report);
  LoadFile(dir, &triangle, &report);
  order.push_back(&tiles);
  order.push_back(&triangle);
  for (LoadedFile* file : order) CheckCaseClash(dir, file->Name, &report);
  CheckCaseClash(dir, "1.mcf", &report);
  for (LoadedFile* file : order)
    if (file->Loaded && file->Unread > 0)
      Problem(&report, DosFoldName(JoinPath(dir, file->Name)), false,
              std::to_string(file->Unread) + " bytes behind the " + std::to_string(file->Length) +
                  "-byte payload are never read");
  for (LoadedFile& file : sprites)
    if (file.Loaded) CheckSpriteSet(DosFoldName(JoinPath(dir, file.Name)), file, &report);
  if (tiles.Loaded) CheckTileSet(DosFoldName(JoinPath(dir, tiles.Name)), tiles, &report);
  CheckMap(dir, pieces, tiles.Loaded, &report);
  CheckTiledFolders(dir, &report);  // last: it reads the map control file into the stores again
  std::fwrite(report.Text.data(), 1, report.Text.size(), stdout);
  std::printf("%s: %s; %d error%s, %d warning%s\n", dir.c_str(),
              report.Errors > 0 ? "the game would stop at start" : "the game would run", report.Errors,
              report.Errors == 1 ? "" : "s", report.Warnings, report.Warnings == 1 ? "" : "s");
  return report.Errors > 0 ? 1 : 0;
}
