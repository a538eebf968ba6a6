// The terrain tiles: plain grounds with their variants, and the transition sets that join two
// grounds along any shape the map's corner grid gives.
//
// Every ground texture repeats every 16 pixels, so a plain tile joins itself. A transition
// tile is drawn from a field over the tile: the corners of its second ground weigh 256 and
// the others 0, blended bilinearly at each pixel centre and stirred by tileable noise; where
// the field is 128 or more the second ground shows. Along an edge the field depends only on
// the edge's two corners (and the noise, which repeats), so two tiles that share an edge
// continue each other's shapes, and a transition's outer parts are the plain textures.
#include <algorithm>
#include <cstdlib>

#include "tiles.h"

namespace {

// Colour numbers of the default palette used by the grounds (see the palette's structure:
// 16..31 greys, 32..247 nine blocks of 24 hues).
namespace Colour {
constexpr uint8_t GrassDark = 120, Grass = 119, GrassLight = 118, GrassTip = 2, GrassBright = 47;
constexpr uint8_t SandDark = 66, Sand = 67, SandLight = 91, SandPale = 92;
constexpr uint8_t ShallowDark = 55, Shallow = 54, ShallowLight = 53, Foam = 101, White = 15;
constexpr uint8_t DeepDark = 104, Deep = 1, DeepLight = 55;
constexpr uint8_t DirtDark = 137, Dirt = 138, DirtLight = 162, DirtPale = 163;
constexpr uint8_t Mortar = 21, StoneDark = 23, Stone = 24, StoneLight = 25, StonePale = 27, StoneWarm = 162;
constexpr uint8_t RockDark = 20, RockShade = 22, Rock = 24, RockWarm = 162, RockLight = 26;
constexpr uint8_t LeafGap = 16, LeafDeep = 192, LeafDark = 120, Leaf = 2, LeafLight = 47;
}  // namespace Colour

int Wrap(int v) { return ((v % 16) + 16) % 16; }
uint32_t PixelHash(int x, int y, uint32_t seed) { return Hash(uint32_t(Wrap(x)), uint32_t(Wrap(y)), seed); }

uint8_t GrassPixel(int x, int y) {
  int clumps = TileNoise(x, y, 8, 11) + TileNoise(x, y, 4, 12) / 2;
  uint32_t h = PixelHash(x, y, 13) & 255;
  // Blades: a short dark stroke with a light tip above it, here and there.
  if ((PixelHash(x, y + 1, 14) & 31) == 0) return Colour::GrassTip;
  if ((PixelHash(x, y, 14) & 31) == 0) return Colour::GrassDark;
  if (clumps + int(h & 63) < 130) return Colour::GrassDark;
  if (clumps + int(h & 63) > 290) return Colour::GrassLight;
  return Colour::Grass;
}

uint8_t SandPixel(int x, int y) {
  int dunes = TileNoise(x, y, 8, 21);
  uint32_t h = PixelHash(x, y, 22) & 255;
  if (h < 16) return Colour::SandDark;
  if (h > 236) return Colour::SandLight;
  if (dunes > 170 && (h & 3) == 0) return Colour::SandLight;
  return Colour::Sand;
}

// Ripples: contour lines of a smooth tileable field.
int RippleField(int x, int y, uint32_t seed) { return TileNoise(x, y, 8, seed) + TileNoise(x, y, 4, seed + 1) / 2; }

uint8_t ShallowPixel(int x, int y) {
  int v = RippleField(x, y, 31);
  if (v % 48 < 4) return Colour::ShallowLight;
  if (v % 48 > 40 && (PixelHash(x, y, 33) & 1)) return Colour::ShallowDark;
  return Colour::Shallow;
}

uint8_t DeepPixel(int x, int y) {
  int v = RippleField(x, y, 41);
  if (v % 56 < 3) return Colour::DeepLight;
  if (v % 56 > 44 && (PixelHash(x, y, 43) & 1)) return Colour::DeepDark;
  return Colour::Deep;
}

uint8_t DirtPixel(int x, int y) {
  int patches = TileNoise(x, y, 8, 51);
  uint32_t h = PixelHash(x, y, 52) & 255;
  if (h < 18) return Colour::DirtDark;
  if (h > 238) return Colour::DirtPale;
  if (patches > 165 && (h & 1)) return Colour::DirtLight;
  if (patches < 70 && (h & 3) == 0) return Colour::DirtDark;
  return Colour::Dirt;
}

// Cobbles of 4 x 4 pixels (3 x 3 of stone, a line of mortar), rows shifted by half a stone.
struct Cobble {
  int Left, Top;  // the stone's top-left pixel in tile coordinates (may be -2 for a shifted row)
  int LocalX, LocalY;
};
Cobble CobbleAt(int x, int y) {
  int row = Wrap(y) / 4;
  int shift = (row % 2) * 2;
  int left = ((Wrap(x) + shift) / 4) * 4 - shift;
  return Cobble{left, row * 4, Wrap(x) - left, Wrap(y) - row * 4};
}

uint8_t PavingPixel(int x, int y) {
  Cobble cobble = CobbleAt(x, y);
  if (cobble.LocalX == 3 || cobble.LocalY == 3) return Colour::Mortar;
  uint32_t h = Hash(uint32_t(Wrap(cobble.Left)), uint32_t(cobble.Top), 61);
  static const uint8_t Stones[8] = {Colour::Stone,     Colour::StoneLight, Colour::Stone, Colour::StoneDark,
                                    Colour::StoneWarm, Colour::Stone,      Colour::StoneLight, Colour::Stone};
  uint8_t colour = Stones[h & 7];
  if (cobble.LocalX == 0 && cobble.LocalY == 0) return Colour::StonePale;
  if (cobble.LocalX == 2 && cobble.LocalY == 2) return Colour::StoneDark;
  return colour;
}

// Rocky ground: stones of different sizes and greys (the cells of a tileable Voronoi
// pattern), dark cracks between them, each stone lit on its upper left.
uint8_t RockPixel(int x, int y) {
  int best = 1 << 30, second = 1 << 30, bestDx = 0, bestDy = 0;
  uint32_t bestHash = 0;
  for (int gy = -1; gy <= 4; ++gy)
    for (int gx = -1; gx <= 4; ++gx) {
      uint32_t h = Hash(uint32_t(Wrap(gx * 4)), uint32_t(Wrap(gy * 4)), 71);
      int px = gx * 4 + int(h % 4), py = gy * 4 + int((h >> 3) % 4);
      int dx = Wrap(x) - px, dy = Wrap(y) - py;
      int distance = dx * dx + dy * dy;
      if (distance < best) {
        second = best;
        best = distance;
        bestDx = dx;
        bestDy = dy;
        bestHash = h;
      } else if (distance < second) {
        second = distance;
      }
    }
  if (second - best <= 2) return Colour::RockDark;  // a crack between two stones
  static const uint8_t Greys[4] = {Colour::Rock, Colour::RockLight, Colour::Rock, Colour::RockWarm};
  uint8_t colour = Greys[(bestHash >> 8) & 3];
  if (bestDx + bestDy <= -2) return colour == Colour::RockLight ? uint8_t(27) : Colour::RockLight;
  if (bestDx + bestDy >= 3) return Colour::RockShade;
  return colour;
}

// Treetops of the forest canopy: round crowns on a staggered grid of 8 pixels (four a tile,
// jittered, of two sizes). Where crowns overlap, the lower one, nearer the viewer, is in
// front. Returns the shade (0 a gap between crowns, 1 shadow, 2 leaves, 3 lit) and, through
// *depth, how far inside its crown the pixel lies (negative outside every crown).
int CanopyShade(int x, int y, int* depth, uint32_t seed = 81) {
  int frontY = -1000, bestDepth = -1000, bestDx = 0, bestDy = 0, bestRadius = 5;
  bool covered = false;
  for (int gy = -1; gy <= 2; ++gy)
    for (int gx = -1; gx <= 2; ++gx) {
      int shift = (((gy % 2) + 2) % 2) * 4;
      uint32_t h = Hash(uint32_t(Wrap(gx * 8 + shift)), uint32_t(Wrap(gy * 8)), seed);
      // The first canopy's crowns stray a pixel and come in two sizes; other seeds' more.
      int stray = seed == 81 ? 1 : 2;
      int cx = gx * 8 + shift + 4 + int(h % uint32_t(2 * stray + 1)) - stray;
      int cy = gy * 8 + 4 + int((h >> 4) % uint32_t(2 * stray + 1)) - stray;
      int radius = seed == 81 ? 5 + int((h >> 8) % 2) : 4 + int((h >> 8) % 4);
      int dx = Wrap(x - cx + 8) - 8, dy = Wrap(y - cy + 8) - 8;
      int inside = radius * radius - dx * dx - dy * dy;
      int centreY = y - dy;
      if (inside >= 0 && (!covered || centreY > frontY)) {
        covered = true;
        frontY = centreY;
        bestDepth = inside;
        bestDx = dx;
        bestDy = dy;
        bestRadius = radius;
      } else if (!covered && inside > bestDepth) {
        bestDepth = inside;
      }
    }
  *depth = bestDepth;
  if (!covered) return 0;
  int light = -(bestDx + bestDy);
  if (bestDepth < bestRadius + 2 && light < 2) return 1;  // the lower right rim, in shadow
  if (light >= bestRadius / 2 + 1 && bestDepth >= bestRadius) return 3;
  return 2;
}

uint8_t ForestPixel(int x, int y, uint32_t seed = 81) {
  int depth;
  int shade = CanopyShade(x, y, &depth, seed);
  uint32_t h = PixelHash(x, y, 82) & 255;
  switch (shade) {
    case 0: return depth < -6 ? Colour::LeafGap : Colour::LeafDeep;
    case 1: return h < 220 ? Colour::LeafDeep : Colour::LeafDark;
    case 2: return h < 12 ? Colour::LeafDeep : (h > 240 ? Colour::Leaf : Colour::LeafDark);
    default: return h < 200 ? Colour::Leaf : (h < 230 ? Colour::LeafLight : Colour::LeafDark);
  }
}

// The blended corner weight at (wx, wy), in 32nds of the tile (pixel x's centre is 2x + 1):
// 0..256, 256 where all corners are second ground.
int CornerFieldAt(int mask, int wx, int wy) {
  int nw = (mask & CornerNW) ? 1 : 0, ne = (mask & CornerNE) ? 1 : 0;
  int sw = (mask & CornerSW) ? 1 : 0, se = (mask & CornerSE) ? 1 : 0;
  int sum = nw * (32 - wx) * (32 - wy) + ne * wx * (32 - wy) + sw * (32 - wx) * wy + se * wx * wy;
  return sum / 4;
}

int CornerField(int mask, int x, int y) { return CornerFieldAt(mask, 2 * x + 1, 2 * y + 1); }

// How much the boundary of a pair wanders, as a signed offset added to the field.
int EdgeNoise(Ground second, int x, int y) {
  switch (second) {
    case Forest: {
      int depth;
      CanopyShade(x, y, &depth);
      return std::max(-50, std::min(50, depth * 3)) + (TileNoise(x, y, 8, 91) - 128) / 4;
    }
    case Paving: return 0;
    case Shallow: return (TileNoise(x, y, 8, 92) - 128) / 2 + (TileNoise(x, y, 4, 93) - 128) / 4;
    default: return (TileNoise(x, y, 8, 94) - 128) / 2 + (TileNoise(x, y, 4, 95) - 128) / 4;
  }
}

uint8_t TransitionPixel(Ground first, Ground second, int mask, int x, int y) {
  if (second == Paving) {
    // Paving is laid a whole cobble at a time: the field is taken at the stone's centre, or,
    // for a stone that lies across the tile's left or right edge, on that edge, where both
    // tiles see the same field.
    Cobble cobble = CobbleAt(x, y);
    int wx = 2 * cobble.Left + 3, wy = 2 * cobble.Top + 3;
    if (cobble.Left < 0) wx = 0;
    if (cobble.Left + 3 > 16) wx = 32;
    return CornerFieldAt(mask, wx, wy) >= 128 ? GroundPixel(Paving, x, y) : GroundPixel(Dirt, x, y);
  }
  int d = CornerField(mask, x, y) + EdgeNoise(second, x, y) - 128;
  if (first == Deep) {
    // Deep to shallow: a dithered band instead of a hard edge.
    int band = 26;
    if (d <= -band) return GroundPixel(first, x, y);
    if (d >= band) return GroundPixel(second, x, y);
    return (d + band) * 16 / (2 * band) > Bayer4(x, y) ? GroundPixel(second, x, y) : GroundPixel(first, x, y);
  }
  if (d >= 0) {
    switch (second) {
      case Grass:
        if (d < 9) return Colour::GrassDark;
        break;
      case Sand:
        if (d < 10) return (PixelHash(x, y, 96) & 3) ? Colour::SandDark : Colour::Sand;
        break;
      case Dirt:
        if (d < 10) return Colour::DirtDark;
        break;
      case Rock:
        if (d < 10) return Colour::RockDark;
        break;
      case Forest:
        if (d < 8) return Colour::LeafDeep;
        break;
      default:
        break;
    }
    return GroundPixel(second, x, y);
  }
  switch (first) {
    case Shallow:
      if (d > -12) return (PixelHash(x, y, 97) & 3) ? Colour::Foam : Colour::White;
      if (d > -24) return Colour::ShallowLight;
      break;
    case Sand:
      if (d > -8) return Colour::SandDark;
      break;
    case Grass:
      if (d > (second == Forest ? -6 : -10)) return Colour::GrassDark;
      break;
    default:
      break;
  }
  return GroundPixel(first, x, y);
}

Picture GroundTile(Ground ground) {
  Picture tile = BlankPicture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) At(tile, x, y) = GroundPixel(ground, x, y);
  return tile;
}

