// The built-in tile set, 179 tiles of 16 x 16. Terrain comes from terrain.cpp; the objects and
// buildings are drawn here, most as ASCII art over a ground texture ('.' keeps the ground).
//
//   0        empty (all colour 0)
//   1..4     grass: plain, speckled, tufts, clover        5..7 flowers: red, yellow, blue
//   8        tall grass                                   9..10 sand, sand with shells
//   11..12   shallow water, with glints                   13..14 deep water, with crests
//   15..16   dirt, with pebbles                           17..18 cobble paving, worn
//   19..20   rocky ground, with stones                    21..22 forest canopy, with a birch
//   23..34   sand / grass       35..46  shallow / sand    47..58  deep / shallow
//   59..70   grass / dirt       71..82  dirt / paving     83..94  grass / rock
//   95..106  grass / forest
//            Each transition set holds 12 tiles in the corner order 1, 2, 3, 4, 5, 7, 8, 10,
//            11, 12, 13, 14, where the mask's bits (NW 1, NE 2, SW 4, SE 8) mark the corners
//            of the second ground: e.g. 23 + 2 = 25 is grass along the top (NW + NE), sand
//            below. The two diagonal masks have no tiles.
//   107      conifer            108 round tree             109..112 big tree (2 x 2: TL TR BL BR)
//   113      bush               114 berry bush             115 boulder          116 stones
//   117      stump              118 boulder on rock        119 reeds            120 water lilies
//   121..129 red roof, 130..138 slate roof: ridge L M R, slope L M R, eave L M R
//   139..143 plaster wall: left, middle, right, window, door
//   144..148 stone wall: left, middle, right, window, door
//   149..154 fence: horizontal, vertical, corner NW, NE, SW, SE
//   155..157 bridge over water (east-west): north rail, deck, south rail
//   158..161 well (2 x 2: TL TR BL BR, on paving)
//   162      signpost on grass  163 notice board on paving
//   164      ploughed field     165 wheat                  166 cabbages
//   167      hay bale           168 woodpile               169 flower planter on paving
//   170      lamp post on paving 171 fence gate            172 red roof slope with chimney
//   173..177 barrel, crate, chest (on paving), pot, lantern (on dirt): outline and shadow
//            in colour 0, so the animation test's preview shows the old tile there
//   178      marker tile (never on the map)
#include "tiles.h"

namespace {

// The colours the object art uses, by legend character.
const Legend Common = {
    {'K', 16},  {'k', 18},                                      // outline, near black
    {'V', 192}, {'G', 120}, {'g', 2},   {'l', 47},  {'y', 46},  // leaves, deep to bright
    {'s', 120},                                                 // shadow on grass
    {'X', 186}, {'W', 114}, {'w', 6},   {'o', 42},  {'t', 66},  // wood, dark to light
    {'1', 20},  {'2', 22},  {'3', 24},  {'4', 26},  {'5', 28},  {'6', 30}, {'7', 15},  // greys
    {'r', 4},   {'R', 112}, {'p', 12},  {'P', 184},             // reds
    {'b', 54},  {'B', 1},   {'c', 77},  {'C', 101},             // blues, glass
    {'Y', 14},  {'j', 44},  {'J', 116}, {'h', 43},              // yellows
    {'m', 91},  {'M', 67},  {'n', 163}, {'N', 139},             // cream, plaster, stone warm
    {'v', 13},  {'u', 5},                                       // violet
};

Picture GroundTexture(Ground ground) {
  Picture tile = BlankPicture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) At(tile, x, y) = GroundPixel(ground, x, y);
  return tile;
}

Picture OnGround(Ground ground, const std::vector<std::string>& art, const Legend& extra = {}) {
  Picture tile = GroundTexture(ground);
  DrawArt(tile, art, WithEntries(Common, extra));
  return tile;
}

// Splits a 32 x 32 picture into its four tiles: top left, top right, bottom left, bottom right.
void PutQuarters(std::vector<Picture>& tiles, int first, const Picture& big) {
  for (int k = 0; k < 4; ++k) {
    Picture tile = BlankPicture(16, 16);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) At(tile, x, y) = At(big, x + 16 * (k % 2), y + 16 * (k / 2));
    tiles[size_t(first + k)] = tile;
  }
}

