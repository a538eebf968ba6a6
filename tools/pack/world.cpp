// The world map, laid out by a few procedures, each one region: the island and its coast, the
// lake, the river, the forest and the hills, the roads, the village with its square and
// houses, the fields. The ground is decided on the corners of the cells (a 258 x 258 grid),
// then a settling pass makes every cell's corners a pair that has transition tiles, and each
// cell gets the tile of its corners unless a house, a tree or another object stands on it.
//
// Landmarks (cells): the start (84, 77) on the village square of Wickhollow (79..90 x 76..81)
// with the well; roads leave the square to the north (the Greywood), west (the Carrow Hills
// and the Old Ring, the coast), south (fields, the south farm, Saltmarsh Bay) and east (the
// bridge over the river near x 133, the orchard, Amberlin on the lake around (180, 76), the
// east woods with the woodcutter's cottage, the coast).
#include "world.h"

#include <algorithm>

#include "art.h"
#include "tiles.h"

namespace {

constexpr int Side = WorldSide;   // cells a side
constexpr int Corners = Side + 1;  // corner points a side

struct Layout {
  std::vector<Ground> Corner;   // Corners x Corners
  std::vector<int16_t> Object;  // a tile placed on a cell, or -1 for its ground
  std::vector<uint8_t> Covered;  // the object hides the ground entirely (houses, bridge, fields)
  std::vector<uint8_t> Reserved;  // kept free of scattered trees and decoration
  World Result;
};

Ground& CornerAt(Layout& layout, int x, int y) { return layout.Corner[size_t(y) * Corners + size_t(x)]; }
Ground CornerAt(const Layout& layout, int x, int y) { return layout.Corner[size_t(y) * Corners + size_t(x)]; }
size_t CellIndex(int x, int y) { return size_t(y) * Side + size_t(x); }
bool InCells(int x, int y) { return x >= 0 && y >= 0 && x < Side && y < Side; }

int WaterLevel(Ground ground) {
  switch (ground) {
    case Deep: return 0;
    case Shallow: return 1;
    case Sand: return 2;
    default: return 3;
  }
}
Ground FromWaterLevel(int level) { return level <= 0 ? Deep : level == 1 ? Shallow : level == 2 ? Sand : Grass; }

// Lowers the corner to at most the given water level (land to sand, sand to shallow ...).
void LowerTo(Layout& layout, int x, int y, int level) {
  if (x < 0 || y < 0 || x >= Corners || y >= Corners) return;
  if (WaterLevel(CornerAt(layout, x, y)) > level) CornerAt(layout, x, y) = FromWaterLevel(level);
}

int IntSqrt(int v) {
  int r = 0;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

// Large-scale noise for the world, -128..127, smooth over `cell` corners.
int WorldNoise(int x, int y, int cell, uint32_t seed) { return PeriodicNoise(x, y, cell, 1024, seed) - 128; }

void LayIsland(Layout& layout) {
  for (int y = 0; y < Corners; ++y)
    for (int x = 0; x < Corners; ++x) {
      int edge = std::min(std::min(x, y), std::min(Corners - 1 - x, Corners - 1 - y));
      // Bays and headlands from broad noise, a ragged line from finer noise.
      int shore = edge - 27 + WorldNoise(x, y, 64, 1) / 5 + WorldNoise(x, y, 16, 2) / 12 + WorldNoise(x, y, 4, 3) / 48;
      shore = std::min(shore, edge - 9);  // the sea always reaches the map's edges
      int beach = y > 180 ? 7 : 3;        // the south coast has the broad beaches
      Ground ground = Grass;
      if (shore < -6) ground = Deep;
      else if (shore < 0) ground = Shallow;
      else if (shore < beach) ground = Sand;
      CornerAt(layout, x, y) = ground;
    }
}

// A round body of water: deep in the middle, a shallow rim, a sandy shore.
void LayPond(Layout& layout, int cx, int cy, int radius, int deepInside, uint32_t seed) {
  for (int y = cy - radius - 6; y <= cy + radius + 6; ++y)
    for (int x = cx - radius - 6; x <= cx + radius + 6; ++x) {
      if (x < 0 || y < 0 || x >= Corners || y >= Corners) continue;
      int distance = IntSqrt((x - cx) * (x - cx) + (y - cy) * (y - cy));
      int inside = radius - distance + WorldNoise(x, y, 8, seed) / 40;
      if (inside >= deepInside) LowerTo(layout, x, y, 0);
      else if (inside >= 0) LowerTo(layout, x, y, 1);
      else if (inside >= -2) LowerTo(layout, x, y, 2);
    }
}

int RiverCentre(int y) { return 133 + WorldNoise(0, y, 32, 11) / 11 + WorldNoise(0, y, 8, 12) / 48; }
constexpr int RiverSource = 46;  // the spring pond's row, in the forest

void LayWater(Layout& layout) {
  LayPond(layout, 180, 76, 17, 5, 21);  // the lake
  LayPond(layout, RiverCentre(RiverSource), RiverSource, 4, 2, 22);  // the spring the river rises in
  for (int y = RiverSource; y < Corners; ++y) {
    int centre = RiverCentre(y);
    for (int x = centre - 2; x <= centre + 2; ++x) LowerTo(layout, x, y, 1);
  }
}

void SetLand(Layout& layout, int x, int y, Ground ground) {
  if (x < 0 || y < 0 || x >= Corners || y >= Corners) return;
  if (WaterLevel(CornerAt(layout, x, y)) == 3) CornerAt(layout, x, y) = ground;
}

void LayForestAndHills(Layout& layout) {
  for (int y = 0; y < Corners; ++y)
    for (int x = 0; x < Corners; ++x) {
      int n = WorldNoise(x, y, 16, 31), fine = WorldNoise(x, y, 4, 32);
      // The north forest, with a ragged southern edge and a few glades.
      bool north = y < 58 + n / 10 + fine / 40 && WorldNoise(x, y, 8, 33) < 70;
      // The east woods.
      int ex = x - 222, ey = y - 152;
      bool east = IntSqrt(ex * ex + ey * ey) < 26 + n / 12;
      // Small groves in the open country, kept away from the village and the fields.
      int vx = x - 88, vy = y - 90;
      bool grove = WorldNoise(x, y, 16, 34) > 80 && IntSqrt(vx * vx + vy * vy) > 42;
      if (north || east || grove) SetLand(layout, x, y, Forest);
      // Rocky hills in the west and the north east.
      int hx = x - 42, hy = y - 128;
      bool west = IntSqrt(hx * hx + hy * hy) < 30 + n / 10 && WorldNoise(x, y, 8, 35) > -30;
      int kx = x - 206, ky = y - 36;
      bool northEast = IntSqrt(kx * kx + ky * ky) < 16 + n / 16 && WorldNoise(x, y, 8, 36) > -20;
      if (west || northEast) SetLand(layout, x, y, Rock);
    }
}

struct Point {
  int X, Y;
};

// Marks the corners within one corner's width of the polyline through the points' cell
// centres as the given ground: two corners across, so a road is a cell wide with a soft
// verge on both sides.
void LayPath(Layout& layout, const std::vector<Point>& points, Ground ground) {
  for (size_t k = 0; k + 1 < points.size(); ++k) {
    Point a = points[k], b = points[k + 1];
    int64_t dx = b.X - a.X, dy = b.Y - a.Y, length2 = dx * dx + dy * dy;
    for (int y = std::min(a.Y, b.Y) - 2; y <= std::max(a.Y, b.Y) + 3; ++y)
      for (int x = std::min(a.X, b.X) - 2; x <= std::max(a.X, b.X) + 3; ++x) {
        // In half corners, from the centre of cell a.
        int64_t px = 2 * (x - a.X) - 1, py = 2 * (y - a.Y) - 1;
        int64_t t = std::clamp<int64_t>(px * dx + py * dy, 0, 2 * length2);
        int64_t ex = px * length2 - dx * t, ey = py * length2 - dy * t;
        // distance <= 1 corner, that is 2 half corners: ex^2 + ey^2 <= 4 length2^2 (+ a hair)
        if (100 * (ex * ex + ey * ey) <= 410 * length2 * length2) SetLand(layout, x, y, ground);
      }
  }
}

void LayRoads(Layout& layout) {
  LayPath(layout, {{84, 76}, {84, 58}, {87, 44}, {94, 30}, {100, 16}}, Dirt);            // north to the forest
  LayPath(layout, {{80, 80}, {60, 80}, {46, 86}, {30, 92}, {18, 96}}, Dirt);             // west through the hills
  LayPath(layout, {{85, 82}, {85, 110}, {79, 140}, {84, 180}, {96, 214}, {100, 236}}, Dirt);  // south to the beach
  LayPath(layout, {{90, 80}, {140, 80}, {160, 88}, {180, 100}, {214, 102}, {240, 106}}, Dirt);  // east past the lake
  LayPath(layout, {{85, 92}, {117, 92}}, Dirt);                                          // to the farm
}

void Reserve(Layout& layout, int left, int top, int width, int height) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x)
      if (InCells(x, y)) layout.Reserved[CellIndex(x, y)] = 1;
}

