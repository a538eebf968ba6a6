// The info command of vestrel-asset: memory-image files described line by line (header,
// size, and what the payload holds when it is one of the system's files), and map control
// files (counts, lines, line ends).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/map_control.h"
#include "assets/memory_image.h"
#include "commands.h"
#include "file_kinds.h"
#include "flow/stores.h"
#include "help.h"
#include "machine/files.h"
#include "map_control_check.h"
#include "tool_files.h"

namespace {

// Prints tab-separated facts about each file on the command line and carries on after a file that
// fails. DescribeFile first tries a file as map control text, then reads it as a memory image,
// prints the header and lets KindOf choose how the payload is described. Facts go to standard
// output through Line, failures through ReportBadFile. The map control counts are globals, printed
// only after ReadMapControlFrom has succeeded. This text documents the lines and their order, so a
// change to the output has to be made here as well.
const char InfoFormat[] =
    "\nOutput: one line per fact, FILE, a tab, a key, a tab and the value (values of several\n"
    "parts are tab-separated too), in this order:\n"
    "  FILE  tag      0xFD          the header's first byte (no load looks at it)\n"
    "  FILE  segment  0x0000        the header's segment and offset (no load uses them)\n"
    "  FILE  offset   0x0000\n"
    "  FILE  length   N             payload bytes the header gives, the bytes a load reads\n"
    "  FILE  size     N             the file's size in bytes\n"
    "  FILE  unread   N             only when the file is longer than 7 + length: bytes no load reads\n"
    "  FILE  kind     KIND          what the payload is, by the file's name (mfig01..04.mpx,\n"
    "                               mtil01.mpx, triangle.mpx, 1.agm, 1a.agm, 1b.agm, NAME.pal), else\n"
    "                               by its length with \" (by its length)\" added, else \"unknown\"\n"
    "then by kind:\n"
    "  sprite set    FILE  image  K  W x H  B bytes     for the records in slots 0..4 (516 bytes each)\n"
    "  tile set      FILE  tiles  N  non-empty  M       records in the 260-byte slots, and how many\n"
    "                                                   hold a pixel other than colour 0\n"
    "                FILE  image  K  W x H  B bytes     only for records that are not 16 x 16\n"
    "  single image  FILE  image  0  W x H  B bytes\n"
    "  map piece P   FILE  cells  (X,Y)  (X,Y)  N       the first and last cell of the map it fills\n"
    "                FILE  half-cell  (X,Y)             a last cell that gets only its low byte\n"
    "                FILE  beyond-map  N                payload bytes past the map's end (the\n"
    "                                                   program refuses such a piece)\n"
    "                FILE  tiles  MIN  MAX  outside 0..178  N\n"
    "  palette       FILE  entries  N  above 63  M      entries with all three components present,\n"
    "                                                   components above 63 (the DAC keeps 6 bits)\n"
    "An image line ends with \"  past the payload\" or \"  larger than its slot\" where that holds.\n"
    "A file that cannot be read, or whose payload is shorter than its length, is reported on\n"
    "stderr as FILE: MESSAGE (the system's own message, then what went wrong); the lines that\n"
    "could be read are still printed. Status 0 when every file is whole, else 1.\n"
    "\nA map control file (named *.mcf, or text that starts with a number and is no memory-image\n"
    "file) is read with the game's own reader instead:\n"
    "  FILE  kind       map control file\n"
    "  FILE  size       N\n"
    "  FILE  lines      N             lines, each ended by a line feed (a last one may have none)\n"
    "  FILE  line-ends  CR LF  N  LF alone  M  CR alone  K\n"
    "                                the reader needs CR LF; a line feed alone ends no field\n"
    "  FILE  blank      N  first line L   only when there are blank lines (each reads as a field)\n"
    "  FILE  ctrl-z     B             only when a Ctrl-Z is there: its byte offset (the reader\n"
    "                                stops at it)\n"
    "  FILE  count1     N  stored  S  the counts as the file gives them and the records stored\n"
    "  FILE  count2     M  stored  S\n"
    "  FILE  warning    TEXT          for each slip of a hand-written file that loads but reads\n"
    "                                otherwise than it looks (check lists the same): a byte order\n"
    "                                mark, a blank line, a word where a number belongs, a count\n"
    "                                larger than its records, lines behind the last record\n"
    "A file the reader fails on gets FILE: MESSAGE on stderr, with a hint line where line ends,\n"
    "blank lines or a byte order mark are the likely cause, and no count lines. Texts are shown\n"
    "in UTF-8 from code page 437, the characters of the game's font.\n";

// Six characters and the ending NUL fit the eight-byte buffer: 160 gives "0x00A0".
std::string Hex4(uint16_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", value);
  return text;
}

std::string Hex2(uint8_t value) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return text;
}

