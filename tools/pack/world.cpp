// The world map, laid out by a few procedures, each one region: the coast, the lake and the
// river, the forest and the hills, the roads, the village with its square and houses, the
// hamlet, the fields. The ground is decided on the corners of the cells (a 258 x 258 grid):
// water and woods come from seeded noise smoothed by a majority filter, shores are graded by
// their distance from the water; roads are 8-connected chains of cells, so a diagonal steps
// through the three-corner transition tiles; then a settling pass makes every cell's corners
// a pair that has transition tiles, and each cell gets the tile of its corners unless a
// house, a tree or another object stands on it.
//
// Landmarks (cells): the start (84, 77) on the village square of Wickhollow (78..91 x
// 76..83) with the well; roads leave the square to the north (the Greywood), west (the Carrow
// Hills, the Old Ring), south (fields, the south farm, Saltmarsh Bay and its landing) and east
// (the Tessel bridge over the river near x 133, the orchard, Amberlin on the lake around
// (180, 76), the east woods with the woodcutter's cottage). Every door has a path to a road.
#include "world.h"

#include <algorithm>
#include <deque>

#include "art.h"
#include "tiles.h"

namespace {

constexpr int Side = MapSize;   // cells a side
constexpr int Corners = Side + 1;  // corner points a side

struct Point {
  int X, Y;
};

struct Layout {
  std::vector<Ground> Corner;     // Corners x Corners
  std::vector<int16_t> Object;    // a tile placed on a cell, or -1 for its ground
  std::vector<uint8_t> Covered;   // the object hides the ground entirely (houses, bridge, fields)
  std::vector<uint8_t> Reserved;  // kept free of scattered trees and decoration
  std::vector<uint8_t> Trodden;   // a road or path runs over the cell
  std::vector<Point> DoorSteps;   // the cell in front of each door, in door order
  World Result;
};

Ground& CornerAt(Layout& layout, int x, int y) { return layout.Corner[size_t(y) * Corners + size_t(x)]; }
Ground CornerAt(const Layout& layout, int x, int y) { return layout.Corner[size_t(y) * Corners + size_t(x)]; }
size_t CellIndex(int x, int y) { return size_t(y) * Side + size_t(x); }
size_t CornerIndex(int x, int y) { return size_t(y) * Corners + size_t(x); }
bool InCells(int x, int y) { return x >= 0 && y >= 0 && x < Side && y < Side; }
bool InCorners(int x, int y) { return x >= 0 && y >= 0 && x < Corners && y < Corners; }

int WaterLevel(Ground ground) {
  switch (ground) {
    case Deep: return 0;
    case Shallow: return 1;
    case Sand: return 2;
    default: return 3;
  }
}
Ground FromWaterLevel(int level) { return level <= 0 ? Deep : level == 1 ? Shallow : level == 2 ? Sand : Grass; }

int IntSqrt(int v) {
  int r = 0;
  while ((r + 1) * (r + 1) <= v) ++r;
  return r;
}

// Large-scale noise for the world, -128..127, smooth over `cell` corners.
int WorldNoise(int x, int y, int cell, uint32_t seed) { return PeriodicNoise(x, y, cell, 1024, seed) - 128; }

// One byte a corner: 1 inside a region, 0 outside.
using Mask = std::vector<uint8_t>;

// A majority filter over each corner's 3 x 3 neighbourhood (the map's edge counts as the
// corner itself): it removes specks, fills pinholes and rounds off jagged noise.
void SmoothMask(Mask& mask, int passes) {
  for (int pass = 0; pass < passes; ++pass) {
    Mask next = mask;
    for (int y = 0; y < Corners; ++y)
      for (int x = 0; x < Corners; ++x) {
        int inside = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            inside += InCorners(x + dx, y + dy) ? mask[CornerIndex(x + dx, y + dy)] : mask[CornerIndex(x, y)];
        next[CornerIndex(x, y)] = inside >= 5 ? 1 : 0;
      }
    mask = next;
  }
}

// Steps (8-connected) from each corner to the nearest corner whose mask is `value`, up to cap.
std::vector<int> DistanceTo(const Mask& mask, uint8_t value, int cap) {
  std::vector<int> distance(mask.size(), cap);
  std::deque<Point> queue;
  for (int y = 0; y < Corners; ++y)
    for (int x = 0; x < Corners; ++x)
      if (mask[CornerIndex(x, y)] == value) {
        distance[CornerIndex(x, y)] = 0;
        queue.push_back({x, y});
      }
  while (!queue.empty()) {
    Point p = queue.front();
    queue.pop_front();
    int next = distance[CornerIndex(p.X, p.Y)] + 1;
    if (next >= cap) continue;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        int x = p.X + dx, y = p.Y + dy;
        if (!InCorners(x, y) || distance[CornerIndex(x, y)] <= next) continue;
        distance[CornerIndex(x, y)] = next;
        queue.push_back({x, y});
      }
  }
  return distance;
}