// A round leaf crown lit from the top left, drawn into picture around (cx, cy).
void LeafBall(Picture& picture, int cx, int cy, int radius, uint32_t seed) {
  for (int y = cy - radius; y <= cy + radius; ++y)
    for (int x = cx - radius; x <= cx + radius; ++x) {
      if (x < 0 || y < 0 || x >= picture.Width || y >= picture.Height) continue;
      int dx = x - cx, dy = y - cy;
      int d2 = dx * dx + dy * dy;
      if (d2 > radius * radius + radius / 2) continue;
      uint32_t h = Hash(uint32_t(x), uint32_t(y), seed) & 255;
      int light = -(dx + dy) * 8 / (radius + 1);  // -11..11
      uint8_t colour;
      if (d2 > radius * radius - radius) colour = 192;  // rim
      else if (light + int(h % 5) > 8) colour = 47;
      else if (light + int(h % 4) > 1) colour = 2;
      else if (light + int(h % 4) > -6) colour = 120;
      else colour = 192;
      At(picture, x, y) = colour;
    }
}

void Trees(std::vector<Picture>& tiles) {
  tiles[TileConifer] = OnGround(Grass, {
      ".......VV.......",
      "......VlgV......",
      "......VlgGV.....",
      ".....VllgGV.....",
      ".....VglgGGV....",
      "....VllggGGV....",
      "....VVlgggGVV...",
      "...VllgggGGGGV..",
      "...VlggggggGGV..",
      "..VllgggggGGGGV.",
      "..VVgggggGGGGVV.",
      ".VlllggggggGGGGV",
      ".VVVGGGGGGGGVVVV",
      "....sssXWXsss...",
      ".....sssWsss....",
      "................",
  });
  Picture round = GroundTexture(Grass);
  DrawArt(round, {"..sssssss..", ".sssssssss.", "..sssssss.."}, Common, 3, 12);
  DrawArt(round, {"XWX", "XWX", "XwX"}, Common, 7, 10);
  LeafBall(round, 8, 6, 6, 201);
  tiles[TileRoundTree] = round;

  Picture big = BlankPicture(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) At(big, x, y) = GroundPixel(Grass, x, y);
  for (int y = 24; y < 31; ++y)
    for (int x = 4; x < 29; ++x) {
      int dx = x - 16, dy = (y - 27) * 3;
      if (dx * dx + dy * dy < 150) At(big, x, y) = 120;
    }
  DrawArt(big, {
      ".XWWwX.",
      ".XWwwX.",
      "XXWwwXX",
      "XWWwWwX",
      "XW.X.WX",
  }, WithEntries(Common, {{'.', -1}}), 13, 22);
  LeafBall(big, 11, 14, 8, 202);
  LeafBall(big, 21, 14, 8, 203);
  LeafBall(big, 16, 8, 8, 204);
  LeafBall(big, 16, 17, 7, 205);
  PutQuarters(tiles, TileBigTree, big);

  Picture bush = GroundTexture(Grass);
  DrawArt(bush, {"...sssssssss...", "..sssssssssss.."}, Common, 0, 13);
  LeafBall(bush, 5, 9, 4, 206);
  LeafBall(bush, 10, 9, 4, 207);
  LeafBall(bush, 8, 6, 4, 208);
  tiles[TileBush] = bush;
  Picture berries = tiles[TileBush];
  DrawArt(berries, {"r...", "...r", ".r..", "....", "r..r"}, WithEntries(Common, {{'r', 40}}), 4, 5);
  DrawArt(berries, {"p", ".", "...p"}, WithEntries(Common, {{'p', 12}}), 8, 4);
  tiles[TileBerryBush] = berries;

  tiles[TileBoulder] = OnGround(Grass, {
      "................",
      "................",
      "................",
      ".....KKKKK......",
      "....K5544KK.....",
      "...K554444K.....",
      "..K5544443KK....",
      "..K54444433K....",
      ".K5444444332K...",
      ".K4444443322K...",
      ".K4444333322K...",
      ".K3333332221K...",
      "..KK3322211Ks...",
      "...sKKKKKKKss...",
      "....sssssssss...",
      "................",
  });
  tiles[TileStones] = OnGround(Grass, {
      "................",
      "................",
      "...KK...........",
      "..K54K..........",
      "..K43K.......KK.",
      "...KKs......K5K.",
      "...........K43K.",
      "......KKK...KKs.",
      ".....K554K......",
      ".....K432K......",
      "......KKKs......",
      "................",
      "..KK.........KK.",
      ".K43K.......K4K.",
      "..KKs........Ks.",
      "................",
  });
  tiles[TileStump] = OnGround(Grass, {
      "................",
      "................",
      "................",
      "................",
      ".....KKKKKK.....",
      "....KtotottK....",
      "...KtoWWWWotK...",
      "...KotWooWtoK...",
      "...KWtoWWotWK...",
      "...KXWttttWXK...",
      "...KXWwWXwWXK...",
      "...KXWwXWwXXK...",
      "..KXXWXXXWXXXK..",
      "..sKKKKKKKKKKs..",
      "...ssssssssss...",
      "................",
  });
  tiles[TileRockBoulder] = OnGround(Rock, {
      "................",
      "................",
      "......KKKK......",
      "....KK5554K.....",
      "...K5554444KK...",
      "..K554444443K...",
      "..K544444433K...",
      ".K54444443332K..",
      ".K44444433322K..",
      ".K44443333222K..",
      ".K33333322221K..",
      "..K332222211K...",
      "...KKK2111KK2...",
      "......KKKK22....",
      "................",
      "................",
  });
  Picture reeds = GroundTexture(Shallow);
  DrawArt(reeds, {
      "...l......l.....",
      "...g..l...g..l..",
      "..Wg..g..Wg..g..",
      "..wg..g..wg..g..",
      "..Xg.lg..Xg..g..",
      "...g.gg...g.lg..",
      "...g.g.l..g.g.g.",
      "..lg.g.g..g.g.g.",
      "..gG.g.g.lG.g.g.",
      "..gG.G.g.gG.G.G.",
      "..GG.G.G.GG.G.G.",
      "..GVVGVGVGVVGVG.",
      ".CbbbbbbbbbbbbbC",
  }, WithEntries(Common, {{'C', 101}, {'b', 53}}), 0, 2);
  tiles[TileReeds] = reeds;
  tiles[TileLilies] = OnGround(Shallow, {
      "................",
      "..GGG...........",
      ".GgggG..........",
      ".GglgG...pp.....",
      ".Gg.gG..p7p.....",
      "..GgG...GpG.....",
      "........GgggG...",
      ".......GglgggG..",
      ".......Ggg.ggG..",
      "........GgggG...",
      "..............GG",
      "...GGG.......Ggg",
      "..GgggG......Ggl",
      "..Ggl.G.......GG",
      "...GGG..........",
      "................",
  });
}