// Lower case lets KindOf match the map piece names and ".pal" however the author typed them.
std::string BaseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return Lower(slash == std::string::npos ? path : path.substr(slash + 1));
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A key or value may hold tabs of its own, which add columns: ImageLine passes "image", a tab and
// the index as one key.
void Line(const std::string& file, const std::string& key, const std::string& value) {
  std::printf("%s\t%s\t%s\n", file.c_str(), key.c_str(), value.c_str());
}

// The file's size from the file system, through the same file layer the loads use (so the same
// name matching); nothing is read, so a huge or sparse file answers at once.
bool FileSize(const std::string& name, uint64_t* size) {
  int handle;
  if (DosOpenRead(name.c_str(), &handle) != DosOk) return false;
  bool ok = DosFileSize(handle, size) == DosOk;
  // Reached whether or not the size query succeeded, so an opened handle is closed on both paths.
  DosClose(handle);
  return ok;
}

// The record in the slot at `at`: its size, and whether it runs past the payload or the slot.
void ImageLine(const std::string& file, const std::vector<uint8_t>& payload, int index, size_t at, size_t slotBytes) {
  std::string key = "image\t" + std::to_string(index);
  // The width and height take the first four bytes of a record, so these must lie in the payload
  // before they are read. With a 516-byte payload, sprite slot 1 starts at 516, and 520 is past
  // the end.
  if (at + 4 > payload.size()) {
    Line(file, key, "no record: the payload ends first");
    return;
  }
  uint32_t width = RecordWidth(payload.data() + at);
  uint32_t height = RecordHeight(payload.data() + at);
  // Four header bytes and one byte a pixel: 16 x 16 gives 260, exactly a tile slot.
  uint32_t bytes = 4 + width * height;
  std::string value = std::to_string(width) + " x " + std::to_string(height) + "\t" + std::to_string(bytes) + " bytes";
  // Only one remark is added, and running past the payload takes precedence. A 20 x 20 tile needs
  // 404 bytes: in slot 0 of a 260-byte payload it is past the payload, while in a longer tile set
  // it is larger than its slot.
  if (at + bytes > payload.size())
    value += "\tpast the payload";
  else if (bytes > slotBytes)
    value += "\tlarger than its slot";
  Line(file, key, value);
}

void DescribeSpriteSet(const std::string& file, const std::vector<uint8_t>& payload) {
  // Slots lie at a fixed stride whatever size their records give. A short payload still gets a
  // line for each slot, the missing ones saying that there is no record.
  for (int k = 0; k < SpriteSlots; ++k) ImageLine(file, payload, k, size_t(k) * SpriteRecordBytes, SpriteRecordBytes);
}

void DescribeTileSet(const std::string& file, const std::vector<uint8_t>& payload) {
  // Rounds up so that a partial slot at the end is counted: 261 bytes make 2 records.
  size_t records = (payload.size() + TileRecordBytes - 1) / TileRecordBytes;
  size_t nonEmpty = 0;
  for (size_t k = 0; k < records; ++k) {
    // The scan skips the four header bytes, which would otherwise make an empty tile look filled,
    // and stops at the payload's end. If the last slot holds fewer than four bytes, start lies
    // beyond end and the loop does not run: for 261 bytes, slot 1 has start 264 and end 261.
    size_t start = k * TileRecordBytes + 4, end = std::min(payload.size(), (k + 1) * TileRecordBytes);
    for (size_t at = start; at < end; ++at)
      if (payload[at] != 0) {
        ++nonEmpty;
        // One pixel is enough; going on would count the same tile again.
        break;
      }
  }
  Line(file, "tiles", std::to_string(records) + "\tnon-empty\t" + std::to_string(nonEmpty));
  for (size_t k = 0; k < records; ++k) {
    size_t at = k * TileRecordBytes;
    // Tiles of the usual size are passed over to keep the output short. The bounds test comes
    // first because it guards the header reads; a slot without a whole header falls through to
    // ImageLine, which reports it.
    if (at + 4 <= payload.size() && RecordWidth(payload.data() + at) == 16 && RecordHeight(payload.data() + at) == 16) continue;
    ImageLine(file, payload, int(k), at, TileRecordBytes);
  }
}

