// The walkaround run directly on the test host: moves, the map edges, the character cycle,
// re-entry, and the view drawn from the fixture stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demos/demos.h"
#include "fixture_data.h"
#include "flow/stores.h"
#include "machine/machine.h"
#include "test_host.h"

namespace {

constexpr uint16_t Up = 72 << 8, Down = 80 << 8, Left = 75 << 8, Right = 77 << 8;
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

std::vector<uint16_t> Repeat(uint16_t key, int count) { return std::vector<uint16_t>(size_t(count), key); }

std::vector<uint16_t> Then(std::vector<uint16_t> keys, uint16_t last) {
  keys.push_back(last);
  return keys;
}

std::vector<uint8_t> Screen() { return std::vector<uint8_t>(ScreenMemory, ScreenMemory + ScreenBytes); }

struct MoveCase {
  uint16_t Key;
  int Count;
  int X;
  int Y;
};

TEST_F(WalkaroundTest, ArrowKeysMoveOneCellAndStopWhereTheViewMeetsTheMapEdge) {
  const MoveCase cases[] = {
      {Right, 1, 85, 77},  {Left, 1, 83, 77},   {Up, 1, 84, 76},      {Down, 1, 84, 78},
      {Left, 75, 9, 77},   {Left, 80, 9, 77},   {Right, 162, 246, 77}, {Right, 170, 246, 77},
      {Up, 71, 84, 6},     {Up, 80, 84, 6},     {Down, 174, 84, 251}, {Down, 180, 84, 251},
  };
  for (const MoveCase& move : cases) {
    SCOPED_TRACE(std::to_string(move.Key >> 8) + " x " + std::to_string(move.Count));
    Run(Then(Repeat(move.Key, move.Count), Esc));
    EXPECT_EQ(MapPosition.X, move.X);
    EXPECT_EQ(MapPosition.Y, move.Y);
    EXPECT_EQ(MoveTarget.X, move.X);
    EXPECT_EQ(MoveTarget.Y, move.Y);
    EXPECT_EQ(DescribeDifference(Screen(), ExpectedWalkaround(move.X, move.Y, 0)), "");
  }
}

TEST_F(WalkaroundTest, CornersHoldAgainstKeysIntoBothEdges) {
  std::vector<uint16_t> keys = Repeat(Left, 100);
  for (uint16_t key : Repeat(Up, 100)) keys.push_back(key);
  keys.push_back(Left);
  keys.push_back(Up);
  Run(Then(keys, Esc));
  EXPECT_EQ(MapPosition.X, 9);
  EXPECT_EQ(MapPosition.Y, 6);
  EXPECT_EQ(DescribeDifference(Screen(), ExpectedWalkaround(9, 6, 0)), "");

  keys = Repeat(Right, 200);
  for (uint16_t key : Repeat(Down, 200)) keys.push_back(key);
  Run(Then(keys, Esc));
  EXPECT_EQ(MapPosition.X, 246);
  EXPECT_EQ(MapPosition.Y, 251);
  EXPECT_EQ(DescribeDifference(Screen(), ExpectedWalkaround(246, 251, 0)), "");
}

struct CharacterCase {
  std::string Keys;
  int Character;
};

TEST_F(WalkaroundTest, PlusAndMinusCycleTheCharacterThroughFour) {
  const CharacterCase cases[] = {
      {"+", 1}, {"=", 1}, {"++", 2}, {"+++", 3}, {"++++", 0}, {"-", 3}, {"_", 3},
      {"--", 2}, {"----", 0}, {"+-", 0}, {"=_=", 1}, {"+++++++++", 1},
  };
  for (const CharacterCase& c : cases) {
    SCOPED_TRACE(c.Keys);
    CharacterIndex = 0;
    std::vector<uint16_t> keys;
    for (char key : c.Keys) keys.push_back(AsciiKey(key));
    Run(Then(keys, Esc));
    EXPECT_EQ(CharacterIndex, c.Character);
    EXPECT_EQ(DescribeDifference(Screen(), ExpectedWalkaround(84, 77, c.Character)), "");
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
  const uint16_t others[] = {AsciiKey('x'), AsciiKey('Q'), AsciiKey(13, 28), ExtendedKey(71), ExtendedKey(59), AsciiKey(' ')};
  std::vector<uint16_t> keys(std::begin(others), std::end(others));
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