void PlaceObject(Layout& layout, int x, int y, int tile, bool covers) {
  if (!InCells(x, y)) return;
  layout.Object[CellIndex(x, y)] = int16_t(tile);
  layout.Covered[CellIndex(x, y)] = covers ? 1 : 0;
  layout.Reserved[CellIndex(x, y)] = 1;
}

// Makes every corner of the rectangle of cells the given ground.
void SetGround(Layout& layout, int left, int top, int width, int height, Ground ground) {
  for (int y = top; y <= top + height; ++y)
    for (int x = left; x <= left + width; ++x) CornerAt(layout, x, y) = ground;
}

struct House {
  int Left, Top, Width;
  bool Slate;  // slate roof and stone walls; otherwise red roof and plaster
  int Door;    // the door's column inside the house
};

// A house of three roof rows and two wall rows; the door opens to the south.
void LayHouse(Layout& layout, const House& house, int inside) {
  int roof = house.Slate ? TileSlateRoof : TileRedRoof;
  int wall = house.Slate ? TileStoneWall : TilePlasterWall;
  for (int row = 0; row < 5; ++row)
    for (int column = 0; column < house.Width; ++column) {
      int edge = column == 0 ? 0 : (column == house.Width - 1 ? 2 : 1);
      int tile;
      if (row < 3) {
        tile = roof + 3 * row + edge;
        if (!house.Slate && row == 1 && column == house.Width - 2 && house.Width >= 5) tile = TileChimney;
      } else if (column == house.Door && row == 4) {
        tile = wall + 4;
      } else if (edge != 1) {
        tile = wall + edge;
      } else {
        tile = (column % 2 == 1) ? wall + 3 : wall + 1;
      }
      PlaceObject(layout, house.Left + column, house.Top + row, tile, true);
    }
  // Keep the step in front of the door clear.
  Reserve(layout, house.Left - 1, house.Top + 5, house.Width + 2, 1);
  Reserve(layout, house.Left - 1, house.Top - 1, house.Width + 2, 1);
  int doorX = house.Left + house.Door, doorY = house.Top + 4;
  layout.Result.Doors.push_back(MapDoor{doorX, doorY, inside, 7, 12, 1});
}