// Cells are numbered row by row, so the remainder is X and the quotient Y: cell MapSize + 3 is
// (3,1).
std::string CellName(uint32_t cell) {
  return "(" + std::to_string(cell % MapSize) + "," + std::to_string(cell / MapSize) + ")";
}

// The base is a byte offset into TileMap, not a cell number; a cell takes two bytes.
void DescribeMapPiece(const std::string& file, const std::vector<uint8_t>& payload, uint32_t base) {
  if (payload.empty()) {
    Line(file, "cells", "none");
    return;
  }
  // Clamped to the map's size, so that the cells named below exist even when the piece is too
  // long.
  uint32_t end = std::min<uint32_t>(base + uint32_t(payload.size()), sizeof TileMap);  // one past the last byte
  // The last cell is the one holding the last byte, even if only half of it. With base 0 and 5
  // bytes, end is 5, last is 2 and 3 cells are reported, with cell 2 as the half-cell.
  uint32_t first = base / 2, last = (end - 1) / 2;
  Line(file, "cells", CellName(first) + "\t" + CellName(last) + "\t" + std::to_string(last - first + 1));
  if (end % 2 == 1) Line(file, "half-cell", CellName(last));
  // Uses the unclamped sum, since end has already lost the excess.
  if (base + payload.size() > sizeof TileMap) Line(file, "beyond-map", std::to_string(base + payload.size() - sizeof TileMap));
  // The limits start crossed over, at the far ends of the 16-bit range, so that the first tile
  // replaces both. If there is no whole cell they stay crossed and the tiles line is left out.
  int minimum = 32767, maximum = -32768, outside = 0;
  // Both bytes of a cell must lie before end, so a half-cell is not read as a tile.
  for (uint32_t at = base; at + 1 < end; at += 2) {
    // The word is taken as signed: 0xFFFF becomes -1 and counts as outside.
    int16_t tile = int16_t(LittleWord(payload.data() + (at - base)));
    minimum = std::min<int>(minimum, tile);
    maximum = std::max<int>(maximum, tile);
    // The comparison adds 0 or 1. The range in the printed label is fixed text, so it must be
    // changed together with TileSlots.
    outside += tile < 0 || tile >= TileSlots;
  }
  if (minimum <= maximum)
    Line(file, "tiles", std::to_string(minimum) + "\t" + std::to_string(maximum) + "\toutside 0..178\t" +
                            std::to_string(outside));
}

void DescribePalette(const std::string& file, const std::vector<uint8_t>& payload) {
  // Entries are four bytes apart but only the first three are components, so adding 1 counts a
  // last entry that lacks its fourth byte: 3 bytes give 1 entry, 2 bytes give 0, 1023 give 256.
  size_t entries = std::min<size_t>((payload.size() + 1) / 4, 256);
  // Counts components, not entries, so it can reach 768. Components of an incomplete last entry
  // are included.
  int above = 0;
  for (size_t c = 0; c < 256; ++c)
    for (size_t k = 0; k < 3; ++k)
      if (4 * c + k < payload.size() && payload[4 * c + k] > 63) ++above;
  Line(file, "entries", std::to_string(entries) + "\tabove 63\t" + std::to_string(above));
}

enum PayloadKind { KindUnknown, KindSprites, KindTiles, KindImage, KindMapPiece, KindPalette };

