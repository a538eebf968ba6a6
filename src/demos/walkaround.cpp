// The walkaround: a 20 x 12 tile window over the 257 x 257 map, moved one cell per arrow key,
// with the chosen character standing at a fixed place; "+"/"-" switch it, Esc returns.
#include <cstdint>

#include "demos/demos.h"
#include "effects/text.h"
#include "flow/frame.h"
#include "flow/stores.h"
#include "video/display.h"
#include "video/sprites.h"

namespace {

constexpr int16_t StartX = 84;
constexpr int16_t StartY = 77;
constexpr int ViewColumns = 20;
constexpr int ViewRows = 12;
// Screen cell (i, j) shows map cell (X + i - 9, Y + j - 6).
constexpr int ViewLeft = 9;
constexpr int ViewTop = 6;
// The positions at which the whole view lies inside the map: X 9..246, Y 6..251.
constexpr int MinX = ViewLeft;
constexpr int MaxX = MapSize - 1 - (ViewColumns - 1 - ViewLeft);
constexpr int MinY = ViewTop;
constexpr int MaxY = MapSize - 1 - (ViewRows - 1 - ViewTop);
constexpr int16_t Characters = 4;
constexpr int16_t TextColour = 15;

bool InsideMap(int x, int y) { return x >= 0 && x < MapSize && y >= 0 && y < MapSize; }

// Moves MoveTarget by (dx, dy) and copies it to MapPosition. The original let the position run
// on without limit, so the view read outside the map; a move that would let the view reach
// past an edge is refused instead, and the caller skips the redraw.
bool MoveView(int dx, int dy) {
  int x = MoveTarget.X + dx;
  int y = MoveTarget.Y + dy;
  if (x < MinX || x > MaxX || y < MinY || y > MaxY) return false;
  MoveTarget.X = int16_t(x);
  MoveTarget.Y = int16_t(y);
  MapPosition = MoveTarget;
  return true;
}

// Applies one key; true when the screen must be drawn again.
bool HandleWalkaroundKey() {
  if (LastKey == KeyUp) return MoveView(0, -1);
  if (LastKey == KeyDown) return MoveView(0, 1);
  if (LastKey == KeyLeft) return MoveView(-1, 0);
  if (LastKey == KeyRight) return MoveView(1, 0);
  if (LastKey == KeyEquals || LastKey == KeyPlus) {
    if (++CharacterIndex >= Characters) CharacterIndex = 0;
    return true;
  }
  if (LastKey == KeyMinus || LastKey == KeyUnderscore) {
    if (--CharacterIndex < 0) CharacterIndex = Characters - 1;
    return true;
  }
  return false;  // any other key: no redraw
}

}  // namespace

void DrawWalkaroundScreen() {
  ClearBuffer();
  for (int i = 0; i < ViewColumns; ++i)
    for (int j = 0; j < ViewRows; ++j) {
      int x = MapPosition.X + i - ViewLeft;
      int y = MapPosition.Y + j - ViewTop;
      // The walkaround keeps the view inside the map; from any other position the cells off
      // the map stay colour 0 and nothing outside TileMap is read.
      if (!InsideMap(x, y)) continue;
      int16_t tile = TileMapCell(x, y);
      // A number that names no TileSet image draws nothing: the cell keeps the clear's colour 0.
      if (tile < 0 || tile >= TileSlots) continue;
      PutSprite(BlockOf(TileSet), uint16_t(TileRecordBytes * uint32_t(tile)), int16_t(16 * i), int16_t(16 * j), FrameBufferBlock(), 0);
    }
  // CharacterIndex is 0..3 whenever the walkaround draws; any other value draws no character.
  if (CharacterIndex >= 0 && CharacterIndex < Characters) {
    PutSprite(BlockOf(SpriteSet1), uint16_t(SpriteRecordBytes * uint32_t(CharacterIndex)), 128, 80, FrameBufferBlock(), 0);
  }
  DrawText(FrameBufferBlock(), 0, 0, 192, "+/- chooses character.  Esc quits.", TextColour, TextColour);
  if (CharacterIndex >= 0 && CharacterIndex < Characters) {
    DrawText(FrameBufferBlock(), 0, 0, 0, CharacterNames[CharacterIndex], TextColour, TextColour);
  }
  ShowBuffer();
}

void Walkaround() {
  MapPosition = MoveTarget = MapPair{StartX, StartY};
  // CharacterIndex is kept from the last visit.
  DrawWalkaroundScreen();
  for (;;) {
    WaitKey();
    if (LastKey == KeyEsc) return;
    // Every accepted key redraws the whole screen, and nothing else does: kept as the original
    // draws it (of the keys typed during a redraw, the next key wait's first poll drops one).
    if (HandleWalkaroundKey()) DrawWalkaroundScreen();
  }
}
