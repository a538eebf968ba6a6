// The world of the built-in pack: the 257 x 257 tile map and the places the map control file
// describes (doors of the houses, texts of the signs).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "machine/formats.h"

struct MapDoor {
  int X, Y;                         // the door's cell
  int TargetMap, TargetX, TargetY;  // the house's inside: its map number and the cell one enters at
  int Kind;                         // 1 a house door
};

struct MapSign {
  int X, Y;  // the sign's cell
  int Kind;  // 1 a signpost, 2 a notice board
  std::string Text;
};

struct World {
  std::vector<int16_t> Cells;  // 257 x 257 tile numbers, cell (x, y) at x + 257 * y
  std::vector<MapDoor> Doors;
  std::vector<MapSign> Signs;
  int UnjoinedCells = 0;  // cells whose corners no tile joins (none in a sound layout)
};

// Lays out the whole world; the same world every time.
World BuildWorld();

// The map control file of the world, CR LF line ends: the doors as the first list (six
// numbers each), the signs as the second (x, y, kind, 0, 0, text).
std::string MapControlText(const World& world);
