// The walkaround run directly on the test host: moves, the map edges, the character cycle,
// re-entry, and the view drawn from the fixture stores (the case tables, shared with the
// replay's run of them, in demo_cases.cpp).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_cases.h"
#include "demos/demos.h"
#include "fixture_data.h"
#include "flow/stores.h"
#include "machine/machine.h"
#include "test_host.h"

namespace {

constexpr uint16_t Down = 80 << 8, Right = 77 << 8;
const uint16_t Esc = AsciiKey(27, 1);

class WalkaroundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestResetMachine();
    FillStoresWithFixture();
  }
  // Runs the walkaround with these keys typed one per key wait; Esc must end them.
  void Run(const std::vector<uint16_t>& keys) {
    TestIdleKeys.assign(keys.begin(), keys.end());
    Walkaround();
    EXPECT_TRUE(TestIdleKeys.empty());
  }
};

std::vector<uint16_t> Then(std::vector<uint16_t> keys, uint16_t last) {
  keys.push_back(last);
  return keys;
}

std::vector<uint8_t> Screen() { return std::vector<uint8_t>(ScreenMemory, ScreenMemory + ScreenBytes); }

TEST_F(WalkaroundTest, ArrowKeysMoveOneCellAndStopWhereTheViewMeetsTheMapEdge) {
  for (const WalkCase& move : WalkaroundMoveCases) {
    SCOPED_TRACE(move.Keys);
    Run(Then(ScriptKeyWords(move.Keys), Esc));
    EXPECT_EQ(MapPosition.X, move.X);
    EXPECT_EQ(MapPosition.Y, move.Y);
    EXPECT_EQ(MoveTarget.X, move.X);
    EXPECT_EQ(MoveTarget.Y, move.Y);
    EXPECT_EQ(DescribeDifference(Screen(), ExpectedWalkaround(move.X, move.Y, 0)), "");
  }
}

TEST_F(WalkaroundTest, PlusAndMinusCycleTheCharacterThroughFour) {
  for (const CharacterCase& c : WalkaroundCharacterCases) {
    SCOPED_TRACE(c.Keys);
    CharacterIndex = 0;
    Run(Then(ScriptKeyWords(c.Keys), Esc));
    EXPECT_EQ(CharacterIndex, c.Seen.back());
    EXPECT_EQ(DescribeDifference(Screen(), ExpectedWalkaround(84, 77, c.Seen.back())), "");
  }
}

TEST_F(WalkaroundTest, ReentryResetsThePositionAndKeepsTheCharacter) {
  Run({Right, Right, Down, AsciiKey('+'), AsciiKey('+'), Esc});
  EXPECT_EQ(MapPosition.X, 86);
  EXPECT_EQ(MapPosition.Y, 78);
  EXPECT_EQ(CharacterIndex, 2);
  Run({Esc});
  EXPECT_EQ(MapPosition.X, 84);
  EXPECT_EQ(MapPosition.Y, 77);
  EXPECT_EQ(MoveTarget.X, 84);
  EXPECT_EQ(MoveTarget.Y, 77);
  EXPECT_EQ(CharacterIndex, 2);
  EXPECT_EQ(DescribeDifference(Screen(), ExpectedWalkaround(84, 77, 2)), "");
}

TEST_F(WalkaroundTest, OtherKeysChangeNothingAndEachKeyIsOneWait) {
  std::vector<uint16_t> keys;
  for (const std::string& key : WalkaroundIgnoredKeys) keys.push_back(ScriptKeyWords(key).at(0));
  Run(Then(keys, Esc));
  EXPECT_EQ(TestIdleRetraces.size(), keys.size() + 1);
  EXPECT_EQ(MapPosition.X, 84);
  EXPECT_EQ(MapPosition.Y, 77);
  EXPECT_EQ(CharacterIndex, 0);
  EXPECT_EQ(DescribeDifference(Screen(), ExpectedWalkaround(84, 77, 0)), "");
}

TEST_F(WalkaroundTest, CellsNamingNoTileStayBlack) {
  Run({Esc});
  for (const FixtureCell& cell : FixtureSpecialCells) {
    SCOPED_TRACE(cell.Value);
    int left = 16 * (cell.X - 84 + 9), top = 16 * (cell.Y - 77 + 6);
    int coloured = 0;
    for (int y = top; y < top + 16; ++y)
      for (int x = left; x < left + 16; ++x) coloured += ScreenMemory[y * 320 + x] != 0;
    // Only the marker tile 178 has colour; tile 0 is empty and the rest name no tile.
    EXPECT_EQ(coloured, cell.Value == 178 ? 256 : 0);
  }
  TestResetMachine();
  FixtureOptions allOut;
  allOut.AllCellsOutOfRange = true;
  FillStoresWithFixture(allOut);
  Run({Right, Esc});
  EXPECT_EQ(DescribeDifference(Screen(), ExpectedWalkaround(85, 77, 0, allOut)), "");
}

// DrawWalkaroundScreen is callable with any MapPosition: the cells off the map stay black and
// nothing outside TileMap is read (AddressSanitizer watches the reads).
TEST_F(WalkaroundTest, ViewAroundAnyPositionReadsOnlyTheMap) {
  const MapPair positions[] = {{0, 0}, {256, 256}, {-32768, 32767}, {32767, -32768}, {3, 250}};
  CharacterIndex = 3;
  for (const MapPair& position : positions) {
    SCOPED_TRACE(std::to_string(position.X) + ", " + std::to_string(position.Y));
    MapPosition = position;
    DrawWalkaroundScreen();
    EXPECT_EQ(DescribeDifference(Screen(), ExpectedWalkaround(position.X, position.Y, 3)), "");
  }
}

}  // namespace