// Roof tiles from their place in the roof: row 0 ridge, 1 slope, 2 eave; column 0 left
// edge, 1 middle, 2 right edge. Courses of shingles 4 pixels high, staggered, each with a
// shadow line under the course above and a lit lower lip; the slope rows repeat, so a roof
// of any size joins up.
struct RoofColours {
  uint8_t Shadow, Dark, Mid, Light, Lip;
};

Picture RoofTile(const RoofColours& colours, int row, int column) {
  Picture tile = BlankPicture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int course = y / 4, inCourse = y % 4;
      int inShingle = (x + (course % 2) * 2) % 4;
      uint8_t colour = colours.Mid;
      if (inCourse == 0) colour = colours.Dark;
      else if (inCourse == 3) colour = inShingle == 3 ? colours.Mid : colours.Lip;
      else if (inShingle == 0) colour = colours.Dark;
      else if (inCourse == 1 && inShingle == 1) colour = colours.Light;
      if (row == 0 && y < 5) {
        // The ridge cap: a rounded roll along the top.
        static const int Cap[5] = {0, 1, 2, 3, 4};
        const uint8_t capColours[5] = {16, colours.Light, colours.Mid, colours.Dark, colours.Shadow};
        colour = capColours[Cap[y]];
        if (y >= 1 && y <= 3 && x % 8 == 7) colour = colours.Dark;
      }
      if (row == 2 && y >= 13) colour = y == 13 ? colours.Dark : (y == 14 ? colours.Shadow : 16);
      if (column == 0 && x < 2) colour = x == 0 ? 16 : colours.Shadow;
      if (column == 2 && x >= 14) colour = x == 15 ? 16 : colours.Shadow;
      At(tile, x, y) = colour;
    }
  return tile;
}

void Roofs(std::vector<Picture>& tiles) {
  const RoofColours red{184, 112, 4, 12, 64};
  const RoofColours slate{176, 200, 128, 152, 80};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column) {
      tiles[size_t(TileRedRoof + 3 * row + column)] = RoofTile(red, row, column);
      tiles[size_t(TileSlateRoof + 3 * row + column)] = RoofTile(slate, row, column);
    }
  Picture chimney = tiles[TileRedRoof + 4];
  DrawArt(chimney, {
      "....KKKKKKKK....",
      "....K111111K....",
      "....KK3333KK....",
      "....K534543K....",
      "....K443443K....",
      "....K3K33K3K....",
      "....K534543K....",
      "....K443443K....",
      "....K3K33K3K....",
      "....K534543K....",
      "...PPPPPPPPPP...",
  }, Common, 0, 1);
  tiles[TileChimney] = chimney;
}