void LaySign(Layout& layout, int x, int y, int kind, const std::string& text) {
  if (kind == 1) SetGround(layout, x, y, 1, 1, Grass);  // a signpost stands on a patch of grass
  PlaceObject(layout, x, y, kind == 1 ? TileSignpost : TileNoticeBoard, false);
  layout.Result.Signs.push_back(MapSign{x, y, kind, text});
}

void LayVillage(Layout& layout) {
  // The square, paved, with the well a little east of the start.
  SetGround(layout, 79, 76, 12, 6, Paving);
  Reserve(layout, 78, 75, 14, 8);
  PlaceObject(layout, 86, 77, TileWell, false);
  PlaceObject(layout, 87, 77, TileWell + 1, false);
  PlaceObject(layout, 86, 78, TileWell + 2, false);
  PlaceObject(layout, 87, 78, TileWell + 3, false);
  PlaceObject(layout, 80, 77, TileLamp, false);
  PlaceObject(layout, 89, 77, TileLamp, false);
  PlaceObject(layout, 81, 81, TilePlanter, false);
  PlaceObject(layout, 88, 81, TilePlanter, false);
  LaySign(layout, 81, 77, 2, "Wickhollow notice board: the well is clean again. Fish market on the lake shore.");

  const House houses[] = {
      {75, 71, 5, false, 2},  // north-west of the square
      {88, 71, 6, true, 2},   // north-east of the square
      {62, 72, 5, true, 2},   {53, 72, 5, false, 1}, {69, 83, 5, false, 2}, {58, 83, 6, true, 3},
      {90, 84, 5, false, 2},  {74, 86, 5, true, 1},  {96, 71, 5, false, 2}, {104, 84, 6, false, 2},  // the farm
      {108, 71, 5, true, 2},
  };
  int inside = 2;
  for (const House& house : houses) LayHouse(layout, house, inside++);

  // A big old tree and a few trees and bushes between the houses.
  const Point bigTrees[] = {{70, 73}, {100, 64}, {66, 92}};
  for (Point p : bigTrees) {
    for (int k = 0; k < 4; ++k) PlaceObject(layout, p.X + k % 2, p.Y + k / 2, TileBigTree + k, false);
    Reserve(layout, p.X - 1, p.Y - 1, 4, 4);
  }
  const Point roundTrees[] = {{73, 79}, {93, 77}, {94, 74}, {81, 71}, {86, 72}, {68, 78}, {100, 77}, {57, 78}};
  for (Point p : roundTrees) PlaceObject(layout, p.X, p.Y, TileRoundTree, false);
  const Point bushes[] = {{74, 75}, {87, 73}, {95, 82}, {72, 82}, {80, 86}, {89, 90}, {61, 78}};
  for (Point p : bushes) PlaceObject(layout, p.X, p.Y, p.X % 2 ? TileBerryBush : TileBush, false);
  PlaceObject(layout, 110, 77, TileWoodpile, false);
  PlaceObject(layout, 102, 87, TileHaystack, false);
  PlaceObject(layout, 111, 87, TileHaystack, false);

  // Gardens: a fenced flower patch behind a house.
  for (int x = 52; x <= 58; ++x)
    for (int y = 66; y <= 70; ++y) {
      bool top = y == 66, bottom = y == 70, left = x == 52, right = x == 58;
      int tile = -1;
      if (top && left) tile = TileFence + 2;
      else if (top && right) tile = TileFence + 3;
      else if (bottom && left) tile = TileFence + 4;
      else if (bottom && right) tile = TileFence + 5;
      else if (top || bottom) tile = TileFence;
      else if (left || right) tile = TileFence + 1;
      else tile = TileFlowersRed + (x + y) % 3;
      PlaceObject(layout, x, y, tile, false);
    }

  LaySign(layout, 86, 66, 1, "North: the Greywood. South: Saltmarsh Bay.");
  LaySign(layout, 76, 78, 1, "Welcome to Wickhollow!");
  LaySign(layout, 47, 83, 1, "West: the Carrow Hills. Mind the loose stones.");
  LaySign(layout, 116, 78, 1, "East: the Tessel bridge and Lake Amberlin.");
}