// Small flowers of one colour pair scattered on grass, away from the tile's edge.
Picture FlowerTile(uint8_t petal, uint8_t centre, uint32_t seed) {
  Picture tile = GroundTile(Grass);
  static const int Spots[7][2] = {{3, 3}, {10, 2}, {6, 7}, {12, 8}, {2, 11}, {8, 12}, {13, 13}};
  for (int k = 0; k < 7; ++k) {
    uint32_t h = Hash(uint32_t(k), seed);
    int x = Spots[k][0] + int(h % 2), y = Spots[k][1] + int((h >> 3) % 2);
    if (x > 13) x = 13;
    if (y > 13) y = 13;
    At(tile, x, y + 1) = Colour::GrassDark;  // stem shadow
    At(tile, x - 1, y) = petal;
    At(tile, x + 1, y) = petal;
    At(tile, x, y - 1) = petal;
    At(tile, x, y) = centre;
  }
  return tile;
}

}  // namespace

uint8_t GroundPixel(Ground ground, int x, int y) {
  switch (ground) {
    case Deep: return DeepPixel(x, y);
    case Shallow: return ShallowPixel(x, y);
    case Sand: return SandPixel(x, y);
    case Grass: return GrassPixel(x, y);
    case Dirt: return DirtPixel(x, y);
    case Paving: return PavingPixel(x, y);
    case Rock: return RockPixel(x, y);
    case Forest: return ForestPixel(x, y);
    default: return 0;
  }
}