// A known name wins over the length, and byLength tells the caller which of the two decided. The
// piece index is written only for KindMapPiece, which is found by name alone. For KindUnknown
// byLength is true as well, but the caller prints no remark then.
PayloadKind KindOf(const std::string& path, uint16_t length, int* piece, bool* byLength) {
  std::string name = BaseName(path);
  *byLength = false;
  // Any name other than "sprites" and "tiles" ends as KindImage, so a new kind in ImageKindByName
  // needs its own case here.
  if (const char* byName = ImageKindByName(path))
    return std::strcmp(byName, "sprites") == 0 ? KindSprites : std::strcmp(byName, "tiles") == 0 ? KindTiles : KindImage;
  for (int k = 0; k < 3; ++k)
    if (name == MapPieces[k].Name) {
      *piece = k;
      return KindMapPiece;
    }
  if (EndsWith(name, ".pal")) return KindPalette;
  *byLength = true;
  // Only an exact length matches; a payload one byte longer or shorter is unknown unless its name
  // is known.
  if (length == sizeof SpriteSet1) return KindSprites;
  if (length == sizeof TileSet) return KindTiles;
  if (length == sizeof TriangleImage) return KindImage;
  if (length == PaletteFileBytes) return KindPalette;
  return KindUnknown;
}

// A map control file's lines and line ends, and what the game's reader makes of it.
int DescribeMapControlFile(const std::string& file, const std::vector<uint8_t>& bytes) {
  // The lines are counted from the raw bytes, apart from the game's reader, so they can be printed
  // even when that reader fails.
  long lines = 0, crlf = 0, lfAlone = 0, crAlone = 0, blank = 0, firstBlank = 0;
  bool lineBlank = true;
  for (size_t k = 0; k < bytes.size(); ++k) {
    uint8_t byte = bytes[k];
    bool afterCr = k > 0 && bytes[k - 1] == '\r';
    if (byte == '\n') {
      ++lines;
      ++(afterCr ? crlf : lfAlone);
      // The blank count rises only when the line is blank, and its first rise records the line.
      // The line count has already been raised, so the number starts from 1.
      if (lineBlank && ++blank == 1) firstBlank = lines;
      lineBlank = true;
    } else {
      if (afterCr) ++crAlone;
      // Spaces and CRs leave a line blank; any other byte, a tab included, does not.
      if (byte != '\r' && byte != ' ') lineBlank = false;
    }
  }
  // A CR at the very end has no following byte to class it in the loop.
  if (!bytes.empty() && bytes.back() == '\r') ++crAlone;
  // Text after the last line feed counts as a line but is not tested for being blank.
  if (!bytes.empty() && bytes.back() != '\n') ++lines;
  Line(file, "kind", "map control file");
  Line(file, "size", std::to_string(bytes.size()));
  Line(file, "lines", std::to_string(lines));
  Line(file, "line-ends",
       "CR LF\t" + std::to_string(crlf) + "\tLF alone\t" + std::to_string(lfAlone) + "\tCR alone\t" +
           std::to_string(crAlone));
  if (blank > 0) Line(file, "blank", std::to_string(blank) + "\tfirst line\t" + std::to_string(firstBlank));
  auto controlZ = std::find(bytes.begin(), bytes.end(), uint8_t(0x1A));
  if (controlZ != bytes.end()) Line(file, "ctrl-z", std::to_string(controlZ - bytes.begin()));
  MapControlLayout layout;
  // The reader gets the path, not the bytes already held. It must run before the counts and the
  // layout are used below.
  MapControlFailure failure = ReadMapControlFrom(file, &layout);
  if (!failure.Message.empty()) {
    ReportBadFile(file, failure.Detail.empty() ? failure.Message : failure.Message + " (" + failure.Detail + ")");
    if (!failure.Hint.empty()) ReportBadFile(file, "hint: " + failure.Hint);
    return 1;
  }
  // The stored number is the count held between 0 and the capacity: a count of -3 stores 0, and
  // one above the capacity stores the capacity.
  Line(file, "count1",
       std::to_string(MapControlCount1) + "\tstored\t" +
           std::to_string(std::clamp<int>(MapControlCount1, 0, MapControlCapacity1)));
  Line(file, "count2",
       std::to_string(MapControlCount2) + "\tstored\t" +
           std::to_string(std::clamp<int>(MapControlCount2, 0, MapControlCapacity2)));
  for (const std::string& warning : MapControlWarnings(bytes, layout)) Line(file, "warning", warning);
  return 0;
}