// Wall tiles: 0 left corner, 1 plain, 2 right corner, 3 window, 4 door.
struct WallColours {
  uint8_t Face, Shade, Light, Frame, FrameDark;
  bool Stone;
};

Picture WallTile(const WallColours& colours, int kind) {
  Picture tile = BlankPicture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t colour = colours.Face;
      uint32_t h = Hash(uint32_t(x), uint32_t(y), 301 + uint32_t(colours.Stone)) & 255;
      if (colours.Stone) {
        // Courses of blocks 8 x 4, joints dark, blocks lit on their top.
        int course = y / 4, shift = (course % 2) * 4;
        int inBlock = (x + shift) % 8, inCourse = y % 4;
        if (inCourse == 3 || inBlock == 7) colour = colours.Shade;
        else if (inCourse == 0) colour = colours.Light;
        else if (h < 40) colour = colours.Shade;
      } else {
        if (h < 24) colour = colours.Shade;
        else if (h > 240) colour = colours.Light;
        if (y == 7) colour = colours.Frame;  // the timber rail across the wall
        if (y == 8) colour = colours.FrameDark;
      }
      if (y == 15) colour = colours.Stone ? 20 : 22;  // the plinth line at the ground
      if (kind == 0 && x < 3) colour = x == 0 ? 16 : (x == 1 ? colours.Frame : colours.FrameDark);
      if (kind == 2 && x >= 13) colour = x == 15 ? 16 : (x == 14 ? colours.FrameDark : colours.Frame);
      At(tile, x, y) = colour;
    }
  if (kind == 3)
    DrawArt(tile, {
        "..kkkkkkkkkkkk..",
        "..kFcccFCcccFk..",
        "..kFcCcFcCccFk..",
        "..kFccCFccCcFk..",
        "..kFFFFFFFFFFk..",
        "..kFccCFccccFk..",
        "..kFcCcFcccCFk..",
        "..kFccccFcccFk..",
        "..kFFFFFFFFFFk..",
        ".kffffffffffffk.",
        "..kkkkkkkkkkkk..",
    }, WithEntries(Common, {{'F', colours.Frame}, {'f', colours.FrameDark}, {'c', 125}, {'C', 77}}), 0, 2);
  if (kind == 4)
    DrawArt(tile, {
        "...kkkkkkkkkk...",
        "..kFFFFFFFFFFk..",
        "..kFXwwwwwwXFk..",
        "..kFXwWwwWwXFk..",
        "..kFXwWwwWwXFk..",
        "..kFXwWwwWwXFk..",
        "..kFXwwwwwwXFk..",
        "..kFXwWwwWwXFk..",
        "..kFXwWwwhhXFk..",
        "..kFXwWwwWwXFk..",
        "..kFXwWwwWwXFk..",
        "..kFXwwwwwwXFk..",
        "..kFXXXXXXXXFk..",
        ".k3333333333333.",
        ".k2222222222222.",
    }, WithEntries(Common, {{'F', colours.Frame}}), 0, 1);
  return tile;
}

void Walls(std::vector<Picture>& tiles) {
  const WallColours plaster{91, 67, 92, 114, 186, false};
  const WallColours stone{25, 22, 27, 114, 186, true};
  for (int kind = 0; kind < 5; ++kind) {
    tiles[size_t(TilePlasterWall + kind)] = WallTile(plaster, kind);
    tiles[size_t(TileStoneWall + kind)] = WallTile(stone, kind);
  }
}

