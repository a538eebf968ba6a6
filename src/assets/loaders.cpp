// The three asset loaders the main menu calls once: sprite sets, the map and its control file,
// and the tile images, each file loaded over its store with the room left there as its limit.
#include "assets/loaders.h"

#include "assets/map_control.h"
#include "assets/memory_image.h"
#include "flow/stores.h"

namespace {

// The part of a store from byte `start` to its end: a payload may fill it but never pass it.
template <size_t N>
MemoryBlock StoreFrom(uint8_t (&store)[N], uint32_t start) {
  return MemoryBlock{store + start, uint32_t(N) - start};
}

}  // namespace

void LoadSpriteSets() {
  LoadMemoryImage("mfig01.mpx", BlockOf(SpriteSet1));
  LoadMemoryImage("mfig02.mpx", BlockOf(SpriteSet2));
  LoadMemoryImage("mfig03.mpx", BlockOf(SpriteSet3));
  LoadMemoryImage("mfig04.mpx", BlockOf(SpriteSet4));
}

void LoadMapAndControl() {
  // One piece per 64 KiB window of the map; the third has 1026 bytes of room. A piece holds
  // at most 65535 bytes, so the last byte of each full window, map bytes 65535 and 131071 (the
  // high bytes of cells (128, 127) and (0, 255)), is never loaded and stays 0: kept, as the
  // original's three files lose them.
  LoadMemoryImage("1.agm", StoreFrom(TileMap, 0));
  LoadMemoryImage("1a.agm", StoreFrom(TileMap, 65536));
  LoadMemoryImage("1b.agm", StoreFrom(TileMap, 131072));
  ReadMapControlFile();
}

void LoadTileImages() {
  LoadMemoryImage("mtil01.mpx", BlockOf(TileSet));
  LoadMemoryImage("triangle.mpx", BlockOf(TriangleImage));
}
