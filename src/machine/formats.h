// The data files' formats, named once for the game's loaders, the content tool, the replay's
// image writers, the tests and the fuzzers: the image records, the tile map and its three
// pieces, the palettes, and the memory-image container with its codec over bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "machine/byte_order.h"

// Image records: a little-endian width * 8, a little-endian height, then the pixels row by row.
inline constexpr uint32_t ImageHeaderBytes = 4;
// The width (the width word shifted right by 3, 0..8191) and the height of the record whose
// header is record[0..3].
inline uint16_t RecordWidth(const uint8_t* record) { return uint16_t(LittleWord(record) >> 3); }
inline uint16_t RecordHeight(const uint8_t* record) { return LittleWord(record + 2); }
// The header of a width x height record into record[0..3]; width * 8 keeps its low 16 bits.
inline void PutRecordHeader(uint8_t* record, uint16_t width, uint16_t height) {
  PutLittleWord(record, uint16_t(width * 8));
  PutLittleWord(record + 2, height);
}
inline constexpr int TileSide = 16;
inline constexpr int SpriteWidth = 16;
inline constexpr int SpriteHeight = 32;
inline constexpr uint32_t TileRecordBytes = 4 + TileSide * TileSide;              // 260
inline constexpr uint32_t SpriteRecordBytes = 4 + SpriteWidth * SpriteHeight;     // 516
// A tile set holds 179 tile records, a sprite set 5 sprite records, one after the other.
inline constexpr int TileSlots = 179;
inline constexpr int SpriteSlots = 5;

// The tile map: 257 x 257 little-endian 16-bit tile numbers, cell (x, y) at byte (x + 257 * y) * 2.
inline constexpr int MapSize = 257;
inline constexpr int MapCells = MapSize * MapSize;
inline constexpr uint32_t MapBytes = uint32_t(MapCells) * 2;  // 132,098

// The map lies in three memory-image files, one per 64 KiB window of it: the file's name, the
// map byte its payload starts at, and the most it may hold there. A payload holds at most
// 65535 bytes, so map bytes 65535 and 131071 (the high bytes of cells (128, 127) and (0, 255))
// lie in no piece.
struct MapPiece {
  const char* Name;
  uint32_t Start;
  uint32_t Room;
};
inline constexpr MapPiece MapPieces[3] = {{"1.agm", 0, 65535}, {"1a.agm", 65536, 65535}, {"1b.agm", 131072, 1026}};
static_assert(MapPieces[2].Start + MapPieces[2].Room == MapBytes, "the last piece ends with the map");

// Palettes. An image file's palette (PNG, GIF, the replay's digests take the registers
// themselves): 256 entries of 8-bit red, green, blue. A palette file (name + ".pal") is a
// memory-image file over a buffer of 256 records of red, green, blue and a reserved byte; its
// payload leaves out the last record's reserved byte.
inline constexpr int PaletteEntries = 256;
inline constexpr size_t PaletteBytes = 3 * PaletteEntries;                 // 768
inline constexpr uint32_t PaletteBufferBytes = 4 * PaletteEntries;         // 1024
inline constexpr uint16_t PaletteFileBytes = PaletteBufferBytes - 1;       // 1023

// The memory-image container of every data file but the map control file: a 7-byte header
// (tag 0xFD, then little-endian words segment, offset and length) and `length` bytes of raw
// memory. Only the length counts when a file is loaded; the tag, segment and offset are
// reported, never used.
inline constexpr uint32_t MemoryImageHeaderBytes = 7;
inline constexpr uint8_t MemoryImageTag = 0xFD;
inline constexpr uint32_t MemoryImagePayloadLimit = 0xFFFF;

struct MemoryImageHeader {
  uint8_t Tag;
  uint16_t Segment;
  uint16_t Offset;
  uint16_t Length;
};

// The header held in bytes[0..6].
MemoryImageHeader ParseMemoryImageHeader(const uint8_t* bytes);
// A fresh header into bytes[0..6]: tag 0xFD, the segment and offset (the program writes 0:
// memory here has none, and 0 keeps written files the same from run to run), the length.
void PutMemoryImageHeader(uint8_t* bytes, uint16_t length, uint16_t segment = 0, uint16_t offset = 0);

// A whole memory-image file held in bytes. *header is filled whenever the 7 header bytes are
// there; *payload is the header's `length` bytes behind it, when they are all there (bytes
// behind them are ignored). A file shorter than its header, or than the payload its header
// gives, is no whole file (*payload is left empty).
enum MemoryImageParse { MemoryImageWhole, MemoryImageNoHeader, MemoryImageShortPayload };
MemoryImageParse ParseMemoryImage(std::span<const uint8_t> file, MemoryImageHeader* header,
                                  std::span<const uint8_t>* payload);
// A fresh header (as PutMemoryImageHeader) and the payload as the bytes of a file, into *file.
// A payload longer than 65535 bytes fits no header: false, and *file is left empty.
bool MemoryImageBytes(std::span<const uint8_t> payload, uint16_t segment, uint16_t offset, std::vector<uint8_t>* file);