int RiverCentre(int y) { return 133 + WorldNoise(0, y, 32, 11) / 11 + WorldNoise(0, y, 8, 12) / 48; }
constexpr int RiverSource = 46;  // the spring pond's row, in the forest
constexpr Point LakeCentre = {180, 76};

bool NearRiver(int x, int y) { return y > RiverSource - 8 && std::abs(x - RiverCentre(y)) < 9; }

// The water of the world, 2 for the sea, 1 for inland water: the sea round the island with bays and headlands, the lake, the
// spring and the river that runs from it to the south coast.
Mask WaterMask() {
  Mask water(size_t(Corners) * Corners, 0);
  for (int y = 0; y < Corners; ++y)
    for (int x = 0; x < Corners; ++x) {
      int edge = std::min(std::min(x, y), std::min(Corners - 1 - x, Corners - 1 - y));
      int shore = edge - 27 + WorldNoise(x, y, 64, 1) / 5 + WorldNoise(x, y, 16, 2) / 12 + WorldNoise(x, y, 4, 3) / 48;
      shore = std::min(shore, edge - 9);  // the sea always reaches the map's edges
      // The lake: an oval bent by broad noise, its shore made ragged by finer noise.
      int lx = (x - LakeCentre.X) * 4, ly = (y - LakeCentre.Y) * 5;
      int lake = 17 - IntSqrt(lx * lx + ly * ly) / 4 + WorldNoise(x, y, 16, 21) / 9 + WorldNoise(x, y, 8, 23) / 26;
      int spring = 4 - IntSqrt((x - RiverCentre(RiverSource)) * (x - RiverCentre(RiverSource)) +
                               (y - RiverSource) * (y - RiverSource)) + WorldNoise(x, y, 4, 22) / 64;
      // The river, two or three corners either side of its centre line.
      int half = 2 + (WorldNoise(0, y, 16, 13) > 40 ? 1 : 0);
      bool river = y >= RiverSource && std::abs(x - RiverCentre(y)) <= half;
      water[CornerIndex(x, y)] = shore < 0 ? 2 : lake >= 0 || spring >= 0 || river ? 1 : 0;
    }
  Mask sea = water, any = water;
  for (uint8_t& v : sea) v = v == 2;
  for (uint8_t& v : any) v = v != 0;
  SmoothMask(sea, 2);
  SmoothMask(any, 2);
  for (size_t k = 0; k < any.size(); ++k) any[k] = sea[k] ? 2 : any[k];
  return any;
}

// Grades the water by its distance from land (shallows of varying width, deep beyond) and the
// land by its distance from water (a beach, broad on the south coast, narrow on the river).
void LayWater(Layout& layout) {
  Mask water = WaterMask(), land = water;
  for (uint8_t& v : land) v = v == 0;
  std::vector<int> toLand = DistanceTo(land, 1, 16), toWater = DistanceTo(land, 0, 16), toSea = DistanceTo(water, 2, 16);
  for (int y = 0; y < Corners; ++y)
    for (int x = 0; x < Corners; ++x) {
      size_t at = CornerIndex(x, y);
      if (water[at]) {
        int shallows = 2 + (WorldNoise(x, y, 16, 41) + 128) / 90;  // 2..4
        CornerAt(layout, x, y) = toLand[at] > shallows ? Deep : Shallow;
      } else {
        int sea = 1 + (WorldNoise(x, y, 32, 42) + 128) / 100 + std::clamp((y - 170) / 6, 0, 4);
        int inland = NearRiver(x, y) ? 1 : 1 + (WorldNoise(x, y, 16, 43) + 128) / 100;
        CornerAt(layout, x, y) = toSea[at] <= sea || toWater[at] <= inland ? Sand : Grass;
      }
    }
}

void SetLand(Layout& layout, int x, int y, Ground ground) {
  if (!InCorners(x, y)) return;
  if (WaterLevel(CornerAt(layout, x, y)) == 3) CornerAt(layout, x, y) = ground;
}