// A fenced field of one crop, the fence on the cells around it with a gate in the top side.
void LayField(Layout& layout, int left, int top, int width, int height, int crop) {
  for (int y = top - 1; y <= top + height; ++y)
    for (int x = left - 1; x <= left + width; ++x) {
      bool inside = x >= left && x < left + width && y >= top && y < top + height;
      if (inside) {
        PlaceObject(layout, x, y, crop, true);
        continue;
      }
      bool topSide = y == top - 1, bottomSide = y == top + height, leftSide = x == left - 1,
           rightSide = x == left + width;
      int tile;
      if (topSide && leftSide) tile = TileFence + 2;
      else if (topSide && rightSide) tile = TileFence + 3;
      else if (bottomSide && leftSide) tile = TileFence + 4;
      else if (bottomSide && rightSide) tile = TileFence + 5;
      else if (leftSide || rightSide) tile = TileFence + 1;
      else if (topSide && x == left + width / 2) tile = TileGate;
      else tile = TileFence;
      PlaceObject(layout, x, y, tile, false);
    }
  Reserve(layout, left - 2, top - 2, width + 4, height + 4);
}

// Amberlin, a hamlet on the lake's south shore, with a field and its own signpost.
void LayHamlet(Layout& layout) {
  const House houses[] = {{164, 103, 5, false, 2}, {172, 106, 5, true, 2}, {191, 104, 6, false, 3}};
  int inside = 20;
  for (const House& house : houses) {
    SetGround(layout, house.Left - 1, house.Top - 1, house.Width + 2, 7, Grass);
    LayHouse(layout, house, inside++);
  }
  LayField(layout, 180, 114, 8, 5, TileCabbages);
  PlaceObject(layout, 170, 110, TileWoodpile, false);
  PlaceObject(layout, 198, 110, TileHaystack, false);
  LaySign(layout, 186, 103, 1, "Amberlin. Fresh fish, ask at the blue door.");
}

