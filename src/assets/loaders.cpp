// The three asset loaders the main menu calls once: sprite sets, the map and its control file,
// and the tile images, each file loaded over its store with the room left there as its limit.
#include "assets/loaders.h"

#include "assets/map_control.h"
#include "assets/memory_image.h"
#include "flow/stores.h"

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
  static_assert(sizeof TileMap == MapBytes);
  for (const MapPiece& piece : MapPieces) LoadMemoryImage(piece.Name, MemoryBlock{TileMap + piece.Start, piece.Room});
  ReadMapControlFile();
}

void LoadTileImages() {
  LoadMemoryImage("mtil01.mpx", BlockOf(TileSet));
  LoadMemoryImage("triangle.mpx", BlockOf(TriangleImage));
}
