// The asset loaders: every file in its store, the map's three pieces in place, the order of
// the loads, and pieces that would not fit their room.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "asset_test_files.h"
#include "assets/loaders.h"
#include "fixture_data.h"
#include "flow/stores.h"

namespace {

using LoadersTest = AssetDirectoryTest;

std::vector<uint8_t> PayloadOf(const std::string& name) {
  std::vector<uint8_t> file = ReadFileBytes(name);
  return std::vector<uint8_t>(file.begin() + 7, file.end());
}

bool StoreHolds(const uint8_t* store, const std::vector<uint8_t>& payload) {
  return std::memcmp(store, payload.data(), payload.size()) == 0;
}

bool AllZero(const uint8_t* bytes, size_t count) {
  for (size_t k = 0; k < count; ++k)
    if (bytes[k] != 0) return false;
  return true;
}

TEST_F(LoadersTest, EveryFileLandsInItsStore) {
  WriteFixtureData(".");
  LoadSpriteSets();
  LoadMapAndControl();
  LoadTileImages();
  EXPECT_TRUE(StoreHolds(SpriteSet1, PayloadOf("mfig01.mpx")));
  EXPECT_TRUE(StoreHolds(SpriteSet2, PayloadOf("mfig02.mpx")));
  EXPECT_TRUE(StoreHolds(SpriteSet3, PayloadOf("mfig03.mpx")));
  EXPECT_TRUE(StoreHolds(SpriteSet4, PayloadOf("mfig04.mpx")));
  EXPECT_TRUE(StoreHolds(TileSet, PayloadOf("mtil01.mpx")));
  EXPECT_TRUE(StoreHolds(TriangleImage, PayloadOf("triangle.mpx")));

  // Each piece starts at its cell: bytes 7 and 8 of its file.
  const struct {
    const char* File;
    int X, Y;
  } pieces[] = {{"1.agm", 0, 0}, {"1a.agm", 129, 127}, {"1b.agm", 1, 255}};
  for (const auto& piece : pieces) {
    std::vector<uint8_t> file = ReadFileBytes(piece.File);
    EXPECT_EQ(TileMapCell(piece.X, piece.Y), int16_t(file[7] | (file[8] << 8))) << piece.File;
    EXPECT_EQ(TileMapCell(piece.X, piece.Y), FixtureMapCell(piece.X, piece.Y)) << piece.File;
  }
  EXPECT_EQ(TileMapCell(256, 256), FixtureMapCell(256, 256));
  // The last byte of each of the first two windows has no piece to come from.
  EXPECT_EQ(TileMap[65535], 0);
  EXPECT_EQ(TileMap[131071], 0);

  EXPECT_EQ(MapControlCount1, 1);
  EXPECT_EQ(MapControlList1[5][0], 6);
  EXPECT_EQ(MapControlStrings2[0], "hello");
}

TEST_F(LoadersTest, AMissingThirdSpriteSetEndsTheLoadAfterTheFirstTwo) {
  WriteFixtureData(".");
  std::remove("mfig03.mpx");
  FatalOutcome outcome = RunExpectingFatal([] { LoadSpriteSets(); });
  EXPECT_EQ(outcome.Status, 1);
  EXPECT_TRUE(Contains(outcome.Err, "mfig03.mpx: File not found")) << outcome.Err;
  EXPECT_TRUE(StoreHolds(SpriteSet1, PayloadOf("mfig01.mpx")));
  EXPECT_TRUE(StoreHolds(SpriteSet2, PayloadOf("mfig02.mpx")));
  EXPECT_TRUE(AllZero(SpriteSet3, sizeof SpriteSet3));
  EXPECT_TRUE(AllZero(SpriteSet4, sizeof SpriteSet4));
}

TEST_F(LoadersTest, TheMapIsReadBeforeItsControlFile) {
  WriteFixtureData(".");
  std::remove("1.mcf");
  FatalOutcome outcome = RunExpectingFatal([] { LoadMapAndControl(); });
  EXPECT_TRUE(Contains(outcome.Err, "1.mcf: File not found")) << outcome.Err;
  EXPECT_EQ(TileMapCell(1, 255), FixtureMapCell(1, 255));
}

struct OversizeCase {
  const char* File;
  uint16_t Length;
  const char* Detail;
  const uint8_t* Room;  // where the payload would have gone
  size_t RoomBytes;
};

// A payload larger than the room left in its store fails before anything of it is stored.
TEST_F(LoadersTest, APieceLargerThanItsRoomStoresNothing) {
  const OversizeCase cases[] = {
      {"1b.agm", 1027, "1b.agm (payload of 1027 bytes does not fit its store of 1026 bytes): Bad file mode",
       TileMap + 131072, 1026},
      {"mfig02.mpx", 2581, "mfig02.mpx (payload of 2581 bytes does not fit its store of 2580 bytes): Bad file mode",
       SpriteSet2, sizeof SpriteSet2},
      {"triangle.mpx", 261, "triangle.mpx (payload of 261 bytes does not fit its store of 260 bytes): Bad file mode",
       TriangleImage, sizeof TriangleImage},
  };
  for (const OversizeCase& c : cases) {
    TestResetMachine();
    WriteFixtureData(".");
    WriteFileBytes(c.File, ImageFileBytes(c.Length, CountingBytes(c.Length)));
    FatalOutcome outcome = RunExpectingFatal([] {
      LoadSpriteSets();
      LoadMapAndControl();
      LoadTileImages();
    });
    EXPECT_EQ(outcome.Status, 1) << c.File;
    EXPECT_TRUE(Contains(outcome.Err, c.Detail)) << outcome.Err;
    EXPECT_TRUE(AllZero(c.Room, c.RoomBytes)) << c.File;
  }
  // The last case: the tile set before the single image was loaded.
  EXPECT_TRUE(StoreHolds(TileSet, PayloadOf("mtil01.mpx")));
}

}  // namespace
