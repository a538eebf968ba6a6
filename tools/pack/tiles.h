// The tile numbers of the built-in tile set (the table at the top of tiles.cpp says what each
// one shows) and the corner scheme of the terrain transitions.
#pragma once
#include <cstdint>
#include <vector>

#include "art.h"
#include "machine/formats.h"

// Ground kinds of the map's corner grid. A transition tile joins two of them; the pairs that
// have tiles are the steps of the chains deep - shallow - sand - grass, grass - dirt - paving,
// grass - rock and grass - forest.
enum Ground : uint8_t { Deep, Shallow, Sand, Grass, Dirt, Paving, Rock, Forest, GroundKinds };

enum TileNumber : int {
  TileEmpty = 0,
  TileGrass = 1,  // 1..4: plain, speckled, tufts, clover
  TileFlowersRed = 5,
  TileFlowersYellow = 6,
  TileFlowersBlue = 7,
  TileTallGrass = 8,
  TileSand = 9,  // 9, 10
  TileShallow = 11,  // 11, 12
  TileDeep = 13,  // 13, 14
  TileDirt = 15,  // 15, 16
  TilePaving = 17,  // 17, 18
  TileRock = 19,  // 19, 20
  TileForest = 21,  // 21, 22
  // Transition sets of 12 tiles each, ordered by TransitionMasks.
  TileSandGrass = 23,
  TileShallowSand = 35,
  TileDeepShallow = 47,
  TileGrassDirt = 59,
  TileDirtPaving = 71,
  TileGrassRock = 83,
  TileGrassForest = 95,
  // Nature.
  TileConifer = 107,
  TileRoundTree = 108,
  TileBigTree = 109,  // 109 top left, 110 top right, 111 bottom left, 112 bottom right
  TileBush = 113,
  TileBerryBush = 114,
  TileBoulder = 115,
  TileStones = 116,
  TileStump = 117,
  TileRockBoulder = 118,
  TileReeds = 119,
  TileLilies = 120,
  // Buildings: roofs of 9 (ridge, slope, eave rows; left, middle, right each), walls of 5.
  TileRedRoof = 121,
  TileSlateRoof = 130,
  TilePlasterWall = 139,  // left, middle, right, window, door
  TileStoneWall = 144,
  TileFence = 149,  // horizontal, vertical, corners NW, NE, SW, SE
  TileBridge = 155,  // north rail, deck, south rail
  TileWell = 158,  // 2 x 2: top left, top right, bottom left, bottom right
  TileSignpost = 162,
  TileNoticeBoard = 163,
  TilePloughed = 164,
  TileWheat = 165,
  TileCabbages = 166,
  TileHaystack = 167,
  TileWoodpile = 168,
  TilePlanter = 169,
  TileLamp = 170,
  TileGate = 171,
  TileChimney = 172,
  // Objects with a colour-0 outline and shadow (the animation test's preview keeps the old
  // tile there): barrel, crate and chest on paving, pot and lantern on dirt.
  TileBarrel = 173,
  TileCrate = 174,
  TilePot = 175,
  TileLantern = 176,
  TileChest = 177,
  TileMarker = 178,
};
static_assert(TileMarker == TileSlots - 1, "the marker is the tile set's last tile");

// Corner bits of a transition tile: which corners belong to the second ground of its pair.
inline constexpr int CornerNW = 1, CornerNE = 2, CornerSW = 4, CornerSE = 8;
// The 12 corner masks of a transition set, in tile order. The two diagonal masks (NW + SE,
// NE + SW) have no tiles; the map never asks for them.
inline constexpr int TransitionMasks[12] = {1, 2, 3, 4, 5, 7, 8, 10, 11, 12, 13, 14};

// The first ground, second ground and first tile of each transition set.
struct TransitionSet {
  Ground First;
  Ground Second;
  int FirstTile;
};
inline constexpr TransitionSet TransitionSets[7] = {
    {Sand, Grass, TileSandGrass},    {Shallow, Sand, TileShallowSand}, {Deep, Shallow, TileDeepShallow},
    {Grass, Dirt, TileGrassDirt},    {Dirt, Paving, TileDirtPaving},   {Grass, Rock, TileGrassRock},
    {Grass, Forest, TileGrassForest}};

// The tile for a cell whose corners (NW, NE, SW, SE) have these grounds, or -1 when no tile
// joins them (more than two kinds, a pair without a set, or a diagonal mask). variant picks
// among the plain tiles of a ground.
int TileForCorners(Ground nw, Ground ne, Ground sw, Ground se, uint32_t variant);

// The plain tile of a ground kind (its first variant).
int PlainTile(Ground ground);

// The ground an object tile is drawn on, which its cell's four corners must have so that it
// joins its neighbours; GroundKinds for the tiles that cover their cell entirely (roofs,
// walls, the bridge, crops), which need no ground.
Ground GroundUnder(int tile);

// All 179 tiles, 16 x 16 each.
std::vector<Picture> DrawTileSet();
// The terrain tiles 1..106, into tiles (already 179 blank pictures).
void DrawTerrainTiles(std::vector<Picture>& tiles);
// The texture of a ground kind at (x, y) of a tile, for objects drawn on the ground.
uint8_t GroundPixel(Ground ground, int x, int y);