void LayForestAndHills(Layout& layout) {
  Mask forest(size_t(Corners) * Corners, 0), rock(size_t(Corners) * Corners, 0);
  for (int y = 0; y < Corners; ++y)
    for (int x = 0; x < Corners; ++x) {
      int n = WorldNoise(x, y, 16, 31), fine = WorldNoise(x, y, 4, 32);
      // The north forest, with a ragged southern edge and a few glades.
      bool north = y < 58 + n / 10 + fine / 40 && WorldNoise(x, y, 8, 33) < 70;
      // The east woods.
      int ex = x - 222, ey = y - 152;
      bool east = IntSqrt(ex * ex + ey * ey) < 26 + n / 8;
      // Small groves in the open country, kept away from the village and the fields.
      int vx = x - 88, vy = y - 90;
      bool grove = WorldNoise(x, y, 16, 34) > 80 && IntSqrt(vx * vx + vy * vy) > 42;
      forest[CornerIndex(x, y)] = north || east || grove ? 1 : 0;
      // Rocky hills in the west and the north east.
      int hx = x - 42, hy = y - 128;
      bool west = IntSqrt(hx * hx + hy * hy) < 30 + n / 8 && WorldNoise(x, y, 8, 35) > -30;
      int kx = x - 206, ky = y - 36;
      bool northEast = IntSqrt(kx * kx + ky * ky) < 16 + n / 12 && WorldNoise(x, y, 8, 36) > -20;
      rock[CornerIndex(x, y)] = west || northEast ? 1 : 0;
    }
  SmoothMask(forest, 2);
  SmoothMask(rock, 2);
  for (int y = 0; y < Corners; ++y)
    for (int x = 0; x < Corners; ++x) {
      if (forest[CornerIndex(x, y)]) SetLand(layout, x, y, Forest);
      if (rock[CornerIndex(x, y)]) SetLand(layout, x, y, Rock);
    }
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
    for (int x = left; x <= left + width; ++x)
      if (InCorners(x, y)) CornerAt(layout, x, y) = ground;
}

// Whether a road may run over the cell: on land, not under a house or a field, and with no
// water or sand within a corner of it, since dirt and sand have no tile between them (a
// grass verge lies between a road and a beach).
bool RoadAllowed(const Layout& layout, int x, int y) {
  if (x < 1 || y < 1 || x >= Side - 1 || y >= Side - 1 || layout.Covered[CellIndex(x, y)]) return false;
  for (int cy = y - 1; cy <= y + 2; ++cy)
    for (int cx = x - 1; cx <= x + 2; ++cx)
      if (WaterLevel(CornerAt(layout, cx, cy)) < 3) return false;
  return true;
}

bool IsRoad(const Layout& layout, int x, int y) {
  for (int k = 0; k < 4; ++k) {
    Ground ground = CornerAt(layout, x + k % 2, y + k / 2);
    if (ground != Dirt && ground != Paving) return false;
  }
  return true;
}

// Turns the cell's corners to dirt (paving stays paving).
void MarkRoad(Layout& layout, int x, int y) {
  if (!RoadAllowed(layout, x, y)) return;
  for (int k = 0; k < 4; ++k) {
    Ground& ground = CornerAt(layout, x + k % 2, y + k / 2);
    if (ground != Paving) ground = Dirt;
  }
  layout.Trodden[CellIndex(x, y)] = 1;
}

// The cells of the 8-connected line from a to b (both ends included).
std::vector<Point> LineCells(Point a, Point b) {
  std::vector<Point> cells;
  int dx = std::abs(b.X - a.X), dy = -std::abs(b.Y - a.Y), sx = a.X < b.X ? 1 : -1, sy = a.Y < b.Y ? 1 : -1;
  int error = dx + dy;
  for (Point p = a;;) {
    cells.push_back(p);
    if (p.X == b.X && p.Y == b.Y) break;
    int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      p.X += sx;
    }
    if (twice <= dx) {
      error += dx;
      p.Y += sy;
    }
  }
  return cells;
}

// A dirt road through the points (cells), one cell wide with soft verges. A diagonal step
// passes through the three-quarter dirt tiles between its two cells; a path (`square`) also
// lays the cell beside each diagonal step, so where it meets a road at a slant no corner of
// the settling can pinch it shut.
void LayRoad(Layout& layout, const std::vector<Point>& points, bool square = false) {
  for (size_t k = 0; k + 1 < points.size(); ++k) {
    std::vector<Point> cells = LineCells(points[k], points[k + 1]);
    for (size_t j = 0; j < cells.size(); ++j) {
      MarkRoad(layout, cells[j].X, cells[j].Y);
      if (square && j + 1 < cells.size() && cells[j].X != cells[j + 1].X && cells[j].Y != cells[j + 1].Y)
        MarkRoad(layout, cells[j + 1].X, cells[j].Y);
    }
  }
}