void DrawTerrainTiles(std::vector<Picture>& tiles) {
  // Grass and its variants: the variants add detail inside the tile and keep its edges.
  tiles[TileGrass] = GroundTile(Grass);
  Picture speckled = GroundTile(Grass);
  for (int y = 2; y < 14; ++y)
    for (int x = 2; x < 14; ++x)
      if ((Hash(uint32_t(x), uint32_t(y), 101) & 15) == 0) At(speckled, x, y) = Colour::GrassTip;
  tiles[TileGrass + 1] = speckled;
  Picture tufts = GroundTile(Grass);
  static const std::vector<std::string> Tuft = {".l.l.", "lgldl", "ddgdd"};
  Legend tuftLegend = {{'l', Colour::GrassBright}, {'g', Colour::GrassTip}, {'d', Colour::GrassDark}};
  DrawArt(tufts, Tuft, tuftLegend, 2, 3);
  DrawArt(tufts, Tuft, tuftLegend, 9, 10);
  tiles[TileGrass + 2] = tufts;
  Picture clover = GroundTile(Grass);
  for (int y = 3; y < 13; ++y)
    for (int x = 3; x < 13; ++x) {
      int dx = x - 8, dy = y - 8;
      if (dx * dx + dy * dy < 20 && (Hash(uint32_t(x), uint32_t(y), 102) & 3)) At(clover, x, y) = Colour::GrassDark;
    }
  At(clover, 6, 6) = Colour::GrassLight;
  At(clover, 9, 8) = Colour::GrassLight;
  tiles[TileGrass + 3] = clover;
  tiles[TileFlowersRed] = FlowerTile(12, 15, 1);
  tiles[TileFlowersYellow] = FlowerTile(14, 43, 2);
  tiles[TileFlowersBlue] = FlowerTile(9, 13, 3);
  Picture tall = GroundTile(Grass);
  for (int x = 1; x < 15; x += 2) {
    uint32_t h = Hash(uint32_t(x), 103);
    int top = 2 + int(h % 5);
    for (int y = top; y < 15; ++y) At(tall, x, y) = (y == top) ? Colour::GrassBright : Colour::GrassTip;
    At(tall, x, 15 - int(h % 2)) = Colour::GrassDark;
  }
  tiles[TileTallGrass] = tall;

  tiles[TileSand] = GroundTile(Sand);
  Picture shells = GroundTile(Sand);
  DrawArt(shells, {".w.", "wSw"}, {{'w', Colour::SandPale}, {'S', Colour::SandDark}}, 4, 4);
  DrawArt(shells, {"SS", "dd"}, {{'S', 26}, {'d', 23}}, 10, 10);
  DrawArt(shells, {"S"}, {{'S', 24}}, 7, 12);
  tiles[TileSand + 1] = shells;

  tiles[TileShallow] = GroundTile(Shallow);
  Picture glint = GroundTile(Shallow);
  DrawArt(glint, {"..ww", "ww.."}, {{'w', Colour::Foam}}, 4, 5);
  DrawArt(glint, {"w.ww"}, {{'w', Colour::ShallowLight}}, 9, 11);
  tiles[TileShallow + 1] = glint;
  tiles[TileDeep] = GroundTile(Deep);
  Picture crest = GroundTile(Deep);
  DrawArt(crest, {".ll.", "l..l"}, {{'l', Colour::DeepLight}}, 3, 4);
  DrawArt(crest, {".ll.", "l..l"}, {{'l', Colour::DeepLight}}, 9, 10);
  tiles[TileDeep + 1] = crest;

  tiles[TileDirt] = GroundTile(Dirt);
  Picture ruts = GroundTile(Dirt);
  DrawArt(ruts, {"pp", "dd"}, {{'p', Colour::DirtPale}, {'d', Colour::DirtDark}}, 4, 5);
  DrawArt(ruts, {"p", "d"}, {{'p', 26}, {'d', 22}}, 11, 9);
  DrawArt(ruts, {"pp", "dd"}, {{'p', 25}, {'d', Colour::DirtDark}}, 7, 11);
  tiles[TileDirt + 1] = ruts;
  tiles[TilePaving] = GroundTile(Paving);
  Picture worn = GroundTile(Paving);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x)
      if (At(worn, x, y) != Colour::Mortar && (Hash(uint32_t(x), uint32_t(y), 104) % 7) == 0)
        At(worn, x, y) = Colour::StoneDark;
  tiles[TilePaving + 1] = worn;
  tiles[TileRock] = GroundTile(Rock);
  Picture stones = GroundTile(Rock);
  DrawArt(stones, {".ll.", "lssd", "sssd", ".dd."}, {{'l', 27}, {'s', Colour::RockLight}, {'d', Colour::RockDark}}, 3,
          4);
  DrawArt(stones, {"ls", "sd"}, {{'l', 27}, {'s', Colour::RockLight}, {'d', Colour::RockDark}}, 10, 10);
  tiles[TileRock + 1] = stones;
  tiles[TileForest] = GroundTile(Forest);
  // The second canopy: crowns placed by another seed inside the tile, the first canopy's
  // along its border so it joins every forest tile, and a birch among the oaks (one crown's
  // lit leaves paler), so the forest shows no 16-pixel grid.
  Picture canopy = GroundTile(Forest);
  for (int y = 3; y < 13; ++y)
    for (int x = 3; x < 13; ++x) At(canopy, x, y) = ForestPixel(x, y, 87);
  for (int y = 2; y < 13; ++y)
    for (int x = 3; x < 13; ++x) {
      uint8_t& pixel = At(canopy, x, y);
      int dx = x - 8, dy = y - 7;
      if (dx * dx + dy * dy > 22) continue;
      if (pixel == Colour::Leaf) pixel = 46;
      else if (pixel == Colour::LeafLight) pixel = 45;
      else if (pixel == Colour::LeafDark) pixel = 2;
    }
  tiles[TileForest + 1] = canopy;

  for (const TransitionSet& set : TransitionSets)
    for (int k = 0; k < 12; ++k) {
      Picture tile = BlankPicture(16, 16);
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) At(tile, x, y) = TransitionPixel(set.First, set.Second, TransitionMasks[k], x, y);
      tiles[size_t(set.FirstTile + k)] = tile;
    }
}

