// The program's global stores, created once at start-up, zero-filled, never freed or resized.
#pragma once
#include <cstdint>
#include <string>

#include "machine/formats.h"
#include "machine/machine.h"
#include "video/display.h"

inline constexpr int MapControlCapacity1 = 101;
inline constexpr int MapControlCapacity2 = 1000;

// 257 x 257 little-endian 16-bit tile numbers; cell (x, y) at byte (x + 257 * y) * 2.
extern uint8_t TileMap[MapBytes];
// 179 tile records of 260 bytes, slot k at byte 260 * k.
extern uint8_t TileSet[TileSlots * TileRecordBytes];
extern uint8_t TriangleImage[TileRecordBytes];
// 5 sprite records of 516 bytes each, slot k at byte 516 * k.
extern uint8_t SpriteSet1[SpriteSlots * SpriteRecordBytes];
extern uint8_t SpriteSet2[SpriteSlots * SpriteRecordBytes];
extern uint8_t SpriteSet3[SpriteSlots * SpriteRecordBytes];
extern uint8_t SpriteSet4[SpriteSlots * SpriteRecordBytes];
extern uint8_t FrameBuffer[ScreenBytes];

extern int16_t MapControlCount1;
extern int16_t MapControlList1[6][MapControlCapacity1];  // [field][record]
extern int16_t MapControlCount2;
extern int16_t MapControlList2[5][MapControlCapacity2];  // [field][record]
extern std::string MapControlStrings2[MapControlCapacity2];

extern std::string CharacterNames[5];
extern KeyString KeyUp, KeyDown, KeyLeft, KeyRight;
extern int16_t CharacterIndex;
extern KeyString LastKey;

struct MapPair {
  int16_t X;
  int16_t Y;
};
extern MapPair MapPosition;
extern MapPair MoveTarget;

inline MemoryBlock FrameBufferBlock() { return BlockOf(FrameBuffer); }

// The tile number of map cell (x, y), both 0..256. The high bytes of cells (128, 127) and
// (0, 255) are always 0: no map file can hold them (see LoadMapAndControl).
inline int16_t TileMapCell(int x, int y) {
  return int16_t(LittleWord(TileMap + uint32_t(x + MapSize * y) * 2));
}

// Puts every store back to zero, as at start-up (for tests that run the program again).
void ResetStores();