void Fences(std::vector<Picture>& tiles) {
  const std::vector<std::string> horizontal = {
      "................", "................", "................", "................",
      ".KK..........KK.", "KtwK........KtwK", "KwWKKKKKKKKKKwWK", "KwWtttttttttKwWK",
      "KwWWWWWWWWWWWwWK", "KwWKKKKKKKKKKwWK", "KwWtttttttttKwWK", "KwWWWWWWWWWWWwWK",
      "KwWKKKKKKKKKKwWK", "KwWKsssssssssKwK", ".KKs.........sKs", "................",
  };
  tiles[TileFence] = OnGround(Grass, horizontal);
  tiles[TileFence + 1] = OnGround(Grass, {
      "......KtK.......", "......KwWK......", "......KwWK......", "......KwWK......",
      "......KwWK......", "......KwWK......", "......KwWK......", "......KwWK......",
      "......KwWK......", "......KwWK......", "......KwWK......", "......KwWK......",
      "......KwWKs.....", "......KwWKs.....", "......KwWKs.....", "......KwWKs.....",
  });
  // Corners: a post where a rail turns; the rails run to the two edges of the corner.
  tiles[TileFence + 2] = OnGround(Grass, {  // north-west: rails east and south
      "................", "................", "................", "................",
      "......KK........", "......KtwK......", "......KwWKKKKKKK", "......KwWttttttt",
      "......KwWWWWWWWW", "......KwWKKKKKKK", "......KwWttttttt", "......KwWWWWWWWW",
      "......KwWKKKKKKK", "......KwWKssssss", "......KwWKs.....", "......KwWKs.....",
  });
  tiles[TileFence + 3] = OnGround(Grass, {  // north-east: rails west and south
      "................", "................", "................", "................",
      "......KK........", "......KtwK......", "KKKKKKKwWK......", "tttttttwWK......",
      "WWWWWWWwWK......", "KKKKKKKwWK......", "tttttttwWK......", "WWWWWWWwWK......",
      "KKKKKKKwWK......", "sssssssKwWKs....", "......KwWKs.....", "......KwWKs.....",
  });
  tiles[TileFence + 4] = OnGround(Grass, {  // south-west: rails north and east
      "......KtK.......", "......KwWK......", "......KwWK......", "......KwWK......",
      "......KwWK......", "......KwWK......", "......KwWKKKKKKK", "......KwWttttttt",
      "......KwWWWWWWWW", "......KwWKKKKKKK", "......KwWttttttt", "......KwWWWWWWWW",
      "......KwWKKKKKKK", "......KwWKssssss", ".......KKs......", "................",
  });
  tiles[TileFence + 5] = OnGround(Grass, {  // south-east: rails north and west
      "......KtK.......", "......KwWK......", "......KwWK......", "......KwWK......",
      "......KwWK......", "......KwWK......", "KKKKKKKwWK......", "tttttttwWK......",
      "WWWWWWWwWK......", "KKKKKKKwWK......", "tttttttwWK......", "WWWWWWWwWK......",
      "KKKKKKKwWK......", "sssssssKwWKs....", ".......KKs......", "................",
  });
  tiles[TileGate] = OnGround(Grass, {
      "................", "................", "................", "................",
      ".KK..........KK.", "KtwK........KtwK", "KwWKKKKKKKKKKwWK", "KwWKtKttKtKtKwWK",
      "KwWKwKwwKwKwKwWK", "KwWKKKKKKKKKKwWK", "KwWKtKttKtKtKwWK", "KwWKwKwwKwKwKwWK",
      "KwWKKKKKKKKKKwWK", "KwWKsssssssssKwK", ".KKs.........sKs", "................",
  });
}

void Bridge(std::vector<Picture>& tiles) {
  // Planks run north-south, so the deck reads as crossing east-west.
  Picture deck = BlankPicture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      int plank = x / 4, inPlank = x % 4;
      uint8_t colour = (plank % 2) ? 6 : 42;
      if (inPlank == 3) colour = 186;
      else if (inPlank == 0) colour = 66;
      if ((y + plank * 5) % 16 == 0 && inPlank == 1) colour = 114;  // nail heads
      if ((y + plank * 5) % 16 == 8 && inPlank == 2) colour = 114;
      At(deck, x, y) = colour;
    }
  tiles[TileBridge + 1] = deck;
  Picture north = deck;
  DrawArt(north, {
      "XXXXXXXXXXXXXXXX", "WWWWWWWWWWWWWWWW", "KKKKKKKKKKKKKKKK", "tttttttttttttttt",
      "wwwwwwwwwwwwwwww", "WWWWWWWWWWWWWWWW", "KKwKKKKKKKKwKKKK", "KtwK.....KtwK...",
      "KwWK.....KwWK...", "KKKKKKKKKKKKKKKK", "XXXXXXXXXXXXXXXX",
  }, Common);
  tiles[TileBridge] = north;
  Picture south = deck;
  DrawArt(south, {
      "KtwK.....KtwK...", "KwWK.....KwWK...", "KKKKKKKKKKKKKKKK", "tttttttttttttttt",
      "wwwwwwwwwwwwwwww", "WWWWWWWWWWWWWWWW", "KKKKKKKKKKKKKKKK", "XXXXXXXXXXXXXXXX",
      "WWWWWWWWWWWWWWWW", "KKKKKKKKKKKKKKKK",
  }, Common, 0, 6);
  tiles[TileBridge + 2] = south;
}