int PlainTile(Ground ground) {
  switch (ground) {
    case Deep: return TileDeep;
    case Shallow: return TileShallow;
    case Sand: return TileSand;
    case Grass: return TileGrass;
    case Dirt: return TileDirt;
    case Paving: return TilePaving;
    case Rock: return TileRock;
    case Forest: return TileForest;
    default: return TileEmpty;
  }
}

int TileForCorners(Ground nw, Ground ne, Ground sw, Ground se, uint32_t variant) {
  if (nw == ne && nw == sw && nw == se) {
    int plain = PlainTile(nw);
    // Wide grounds mix their variants by a hash of the position, so no tile's grid shows.
    switch (nw) {
      case Grass: {
        uint32_t pick = variant % 20;  // plain, speckled, tufts, clover: 8, 5, 4, 3 in 20
        if (pick < 8) return TileGrass;
        if (pick < 13) return TileGrass + 1;
        if (pick < 17) return TileGrass + 2;
        return TileGrass + 3;
      }
      case Deep:
        return plain + ((variant % 8) == 0 ? 1 : 0);
      case Forest:
      case Sand:
      case Shallow:
      case Dirt:
      case Paving:
      case Rock:
        return plain + ((variant % 3) == 0 ? 1 : 0);
      default:
        return plain;
    }
  }
  for (const TransitionSet& set : TransitionSets) {
    Ground corners[4] = {nw, ne, sw, se};
    int mask = 0;
    bool fits = true;
    for (int k = 0; k < 4; ++k) {
      if (corners[k] == set.Second) mask |= 1 << k;
      else if (corners[k] != set.First) fits = false;
    }
    if (!fits) continue;
    for (int k = 0; k < 12; ++k)
      if (TransitionMasks[k] == mask) return set.FirstTile + k;
    return -1;  // a diagonal mask
  }
  return -1;
}