// An orchard of round trees in rows, between the river and the lake.
void LayOrchard(Layout& layout) {
  for (int y = 62; y <= 72; y += 2)
    for (int x = 143; x <= 157; x += 2) {
      int tree = x + (y / 2) % 2;
      SetGround(layout, tree, y, 1, 1, Grass);
      PlaceObject(layout, tree, y, TileRoundTree, false);
    }
  Reserve(layout, 141, 60, 20, 15);
}

// A ring of standing stones on a grassy knoll in the western hills.
void LayStoneCircle(Layout& layout) {
  SetGround(layout, 35, 121, 13, 15, Grass);
  const Point stones[] = {{41, 123}, {44, 124}, {45, 127}, {44, 130}, {41, 131}, {38, 130}, {37, 127}, {38, 124}};
  for (Point p : stones) PlaceObject(layout, p.X, p.Y, TileBoulder, false);
  Reserve(layout, 36, 122, 11, 11);
  LaySign(layout, 41, 134, 1, "The Old Ring. Older than the village, some say older than the hills.");
}

// Tracks to the quiet corners: the south farm, the east woods and the south-west shore.
void LayTracks(Layout& layout) {
  SetGround(layout, 221, 138, 14, 12, Grass);  // the clearing of the woodcutter's cottage
  LayPath(layout, {{81, 160}, {100, 162}, {112, 168}}, Dirt);                 // to the south farm
  LayPath(layout, {{205, 102}, {214, 128}, {222, 150}, {218, 190}, {226, 222}}, Dirt);  // through the east woods
  LayPath(layout, {{79, 140}, {60, 160}, {42, 190}, {30, 214}}, Dirt);        // to the south-west shore
  // The woodcutter's cottage in its clearing.
  LayHouse(layout, House{225, 141, 5, true, 2}, 30);
  PlaceObject(layout, 231, 146, TileWoodpile, false);
  PlaceObject(layout, 223, 146, TileStump, false);
  // The south farm.
  LayHouse(layout, House{110, 160, 6, false, 2}, 31);
  LayField(layout, 100, 168, 9, 6, TileWheat);
  LayField(layout, 112, 168, 7, 6, TilePloughed);
  PlaceObject(layout, 117, 164, TileHaystack, false);
  // A fisher's hut at the south-west shore.
  LayHouse(layout, House{22, 204, 5, false, 2}, 32);
  LaySign(layout, 64, 157, 1, "South-west: Gull Point.");
}

void LayFields(Layout& layout) {
  LayField(layout, 92, 96, 10, 7, TileWheat);
  LayField(layout, 105, 96, 10, 7, TileCabbages);
  LayField(layout, 92, 107, 10, 7, TilePloughed);
  LayField(layout, 105, 107, 10, 7, TileWheat);
  LayField(layout, 60, 100, 12, 6, TileWheat);
  PlaceObject(layout, 103, 101, TileHaystack, false);
}