// A cell of the road network: a road's cell or the square's cobbles (not a door's yard).
bool OnNetwork(const Layout& layout, int x, int y) {
  if (!IsRoad(layout, x, y)) return false;
  if (layout.Trodden[CellIndex(x, y)]) return true;
  for (int k = 0; k < 4; ++k)
    if (CornerAt(layout, x + k % 2, y + k / 2) != Paving) return false;
  return true;
}

bool PathOpen(const Layout& layout, int x, int y) {
  return RoadAllowed(layout, x, y) && layout.Object[CellIndex(x, y)] < 0;
}

bool LineOpen(const Layout& layout, Point a, Point b) {
  for (Point p : LineCells(a, b))
    if (!PathOpen(layout, p.X, p.Y) && !IsRoad(layout, p.X, p.Y)) return false;
  return true;
}

// A path from the cell in front of a door to the nearest road: the shortest way (in steps
// along rows and columns) round houses, fences and trees, then straightened into the longest
// open lines, so it runs as a person would walk it.
void LayDoorPath(Layout& layout, Point step) {
  if (!InCells(step.X, step.Y)) return;
  std::vector<int> from(size_t(Side) * Side, -1);
  std::deque<Point> queue{step};
  from[CellIndex(step.X, step.Y)] = int(CellIndex(step.X, step.Y));
  Point found{-1, -1};
  while (!queue.empty() && found.X < 0) {
    Point p = queue.front();
    queue.pop_front();
    if (OnNetwork(layout, p.X, p.Y)) {
      found = p;
      break;
    }
    static const int Steps[4][2] = {{0, 1}, {1, 0}, {-1, 0}, {0, -1}};
    for (const auto& move : Steps) {
      int x = p.X + move[0], y = p.Y + move[1];
      if (!InCells(x, y) || from[CellIndex(x, y)] >= 0) continue;
      if (!PathOpen(layout, x, y) && !IsRoad(layout, x, y)) continue;
      from[CellIndex(x, y)] = int(CellIndex(p.X, p.Y));
      queue.push_back({x, y});
    }
  }
  if (found.X < 0) return;  // no way out: the map checks report the door
  std::vector<Point> path;
  for (Point p = found;;) {
    path.push_back(p);
    size_t at = CellIndex(p.X, p.Y);
    if (from[at] == int(at)) break;
    p = Point{from[at] % Side, from[at] / Side};
  }
  std::reverse(path.begin(), path.end());
  std::vector<Point> points{path.front()};
  for (size_t k = 0; k + 1 < path.size();) {
    size_t reach = k + 1;
    for (size_t j = path.size() - 1; j > k + 1; --j)
      if (LineOpen(layout, path[k], path[j])) {
        reach = j;
        break;
      }
    points.push_back(path[reach]);
    k = reach;
  }
  if (points.size() == 1) points.push_back(points.front());
  LayRoad(layout, points, true);
}

// The house designs: roof and walls, width, and how many rows of roof and of wall.
struct HouseDesign {
  int Roof, Wall;
  int Width, RoofRows, WallRows;
  bool Chimney;
};
enum Design { VillageHouse, StoneHouse, Farmhouse, Cottage, Hut, Hall };
constexpr HouseDesign Designs[] = {
    {TileRedRoof, TilePlasterWall, 5, 3, 2, true},    // village house: red roof, timbered plaster
    {TileSlateRoof, TileStoneWall, 6, 3, 2, false},   // stone house: slate and stone
    {TileRedRoof, TileStoneWall, 7, 3, 2, true},      // farmhouse: long, red roof on stone
    {TileSlateRoof, TilePlasterWall, 4, 2, 1, false},  // cottage: low, slate on plaster
    {TileRedRoof, TilePlasterWall, 3, 2, 1, false},    // hut: one room under a red roof
    {TileSlateRoof, TileStoneWall, 8, 3, 3, false},   // hall: three storeys of stone
};

struct House {
  int Left, Top;
  Design Kind;
  int Door;  // the door's column inside the house
};

int HouseHeight(const House& house) { return Designs[house.Kind].RoofRows + Designs[house.Kind].WallRows; }