void Well(std::vector<Picture>& tiles) {
  Picture well = BlankPicture(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) At(well, x, y) = GroundPixel(Paving, x, y);
  DrawArt(well, {
      "................................",
      "..........KKKKKKKKKKKK..........",
      "........KKRRrrrrrrrrRRKK........",
      "......KKRrrprrrrrrrprrrRKK......",
      ".....KRrrprrrrrrrrrrrprrrRK.....",
      "....KRRRRRRRRRRRRRRRRRRRRRRK....",
      "....KKKKKKKKKKKKKKKKKKKKKKKK....",
      "......KwK..............KwK......",
      "......KwK....KKKKKK....KwK......",
      "......KwKKKKKKXWWXKKKKKKwK......",
      "......KwK....KtwwK.....KwK......",
      "......KwK.....KWK......KwK......",
      "......KwK.....KWK......KwK......",
      "......KwK.....KWK......KwK......",
      "......KwK..KKKKWKKKK...KwK......",
      "....KKKwKKK55555555KKKKwKKK.....",
      "...K5555555544444444555555K.....",
      "..K554444444444444444444444K....",
      "..K544KKKKKKKKKKKKKKKKKK443K....",
      ".K544KBBBBBBBBBBBBBBBBBBK443K...",
      ".K44KBBBbBBBBBBBBBBbBBBBBK33K...",
      ".K44KBBBBBBBBBbBBBBBBBBBBK33K...",
      ".K443KKKKKKKKKKKKKKKKKKKK333K...",
      ".K4433333333333333333333332K....",
      ".K3K33K33K33K33K33K33K33K32K....",
      ".K333333333333333333333332K.....",
      ".K2K22K22K22K22K22K22K22K2K.....",
      "..K2222222222222222222222K......",
      "...KKKKKKKKKKKKKKKKKKKKKK.......",
      "....2222222222222222222.........",
      "................................",
      "................................",
  }, WithEntries(Common, {{'2', 22}}), 1, 0);
  PutQuarters(tiles, TileWell, well);
}

void Signs(std::vector<Picture>& tiles) {
  tiles[TileSignpost] = OnGround(Grass, {
      "................",
      "................",
      ".KKKKKKKKKKKKK..",
      "KttttttttttttoK.",
      "KtWWtWWWtWWtwoK.",
      "KttttttttttttwK.",
      "KtWWWtWWtWWWtwK.",
      "KwwwwwwwwwwwwWK.",
      ".KKKKKKwWKKKKK..",
      "......KwWK......",
      "......KwWK......",
      "......KwWK......",
      "......KwWK......",
      ".....sKwWKs.....",
      "......ssss......",
      "................",
  });
  tiles[TileNoticeBoard] = OnGround(Paving, {
      "................",
      ".KKKKKKKKKKKKKK.",
      ".KWWWWWWWWWWWWK.",
      ".KWmmmmWMMMMMWK.",
      ".KWm22mWM22MMWK.",
      ".KWmmmmWM2M2MWK.",
      ".KWm2m2WMMMMMWK.",
      ".KWmmmmW7777WWK.",
      ".KWWWWWW7227WWK.",
      ".KWWWWWW7777WWK.",
      ".KKKKKKKKKKKKKK.",
      "..KwK......KwK..",
      "..KwK......KwK..",
      "..KwK......KwK..",
      "..KKK......KKK..",
      "................",
  });
}