// The bridge: three rows of cells (rails and deck) over the river where the east road, on
// cell row 80, crosses it, reaching one cell onto dry land at both ends. Laid after the
// ground has settled, so it spans the banks as they came out.
void LayBridge(Layout& layout) {
  const int road = 80;
  int left = Side, right = -1;
  for (int x = RiverCentre(road) - 12; x <= RiverCentre(road) + 12; ++x)
    for (int k = 0; k < 4; ++k)
      if (WaterLevel(CornerAt(layout, x + k % 2, road - 1 + k / 2 * 3)) < 3 ||
          WaterLevel(CornerAt(layout, x + k % 2, road + k / 2)) < 3) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  left -= 1;
  right += 1;
  for (int x = left; x <= right; ++x) {
    PlaceObject(layout, x, road - 1, TileBridge, true);
    PlaceObject(layout, x, road, TileBridge + 1, true);
    PlaceObject(layout, x, road + 1, TileBridge + 2, true);
  }
  // The road runs right up to both ends.
  LayPath(layout, {{left - 6, road}, {left, road}}, Dirt);
  LayPath(layout, {{right, road}, {right + 6, road}}, Dirt);
  LaySign(layout, left - 3, road - 2, 1, "The Tessel bridge. No fishing from the rails.");
}

// Whether a corner next to this one (or this one) is water or sand.
bool TouchesWater(const Layout& layout, int x, int y) {
  for (int cy = y - 1; cy <= y + 1; ++cy)
    for (int cx = x - 1; cx <= x + 1; ++cx)
      if (cx >= 0 && cy >= 0 && cx < Corners && cy < Corners && WaterLevel(CornerAt(layout, cx, cy)) < 3) return true;
  return false;
}

bool CellCovered(const Layout& layout, int x, int y) { return layout.Covered[CellIndex(x, y)] != 0; }

// Makes each visible cell's corners a pair with tiles: water levels step by one, land kinds
// meet only grass (or dirt and paving each other), and no pair sits on a diagonal. Returns
// the number of corners changed.
int SettleOnce(Layout& layout, bool lastResort) {
  int changes = 0;
  auto set = [&](int x, int y, Ground ground) {
    if (CornerAt(layout, x, y) != ground) {
      CornerAt(layout, x, y) = ground;
      ++changes;
    }
  };
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      if (CellCovered(layout, x, y)) continue;
      const int cx[4] = {x, x + 1, x, x + 1}, cy[4] = {y, y, y + 1, y + 1};
      Ground g[4];
      int lowest = 3;
      for (int k = 0; k < 4; ++k) {
        g[k] = CornerAt(layout, cx[k], cy[k]);
        lowest = std::min(lowest, WaterLevel(g[k]));
      }
      if (lowest < 3) {
        // Water steps: nothing more than one level above the lowest corner; land beside
        // sand is plain grass.
        for (int k = 0; k < 4; ++k) {
          int level = WaterLevel(g[k]);
          if (level > lowest + 1) set(cx[k], cy[k], FromWaterLevel(lowest + 1));
          else if (level == 3 && g[k] != Grass) set(cx[k], cy[k], Grass);
        }
      } else {
        bool paving = false, dirt = false, rock = false;
        for (Ground ground : g) {
          paving |= ground == Paving;
          dirt |= ground == Dirt;
          rock |= ground == Rock;
        }
        bool pavingMeetsGrass = false;
        for (Ground ground : g) pavingMeetsGrass |= paving && ground != Paving && ground != Dirt;
        for (int k = 0; k < 4; ++k) {
          // Paving gets a rim of dirt; where that cannot settle, the paving gives way.
          if (pavingMeetsGrass && !lastResort && g[k] != Paving && g[k] != Dirt) set(cx[k], cy[k], Dirt);
          if (pavingMeetsGrass && lastResort && g[k] == Paving) set(cx[k], cy[k], Dirt);
          if (!paving && dirt && (g[k] == Rock || g[k] == Forest)) set(cx[k], cy[k], Grass);
          if (!paving && !dirt && rock && g[k] == Forest) set(cx[k], cy[k], Grass);
        }
      }
      // Diagonal pairs: one corner takes the kind of the other diagonal, the wetter one in
      // water, else the one that is not grass (paving over dirt); in the last passes the
      // plainer one, which cannot start a new conflict.
      Ground nw = CornerAt(layout, x, y), ne = CornerAt(layout, x + 1, y);
      Ground sw = CornerAt(layout, x, y + 1), se = CornerAt(layout, x + 1, y + 1);
      if (nw == se && ne == sw && nw != ne) {
        Ground fill;
        if (WaterLevel(nw) < 3 || WaterLevel(ne) < 3) fill = WaterLevel(nw) < WaterLevel(ne) ? nw : ne;
        else if (lastResort) fill = (nw == Grass || (nw == Dirt && ne != Grass)) ? nw : ne;  // the plainer kind
        else if (nw == Grass) fill = ne;
        else if (ne == Grass) fill = nw;
        else fill = nw == Paving ? nw : ne;
        int fx = fill == nw ? x + 1 : x, fy = y;
        if (fill != Grass && WaterLevel(fill) == 3 && TouchesWater(layout, fx, fy)) {
          // Land other than grass may not reach the water: clear the other diagonal instead.
          fill = Grass;
          fx = nw == Grass ? x + 1 : x;
        }
        set(fx, fy, fill);
      }
    }
  return changes;
}