// Describes one file; returns 0, or 1 when it could not be read whole.
int DescribeFile(const std::string& file) {
  std::vector<uint8_t> bytes;
  std::string unread;
  // The limit is 16 MiB. A failed read is not reported here: the file goes on to the memory-image
  // path, which makes its own attempt and reports what goes wrong.
  if (ReadWholeFile(file, 16u << 20, &bytes, &unread) && LooksLikeMapControlFile(file, bytes))
    return DescribeMapControlFile(file, bytes);
  uint64_t size = 0;
  // 65535 bytes is the largest length a 16-bit field can give, so a full payload fits.
  std::vector<uint8_t> payload(0xFFFF);
  MemoryImageHeader header{};
  FileFailure failure = ReadMemoryImage(file, MemoryBlock{payload.data(), uint32_t(payload.size())}, &header);
  bool sized = FileSize(file, &size);
  // Without a size or a whole header there are no facts to print, so the report is all. A file
  // with a whole header but a short payload goes on, so that its header lines still appear.
  if (!failure.Message.empty() && (!sized || size < MemoryImageHeaderBytes))
    return ReportBadFile(file, failure.Detail.empty() ? failure.Message : failure.Message + " (" + failure.Detail + ")");

  Line(file, "tag", Hex2(header.Tag));
  Line(file, "segment", Hex4(header.Segment));
  Line(file, "offset", Hex4(header.Offset));
  Line(file, "length", std::to_string(header.Length));
  Line(file, "size", std::to_string(size));
  // The comparison also keeps the unsigned subtraction from wrapping. With a 7-byte header, a
  // length of 516 and a size of 533, 10 bytes are unread.
  if (size > MemoryImageHeaderBytes + header.Length)
    Line(file, "unread", std::to_string(size - MemoryImageHeaderBytes - header.Length));
  // The header lines are out by now; the payload is not whole, so it is not described.
  if (!failure.Message.empty()) return ReportBadFile(file, failure.Message + " (" + failure.Detail + ")");
  // The describing functions take their bounds from the vector's size, so it must be cut from the
  // full buffer to the length the header gives.
  payload.resize(header.Length);

  int piece = 0;
  bool byLength = false;
  PayloadKind kind = KindOf(file, header.Length, &piece, &byLength);
  const std::string guessed = byLength ? " (by its length)" : "";
  switch (kind) {
    case KindSprites:
      Line(file, "kind", "sprite set" + guessed);
      DescribeSpriteSet(file, payload);
      break;
    case KindTiles:
      Line(file, "kind", "tile set" + guessed);
      DescribeTileSet(file, payload);
      break;
    case KindImage:
      Line(file, "kind", "single image" + guessed);
      // A single image is one record at offset 0, held against the size of a tile slot: above 256
      // pixels it is marked as larger than its slot.
      ImageLine(file, payload, 0, 0, TileRecordBytes);
      break;
    case KindMapPiece:
      // The index counts from 0, the printed piece number from 1.
      Line(file, "kind", "map piece " + std::to_string(piece + 1));
      DescribeMapPiece(file, payload, MapPieces[piece].Start);
      break;
    case KindPalette:
      Line(file, "kind", "palette" + guessed);
      DescribePalette(file, payload);
      break;
    case KindUnknown:
      Line(file, "kind", "unknown");
      break;
  }
  return 0;
}

}  // namespace

int InfoCommand(int argc, char** argv) {
  // Help is looked for before the operands are checked, so it needs no FILE.
  if (AsksForHelp(argc, argv)) {
    PrintCommandHelp("info");
    std::printf("%s", InfoFormat);
    return 0;
  }
  std::vector<std::string> files;
  std::string bad;
  if (!CommandOperands(argc, argv, &files, &bad)) return ReportBadCommandLine("info", bad);
  if (files.empty()) return ReportBadCommandLine("info", "info needs at least one FILE");
  int status = 0;
  for (const std::string& file : files)
    if (DescribeFile(file) != 0) status = 1;
  return status;
}