// Field rows repeat every 16 pixels, so fields of any size tile.
void Fields(std::vector<Picture>& tiles) {
  Picture ploughed = BlankPicture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint32_t h = Hash(uint32_t(x), uint32_t(y), 401) & 255;
      int inRow = y % 4;
      uint8_t colour = inRow == 0 ? 6 : (inRow == 3 ? 186 : 114);
      if (h < 30) colour = inRow == 0 ? 114 : 186;
      At(ploughed, x, y) = colour;
    }
  tiles[TilePloughed] = ploughed;
  Picture wheat = BlankPicture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint32_t h = Hash(uint32_t(x), uint32_t(y), 402) & 255;
      int inRow = y % 4;
      uint8_t colour = 43;
      if (inRow == 3) colour = 139;
      else if (inRow == 0) colour = (x % 2) ? 92 : 67;
      else if (h < 60) colour = 115;
      At(wheat, x, y) = colour;
    }
  tiles[TileWheat] = wheat;
  Picture cabbages = tiles[TilePloughed];
  for (int k = 0; k < 4; ++k) {
    int cx = (k % 2) * 8 + 3, cy = (k / 2) * 8 + 3;
    DrawArt(cabbages, {".GGG.", "GglgG", "GlggG", "VGgGV", ".VVV."}, Common, cx - 1, cy - 2);
  }
  tiles[TileCabbages] = cabbages;
}

void Props(std::vector<Picture>& tiles) {
  tiles[TileHaystack] = OnGround(Grass, {
      "................",
      "................",
      "................",
      "...KKKKKKKKKK...",
      "..KjjjjjjjjjjK..",
      "..KjhjjhjjhjhK..",
      "..KhhhhhhhhhhK..",
      "..KhhJhhhJhhhK..",
      "..KWWWWWWWWWWK..",
      "..KhhhhJhhhhhK..",
      "..KhJhhhhhJhJK..",
      "..KhhhhhhhhhhK..",
      "..KJJJJJJJJJJK..",
      "..KKKKKKKKKKKKs.",
      "...sssssssssss..",
      "................",
  }, {{'j', 67}, {'h', 43}, {'J', 115}, {'W', 114}});
  // A woodpile: three logs, then two, then one, seen end on.
  Picture woodpile = GroundTexture(Grass);
  DrawArt(woodpile, {"..sssssssssssss.", ".sssssssssssssss"}, Common, 0, 14);
  const std::vector<std::string> logEnd = {".KKK.", "KtooK", "KoWoK", "KootK", ".KKK."};
  const int logs[6][2] = {{1, 10}, {6, 10}, {11, 10}, {3, 6}, {8, 6}, {5, 2}};
  for (const auto& log : logs) DrawArt(woodpile, logEnd, Common, log[0], log[1]);
  tiles[TileWoodpile] = woodpile;
  tiles[TilePlanter] = OnGround(Paving, {
      "................",
      "................",
      "...p..Y...p.....",
      "..pYp.g..pYp.v..",
      "...pg.g.g.p.vYv.",
      "..Y.g.gjYjg..vg.",
      ".jYjGlggggGggg..",
      "..jgGggllggGg...",
      ".KKKKKKKKKKKKKK.",
      ".KoooooooooooWK.",
      ".KwwwwwwwwwwwWK.",
      ".KwWwwwWwwwWwWK.",
      ".KwwwwwwwwwwwWK.",
      ".KXXXXXXXXXXXXK.",
      "..2222222222222.",
      "................",
  }, {{'2', 22}});
  tiles[TileLamp] = OnGround(Paving, {
      "......KKKK......",
      ".....KXXXXK.....",
      "....KKKKKKKK....",
      "....KYjYjYjK....",
      "....KjY77YjK....",
      "....KYj77jYK....",
      "....KjYjYjjK....",
      "....KKKKKKKK....",
      "......KXXK......",
      "......K1XK......",
      "......K1XK......",
      "......K1XK......",
      "......K1XK......",
      ".....KK1XKK.....",
      ".....KKKKKK2....",
      "......222222....",
  }, {{'2', 22}, {'1', 24}});
}