void Settle(Layout& layout) {
  for (int pass = 0; pass < 60; ++pass)
    if (SettleOnce(layout, pass >= 40) == 0) return;
}

int CornerTile(const Layout& layout, int x, int y) {
  return TileForCorners(CornerAt(layout, x, y), CornerAt(layout, x + 1, y), CornerAt(layout, x, y + 1),
                        CornerAt(layout, x + 1, y + 1), Hash(uint32_t(x), uint32_t(y), 501));
}

bool AllCorners(const Layout& layout, int x, int y, Ground ground) {
  return CornerAt(layout, x, y) == ground && CornerAt(layout, x + 1, y) == ground &&
         CornerAt(layout, x, y + 1) == ground && CornerAt(layout, x + 1, y + 1) == ground;
}

bool Free(const Layout& layout, int x, int y) {
  return InCells(x, y) && !layout.Reserved[CellIndex(x, y)] && layout.Object[CellIndex(x, y)] < 0;
}

// Whether any corner within `reach` cells of the cell is of the ground.
bool Near(const Layout& layout, int x, int y, int reach, Ground ground) {
  for (int cy = y - reach; cy <= y + 1 + reach; ++cy)
    for (int cx = x - reach; cx <= x + 1 + reach; ++cx)
      if (cx >= 0 && cy >= 0 && cx < Corners && cy < Corners && CornerAt(layout, cx, cy) == ground) return true;
  return false;
}