// Lays a house with its door to the south; the cell in front of the door is kept for the path.
void LayHouse(Layout& layout, const House& house, int inside) {
  const HouseDesign& design = Designs[house.Kind];
  int height = HouseHeight(house);
  for (int row = 0; row < height; ++row)
    for (int column = 0; column < design.Width; ++column) {
      int edge = column == 0 ? 0 : (column == design.Width - 1 ? 2 : 1);
      int tile;
      if (row < design.RoofRows) {
        int roofRow = row == 0 ? 0 : (row == design.RoofRows - 1 ? 2 : 1);
        tile = design.Roof + 3 * roofRow + edge;
        if (design.Chimney && roofRow == 1 && column == design.Width - 2) tile = TileChimney;
      } else if (column == house.Door && row == height - 1) {
        tile = design.Wall + 4;
      } else if (edge != 1) {
        tile = design.Wall + edge;
      } else {
        tile = (column % 2 == 1) ? design.Wall + 3 : design.Wall + 1;
      }
      PlaceObject(layout, house.Left + column, house.Top + row, tile, true);
    }
  Reserve(layout, house.Left - 1, house.Top - 1, design.Width + 2, 1);
  Reserve(layout, house.Left - 1, house.Top + height, design.Width + 2, 1);
  int doorX = house.Left + house.Door, doorY = house.Top + height - 1;
  layout.Result.Doors.push_back(MapDoor{doorX, doorY, inside, 7, 12, 1});
  layout.DoorSteps.push_back({doorX, doorY + 1});
  // A trodden yard before the door; the path from it to the roads comes later.
  for (int x = doorX - 1; x <= doorX + 1; ++x) {
    MarkRoad(layout, x, doorY + 1);
    if (InCells(x, doorY + 1)) layout.Trodden[CellIndex(x, doorY + 1)] = 0;
  }
}

// A signpost stands on a patch of grass, but never cuts a road: beside one it keeps the
// ground it finds, and where that is not grass it gives way (and leaves the control file).
void LaySign(Layout& layout, int x, int y, int kind, const std::string& text) {
  bool besideRoad = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) besideRoad |= InCells(x + dx, y + dy) && layout.Trodden[CellIndex(x + dx, y + dy)];
  if (kind == 1 && !besideRoad) SetGround(layout, x, y, 1, 1, Grass);
  PlaceObject(layout, x, y, kind == 1 ? TileSignpost : TileNoticeBoard, false);
  layout.Result.Signs.push_back(MapSign{x, y, kind, text});
}

void LayBigTree(Layout& layout, Point p) {
  for (int k = 0; k < 4; ++k) PlaceObject(layout, p.X + k % 2, p.Y + k / 2, TileBigTree + k, false);
  Reserve(layout, p.X - 1, p.Y - 1, 4, 4);
}

// A fence round the rectangle of cells (the fence on its border), its inside as given.
void LayFence(Layout& layout, int left, int top, int right, int bottom, int gateX) {
  for (int y = top; y <= bottom; ++y)
    for (int x = left; x <= right; ++x) {
      bool topSide = y == top, bottomSide = y == bottom, leftSide = x == left, rightSide = x == right;
      int tile;
      if (topSide && leftSide) tile = TileFence + 2;
      else if (topSide && rightSide) tile = TileFence + 3;
      else if (bottomSide && leftSide) tile = TileFence + 4;
      else if (bottomSide && rightSide) tile = TileFence + 5;
      else if (leftSide || rightSide) tile = TileFence + 1;
      else if ((topSide || bottomSide) && x == gateX) tile = TileGate;
      else if (topSide || bottomSide) tile = TileFence;
      else continue;
      PlaceObject(layout, x, y, tile, false);
    }
}

// The square of Wickhollow: cobbles with cut corners round the well, lamps at its corners,
// planters, the notice board, and a market corner of crates and barrels.
void LaySquare(Layout& layout) {
  const int left = 78, right = 91, top = 76, bottom = 83;
  for (int y = top; y <= bottom; ++y) {
    int cut = y == top || y == bottom ? 2 : (y == top + 1 || y == bottom - 1 ? 1 : 0);
    SetGround(layout, left + cut, y, right - left - 2 * cut + 1, 1, Paving);
  }
  Reserve(layout, left - 1, top - 1, right - left + 3, bottom - top + 3);
  const Point well = {86, 78};
  for (int k = 0; k < 4; ++k) PlaceObject(layout, well.X + k % 2, well.Y + k / 2, TileWell + k, false);
  // Lamps at the corners, planters, and the market corner of crates, barrels and a chest.
  struct Fixture {
    int X, Y, Tile;
  };
  const Fixture fixtures[] = {
      {81, 77, TileLamp},   {90, 78, TileLamp},   {80, 82, TileLamp},  {89, 82, TileLamp},
      {83, 83, TilePlanter}, {86, 83, TilePlanter}, {79, 78, TilePlanter}, {79, 80, TileCrate},
      {79, 81, TileBarrel}, {80, 81, TileCrate},  {81, 82, TileChest}, {90, 80, TileBarrel},
      {90, 81, TileBarrel},
  };
  for (const Fixture& fixture : fixtures) PlaceObject(layout, fixture.X, fixture.Y, fixture.Tile, false);
  LaySign(layout, 82, 77, 2, "Wickhollow notice board: the well is clean again. Market days at the west corner.");
}