// Objects on a ground whose outline and shadow are colour 0: on the map they read as a dark
// outline (the screen is cleared to 0 under every tile), in the animation test's preview the
// tile shown before shows through there.
void LooseObjects(std::vector<Picture>& tiles) {
  const Legend holes = WithEntries(Common, {{'K', 0}, {'S', 0}});
  auto object = [&](Ground ground, const std::vector<std::string>& art) {
    Picture tile = GroundTexture(ground);
    DrawArt(tile, art, holes);
    return tile;
  };
  tiles[TileBarrel] = object(Paving, {
      "................",
      "....KKKKKKKK....",
      "...KXWWWWWWXK...",
      "..K1wwwwwwww1K..",
      "..K1111111111K..",
      "..KWtowwwwwwWK..",
      "..KWtowwwwwwWK..",
      "..KWtowwwwwwWK..",
      "..K1111111111K..",
      "..KWtowwwwwwWK..",
      "..KWtowwwwwwWK..",
      "..KWtowwwwwwWK..",
      "..K1111111111K..",
      "...KXWWWWWWXK...",
      "....KKKKKKKK....",
      "...SSSSSSSSSS...",
  });
  tiles[TileCrate] = object(Paving, {
      "................",
      ".KKKKKKKKKKKKKK.",
      ".KttttttttttttK.",
      ".KtWWWWWWWWWWoK.",
      ".KtWoXwwwwXoWoK.",
      ".KtWwoXwwXowWoK.",
      ".KtWwwoXXowwWoK.",
      ".KtWwwwXXwwwWoK.",
      ".KtWwwoXXowwWoK.",
      ".KtWwoXwwXowWoK.",
      ".KtWoXwwwwXoWoK.",
      ".KtWWWWWWWWWWoK.",
      ".KoooooooooooWK.",
      ".KKKKKKKKKKKKKK.",
      "..SSSSSSSSSSSSSS",
      "................",
  });
  tiles[TilePot] = object(Dirt, {
      "................",
      ".....KKKKKK.....",
      "....KtooootK....",
      ".....KXXXXK.....",
      "....KwooowwK....",
      "...KwottowwWK...",
      "..KwotowwwwWWK..",
      "..KwotwwwwwWWK..",
      "..KwowwwwwWWWK..",
      "..KwowwwwwWWWK..",
      "...KwwwwwWWWK...",
      "...KWwwwWWWXK...",
      "....KWWWWWXK....",
      ".....KKKKKK.....",
      "....SSSSSSSS....",
      "................",
  });
  tiles[TileLantern] = object(Dirt, {
      ".......KK.......",
      "......K..K......",
      "......K..K......",
      ".....KKKKKK.....",
      "....K111111K....",
      "....KKKKKKKK....",
      "....KjYYYjjK....",
      "....KY7777jK....",
      "....KY77YYhK....",
      "....KjYYjhhK....",
      "....KjYjhhhK....",
      "....KKKKKKKK....",
      "....K111111K....",
      ".....KKKKKK.....",
      ".....SSSSSSS....",
      "................",
  });
  tiles[TileChest] = object(Paving, {
      "................",
      "................",
      "...KKKKKKKKKK...",
      "..KtooooooootK..",
      ".KtowwwwwwwwotK.",
      ".KowwwwwwwwwwoK.",
      ".KjjjjjjjjjjjjK.",
      ".KhhhhhKKhhhhhK.",
      ".KwwwwKjjKwwwwK.",
      ".KwwwwKhhKwwwwK.",
      ".KjwwwwKKwwwwjK.",
      ".KhwwwwwwwwwwhK.",
      ".KWWWWWWWWWWWWK.",
      ".KKKKKKKKKKKKKK.",
      "..SSSSSSSSSSSSSS",
      "................",
  });
}

// A tile no screen needs: a magenta and black check in a white frame, easy to spot.
Picture MarkerTile() {
  Picture tile = BlankPicture(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      uint8_t colour = ((x / 4 + y / 4) % 2) ? 16 : 36;
      if (x == 0 || y == 0 || x == 15 || y == 15) colour = 15;
      if (x == y || x == 15 - y) colour = 15;
      At(tile, x, y) = colour;
    }
  return tile;
}

}  // namespace

std::vector<Picture> DrawTileSet() {
  std::vector<Picture> tiles(TileSlots, BlankPicture(16, 16, 0));
  DrawTerrainTiles(tiles);
  Trees(tiles);
  Roofs(tiles);
  Walls(tiles);
  Fences(tiles);
  Bridge(tiles);
  Well(tiles);
  Signs(tiles);
  Fields(tiles);
  Props(tiles);
  LooseObjects(tiles);
  tiles[TileMarker] = MarkerTile();
  return tiles;
}

Ground GroundUnder(int tile) {
  switch (tile) {
    case TileWell: case TileWell + 1: case TileWell + 2: case TileWell + 3:
    case TileNoticeBoard: case TilePlanter: case TileLamp:
    case TileBarrel: case TileCrate: case TileChest:
      return Paving;
    case TilePot: case TileLantern:
      return Dirt;
    case TileRockBoulder:
      return Rock;
    case TileReeds: case TileLilies:
      return Shallow;
    default:
      break;
  }
  bool covers = (tile >= TileRedRoof && tile < TileFence) || (tile >= TileBridge && tile < TileWell) ||
                (tile >= TilePloughed && tile <= TileCabbages) || tile == TileChimney;
  return covers ? GroundKinds : Grass;
}