// Trees, bushes, stones, flowers, reeds: scattered by a fixed hash, denser where they belong.
void Scatter(Layout& layout) {
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      if (!Free(layout, x, y)) continue;
      uint32_t roll = Hash(uint32_t(x), uint32_t(y), 601) % 1000;
      if (AllCorners(layout, x, y, Grass)) {
        bool nearRoad = Near(layout, x, y, 0, Dirt);
        if (nearRoad) continue;
        int meadow = WorldNoise(x, y, 16, 602);
        if (Near(layout, x, y, 2, Forest)) {
          if (roll < 180) PlaceObject(layout, x, y, TileConifer, false);
          else if (roll < 230) PlaceObject(layout, x, y, TileRoundTree, false);
          else if (roll < 250) PlaceObject(layout, x, y, TileStump, false);
          continue;
        }
        if (Near(layout, x, y, 1, Rock)) {
          if (roll < 90) PlaceObject(layout, x, y, TileStones, false);
          else if (roll < 130) PlaceObject(layout, x, y, TileBoulder, false);
          continue;
        }
        if (roll < 12) PlaceObject(layout, x, y, TileRoundTree, false);
        else if (roll < 20) PlaceObject(layout, x, y, TileConifer, false);
        else if (roll < 30) PlaceObject(layout, x, y, TileBush, false);
        else if (roll < 33) PlaceObject(layout, x, y, TileBerryBush, false);
        else if (roll < 35) PlaceObject(layout, x, y, TileStump, false);
        else if (roll < 37) PlaceObject(layout, x, y, TileStones, false);
        else if (meadow > 40 && roll < 37 + uint32_t(meadow)) {
          static const int Flowers[4] = {TileFlowersRed, TileFlowersYellow, TileFlowersBlue, TileTallGrass};
          PlaceObject(layout, x, y, Flowers[Hash(uint32_t(x), uint32_t(y), 603) % 4], false);
        } else if (meadow < -60 && roll < 120) {
          PlaceObject(layout, x, y, TileTallGrass, false);
        }
      } else if (AllCorners(layout, x, y, Rock)) {
        if (roll < 70) PlaceObject(layout, x, y, TileRockBoulder, false);
      } else if (AllCorners(layout, x, y, Shallow)) {
        bool lake = (x - 180) * (x - 180) + (y - 76) * (y - 76) < 30 * 30;
        bool shore = Near(layout, x, y, 1, Sand);
        if (lake && shore && roll < 220) PlaceObject(layout, x, y, TileReeds, false);
        else if (lake && !shore && Near(layout, x, y, 2, Sand) && roll < 90) PlaceObject(layout, x, y, TileLilies, false);
      }
    }
  // A few big trees in the open country, where four free grass cells meet.
  for (int y = 2; y < Side - 3; y += 3)
    for (int x = 2; x < Side - 3; x += 3) {
      if (Hash(uint32_t(x), uint32_t(y), 604) % 100 >= 4) continue;
      bool fits = true;
      for (int k = 0; k < 4; ++k) {
        int cx = x + k % 2, cy = y + k / 2;
        fits = fits && Free(layout, cx, cy) && AllCorners(layout, cx, cy, Grass) && !Near(layout, cx, cy, 0, Dirt);
      }
      if (!fits) continue;
      for (int k = 0; k < 4; ++k) PlaceObject(layout, x + k % 2, y + k / 2, TileBigTree + k, false);
    }
}

}  // namespace

World BuildWorld() {
  Layout layout;
  layout.Corner.assign(size_t(Corners) * Corners, Grass);
  layout.Object.assign(size_t(Side) * Side, -1);
  layout.Covered.assign(size_t(Side) * Side, 0);
  layout.Reserved.assign(size_t(Side) * Side, 0);

  LayIsland(layout);
  LayWater(layout);
  LayForestAndHills(layout);
  LayRoads(layout);
  LayVillage(layout);
  LayFields(layout);
  LayHamlet(layout);
  LayOrchard(layout);
  LayStoneCircle(layout);
  LayTracks(layout);
  LaySign(layout, 97, 222, 1, "Saltmarsh Bay. The tide comes in fast.");
  LaySign(layout, 89, 45, 1, "The Greywood. Keep to the path.");
  Settle(layout);
  LayBridge(layout);
  Settle(layout);

  // Objects that stand on the ground need the ground they were drawn on; where the settling
  // changed it, the object gives way.
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      int16_t object = layout.Object[CellIndex(x, y)];
      if (object < 0 || layout.Covered[CellIndex(x, y)]) continue;
      bool paved = object == TileLamp || object == TilePlanter || object == TileNoticeBoard ||
                   (object >= TileWell && object < TileWell + 4);
      if (!AllCorners(layout, x, y, paved ? Paving : Grass)) layout.Object[CellIndex(x, y)] = -1;
    }
  Scatter(layout);

  World& world = layout.Result;
  world.Cells.assign(size_t(Side) * Side, 0);
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      int16_t object = layout.Object[CellIndex(x, y)];
      int tile = object >= 0 ? object : CornerTile(layout, x, y);
      if (tile < 0) {
        // The settling should leave no such cell; count it so the pack refuses to be written.
        ++world.UnjoinedCells;
        tile = PlainTile(CornerAt(layout, x, y));
      }
      world.Cells[CellIndex(x, y)] = int16_t(tile);
    }
  // Signs that gave way to the ground are dropped from the control file too.
  std::vector<MapSign> signs;
  for (const MapSign& sign : world.Signs) {
    int16_t tile = world.Cells[CellIndex(sign.X, sign.Y)];
    if (tile == TileSignpost || tile == TileNoticeBoard) signs.push_back(sign);
  }
  world.Signs = signs;
  return world;
}
