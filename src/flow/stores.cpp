// The global stores: static blocks, zero at start, with the capacities the screens rely on.
#include "flow/stores.h"

#include <cstring>

// Defines the storage behind the extern names in stores.h: raw byte blocks for map, tiles, sprites
// and picture, column arrays for the map control records, and the key and position state. Static
// storage starts at zero, and the title screen relies on that when it draws without clearing
// first. ResetStores rebuilds that state by hand, so a store added here needs a line there too.
alignas(64) uint8_t TileMap[MapBytes];
alignas(64) uint8_t TileSet[TileSlots * TileRecordBytes];
alignas(64) uint8_t TriangleImage[TileRecordBytes];
alignas(64) uint8_t SpriteSet1[SpriteSlots * SpriteRecordBytes];
alignas(64) uint8_t SpriteSet2[SpriteSlots * SpriteRecordBytes];
alignas(64) uint8_t SpriteSet3[SpriteSlots * SpriteRecordBytes];
alignas(64) uint8_t SpriteSet4[SpriteSlots * SpriteRecordBytes];
alignas(64) uint8_t FrameBuffer[ScreenBytes];

int16_t MapControlCount1;
int16_t MapControlList1[6][MapControlCapacity1];
int16_t MapControlCount2;
int16_t MapControlList2[5][MapControlCapacity2];
std::string MapControlStrings2[MapControlCapacity2];

std::string CharacterNames[5];
KeyString KeyUp, KeyDown, KeyLeft, KeyRight;
int16_t CharacterIndex;
KeyString LastKey;
MapPair MapPosition;
MapPair MoveTarget;

void ResetStores() {
  std::memset(TileMap, 0, sizeof TileMap);
  std::memset(TileSet, 0, sizeof TileSet);
  std::memset(TriangleImage, 0, sizeof TriangleImage);
  std::memset(SpriteSet1, 0, sizeof SpriteSet1);
  std::memset(SpriteSet2, 0, sizeof SpriteSet2);
  std::memset(SpriteSet3, 0, sizeof SpriteSet3);
  std::memset(SpriteSet4, 0, sizeof SpriteSet4);
  std::memset(FrameBuffer, 0, sizeof FrameBuffer);
  MapControlCount1 = MapControlCount2 = 0;
  std::memset(MapControlList1, 0, sizeof MapControlList1);
  std::memset(MapControlList2, 0, sizeof MapControlList2);
  // Strings own their memory, so they are emptied one by one; a memset over them would corrupt
  // them.
  for (auto& text : MapControlStrings2) text.clear();
  for (auto& name : CharacterNames) name.clear();
  KeyUp.clear();
  KeyDown.clear();
  KeyLeft.clear();
  KeyRight.clear();
  LastKey.clear();
  CharacterIndex = 0;
  MapPosition = MoveTarget = MapPair{0, 0};
}