// The pot or the lantern that stands beside some doors, on the trodden yard.
void DecorateDoors(Layout& layout) {
  for (size_t k = 0; k < layout.DoorSteps.size(); ++k) {
    Point step = layout.DoorSteps[k];
    uint32_t roll = Hash(uint32_t(step.X), uint32_t(step.Y), 701) % 6;
    if (roll >= 4) continue;
    int x = step.X + (roll % 2 ? 1 : -1);
    if (!InCells(x, step.Y) || layout.Trodden[CellIndex(x, step.Y)] || layout.Object[CellIndex(x, step.Y)] >= 0) continue;
    if (!IsRoad(layout, x, step.Y)) continue;
    PlaceObject(layout, x, step.Y, roll < 2 ? TilePot : TileLantern, false);
  }
}

void LayVillage(Layout& layout) {
  LaySquare(layout);
  const House houses[] = {
      {73, 71, VillageHouse, 2}, {88, 70, Hall, 3},      {64, 72, StoneHouse, 2}, {56, 73, Cottage, 1},
      {68, 85, VillageHouse, 2}, {58, 84, StoneHouse, 3}, {93, 86, Cottage, 2},   {75, 87, Hut, 1},
      {98, 71, VillageHouse, 2}, {104, 83, Farmhouse, 3}, {108, 72, StoneHouse, 2},
  };
  int inside = 2;
  for (const House& house : houses) LayHouse(layout, house, inside++);

  // Big old trees and a few trees and bushes between the houses.
  for (Point p : {Point{70, 78}, Point{101, 63}, Point{64, 92}}) LayBigTree(layout, p);
  const Point roundTrees[] = {{72, 80}, {94, 78}, {96, 75}, {81, 70}, {86, 72}, {66, 80}, {101, 78}, {57, 79}};
  for (Point p : roundTrees) PlaceObject(layout, p.X, p.Y, TileRoundTree, false);
  const Point bushes[] = {{72, 76}, {86, 74}, {95, 83}, {73, 83}, {81, 87}, {89, 91}, {61, 79}, {97, 79}};
  for (Point p : bushes) PlaceObject(layout, p.X, p.Y, p.X % 2 ? TileBerryBush : TileBush, false);
  PlaceObject(layout, 111, 79, TileWoodpile, false);
  PlaceObject(layout, 102, 90, TileHaystack, false);
  PlaceObject(layout, 112, 90, TileHaystack, false);

  // A fenced flower garden behind the houses on the west road.
  LayFence(layout, 52, 66, 58, 70, -1);
  for (int x = 53; x <= 57; ++x)
    for (int y = 67; y <= 69; ++y) PlaceObject(layout, x, y, TileFlowersRed + (x + 2 * y) % 3, false);
  // Flower beds by the houses north of the square.
  for (int x = 71; x <= 79; ++x)
    if (x != 75) PlaceObject(layout, x, 70, TileFlowersRed + (x * 7) % 3, false);

  LaySign(layout, 84, 66, 1, "North: the Greywood. South: Saltmarsh Bay.");
  LaySign(layout, 76, 79, 1, "Welcome to Wickhollow!");
  LaySign(layout, 48, 83, 1, "West: the Carrow Hills and the Old Ring. Mind the loose stones.");
  LaySign(layout, 116, 82, 1, "East: the Tessel bridge and Lake Amberlin.");
}

// A fenced field of one crop, the fence on the cells around it with a gate in the top side.
void LayField(Layout& layout, int left, int top, int width, int height, int crop) {
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) PlaceObject(layout, x, y, crop, true);
  LayFence(layout, left - 1, top - 1, left + width, top + height, left + width / 2);
  Reserve(layout, left - 2, top - 2, width + 4, height + 4);
}

// Amberlin, a hamlet on the lake's south shore: houses along its street, a field and a signpost.
void LayHamlet(Layout& layout) {
  LayRoad(layout, {{160, 99}, {168, 100}, {200, 100}, {214, 103}});  // the street
  const House houses[] = {{165, 94, Cottage, 1}, {172, 93, VillageHouse, 2}, {181, 94, Hut, 1},
                          {190, 93, StoneHouse, 3}, {171, 104, Cottage, 2}};
  int inside = 20;
  for (const House& house : houses) {
    SetGround(layout, house.Left - 1, house.Top - 1, Designs[house.Kind].Width + 2, HouseHeight(house) + 2, Grass);
    LayHouse(layout, house, inside++);
  }
  LayField(layout, 181, 105, 8, 5, TileCabbages);
  PlaceObject(layout, 170, 99, TileWoodpile, false);
  PlaceObject(layout, 197, 97, TileHaystack, false);
  LaySign(layout, 186, 98, 1, "Amberlin. Fresh fish, ask at the blue door.");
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

// The last cell of the line from a to b that a road was laid on, or (-1, -1): where a road
// towards the coast stopped short of the beach.
Point RoadEnd(const Layout& layout, Point a, Point b) {
  Point end{-1, -1};
  for (Point p : LineCells(a, b))
    if (InCells(p.X, p.Y) && layout.Trodden[CellIndex(p.X, p.Y)]) end = p;
  return end;
}

// A round patch of grass with a ragged edge, cut into woods or rock for a clearing.
void LayGlade(Layout& layout, Point centre, int radius, uint32_t seed) {
  for (int y = centre.Y - radius - 4; y <= centre.Y + radius + 4; ++y)
    for (int x = centre.X - radius - 4; x <= centre.X + radius + 4; ++x) {
      int dx = 2 * x - 2 * centre.X - 1, dy = 2 * y - 2 * centre.Y - 1;  // from the cell's centre
      if (!InCorners(x, y) || IntSqrt(dx * dx + dy * dy) > 2 * radius + WorldNoise(x, y, 4, seed) / 20) continue;
      Ground& ground = CornerAt(layout, x, y);
      if (ground == Forest || ground == Rock) ground = Grass;  // roads and water stay
    }
}

// A ring of standing stones on a grassy knoll in the western hills.
void LayStoneCircle(Layout& layout) {
  LayGlade(layout, {41, 127}, 8, 51);
  const Point stones[] = {{41, 123}, {44, 124}, {45, 127}, {44, 130}, {41, 131}, {38, 130}, {37, 127}, {38, 124}};
  for (Point p : stones) PlaceObject(layout, p.X, p.Y, TileBoulder, false);
  Reserve(layout, 36, 122, 11, 11);
  LayRoad(layout, {{46, 88}, {48, 104}, {44, 118}, {41, 121}});  // from the west road to the ring
  LaySign(layout, 46, 117, 1, "The Old Ring. Older than the village, some say older than the hills.");
}

void LayRoads(Layout& layout) {
  LayRoad(layout, {{84, 76}, {84, 58}, {87, 44}, {94, 30}, {100, 16}});                       // north to the forest
  LayRoad(layout, {{78, 80}, {60, 80}, {46, 87}, {30, 93}, {18, 97}});                       // west through the hills
  LayRoad(layout, {{85, 83}, {85, 110}, {79, 140}, {84, 180}, {96, 214}, {100, 232}});         // south to the bay
  LayRoad(layout, {{91, 80}, {140, 80}, {149, 85}, {151, 95}, {160, 99}});                              // east to the bridge, Amberlin
  LayRoad(layout, {{85, 94}, {111, 94}});                                                    // to the farm
  LayRoad(layout, {{97, 94}, {97, 95}});                                                     // to the field gates
  LayRoad(layout, {{110, 94}, {110, 95}});
  LayRoad(layout, {{81, 160}, {100, 163}, {113, 166}});                                      // to the south farm
  LayRoad(layout, {{214, 103}, {218, 126}, {225, 136}, {226, 143}});                                     // into the east woods
  LayRoad(layout, {{79, 140}, {60, 160}, {42, 188}, {38, 194}});                             // to the south-west shore
}

// Tracks to the quiet corners: the south farm, the east woods, the south-west shore, the bay.
void LayOutskirts(Layout& layout) {
  LayGlade(layout, {221, 141}, 8, 52);  // the clearing of the woodcutter's cottage
  LayHouse(layout, House{218, 137, StoneHouse, 2}, 30);
  PlaceObject(layout, 225, 139, TileWoodpile, false);
  PlaceObject(layout, 215, 143, TileStump, false);
  PlaceObject(layout, 216, 140, TileStump, false);
  // The south farm.
  LayHouse(layout, House{110, 157, Farmhouse, 3}, 31);
  LayField(layout, 100, 168, 9, 6, TileWheat);
  LayField(layout, 112, 168, 7, 6, TilePloughed);
  PlaceObject(layout, 119, 163, TileHaystack, false);
  PlaceObject(layout, 108, 163, TileWoodpile, false);
  // A fisher's hut above the south-west shore.
  LayHouse(layout, House{32, 198, Hut, 1}, 32);
  LaySign(layout, 66, 156, 1, "South-west: Gull Point.");
  LaySign(layout, 89, 45, 1, "The Greywood. Keep to the path.");
  // The north road ends in a woodcutters' glade in the Greywood.
  Point end = RoadEnd(layout, {87, 44}, {100, 16});
  if (end.X >= 0) {
    LayGlade(layout, end, 5, 53);
    for (Point p : {Point{-3, 1}, Point{3, -1}, Point{2, 3}}) PlaceObject(layout, end.X + p.X, end.Y + p.Y, TileStump, false);
    PlaceObject(layout, end.X - 2, end.Y - 2, TileWoodpile, false);
  }
}

void LayFields(Layout& layout) {
  LayField(layout, 92, 98, 10, 7, TileWheat);
  LayField(layout, 105, 98, 10, 7, TileCabbages);
  LayField(layout, 92, 109, 10, 7, TilePloughed);
  LayField(layout, 105, 109, 10, 7, TileWheat);
  LayField(layout, 60, 100, 12, 6, TileWheat);
  PlaceObject(layout, 103, 103, TileHaystack, false);
}

// The landing at Saltmarsh Bay, where the south road comes down to the beach: a trodden
// patch at the road's end with a lantern and a pot, and the signpost beside it.
void LayLanding(Layout& layout) {
  Point end = RoadEnd(layout, {96, 214}, {100, 232});
  if (end.X < 0) return;
  for (int y = end.Y - 1; y <= end.Y; ++y)
    for (int x = end.X - 1; x <= end.X + 1; ++x)
      if (RoadAllowed(layout, x, y)) MarkRoad(layout, x, y);
  PlaceObject(layout, end.X - 1, end.Y, TileLantern, false);
  PlaceObject(layout, end.X + 1, end.Y - 1, TilePot, false);
  LaySign(layout, end.X + 2, end.Y - 3, 1, "Saltmarsh Bay landing. The tide comes in fast.");
}

// The bridge: three rows of cells (rails and deck) over the river where the east road, on
// cell row 80, crosses it, reaching onto dry land at both ends far enough for the road to
// meet it. Laid after the ground has settled, so it spans the banks as they came out.
void LayBridge(Layout& layout) {
  const int road = 80;
  int left = Side, right = -1;
  for (int x = RiverCentre(road) - 12; x <= RiverCentre(road) + 12; ++x)
    for (int y = road - 1; y <= road + 2; ++y)
      for (int k = 0; k < 2; ++k)
        if (WaterLevel(CornerAt(layout, x + k, y)) < 3) {
          left = std::min(left, x);
          right = std::max(right, x);
        }
  while (left > 1 && !RoadAllowed(layout, left - 1, road)) --left;
  while (right < Side - 2 && !RoadAllowed(layout, right + 1, road)) ++right;
  for (int x = left; x <= right; ++x) {
    PlaceObject(layout, x, road - 1, TileBridge, true);
    PlaceObject(layout, x, road, TileBridge + 1, true);
    PlaceObject(layout, x, road + 1, TileBridge + 2, true);
  }
  // The road runs right up to both ends.
  LayRoad(layout, {{left - 6, road}, {left - 1, road}});
  LayRoad(layout, {{right + 1, road}, {right + 6, road}});
  LaySign(layout, left - 3, road - 2, 1, "The Tessel bridge. No fishing from the rails.");
}

// Whether a corner next to this one (or this one) is water or sand.
bool TouchesWater(const Layout& layout, int x, int y) {
  for (int cy = y - 1; cy <= y + 1; ++cy)
    for (int cx = x - 1; cx <= x + 1; ++cx)
      if (InCorners(cx, cy) && WaterLevel(CornerAt(layout, cx, cy)) < 3) return true;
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
  layout.Trodden.assign(size_t(Side) * Side, 0);

  LayWater(layout);
  LayForestAndHills(layout);
  LayRoads(layout);
  LayVillage(layout);
  LayFields(layout);
  LayHamlet(layout);
  LayOrchard(layout);
  LayStoneCircle(layout);
  LayOutskirts(layout);
  LayLanding(layout);
  for (Point step : std::vector<Point>(layout.DoorSteps)) LayDoorPath(layout, step);
  Settle(layout);
  LayBridge(layout);
  Settle(layout);

  // Objects that stand on the ground need the ground they were drawn on; where the settling
  // changed it, the object gives way.
  for (int y = 0; y < Side; ++y)
    for (int x = 0; x < Side; ++x) {
      int16_t object = layout.Object[CellIndex(x, y)];
      if (object < 0 || layout.Covered[CellIndex(x, y)]) continue;
      if (!AllCorners(layout, x, y, GroundUnder(object))) layout.Object[CellIndex(x, y)] = -1;
    }
  DecorateDoors(layout);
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
