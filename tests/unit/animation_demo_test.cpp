// The animation test run directly on the test host: the preview, the frame alternation and
// pace, and which keys stop the animation and when.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "demos/demos.h"
#include "fixture_data.h"
#include "flow/stores.h"
#include "machine/machine.h"
#include "test_host.h"

namespace {

const uint16_t Enter = AsciiKey(13, 28);
const uint16_t Esc = AsciiKey(27, 1);

// Keys the watcher types when their retrace starts, and the screen seen at each retrace.
std::map<uint32_t, uint16_t> KeysAtRetrace;
std::vector<std::vector<uint8_t>> ScreenAtRetrace;

void WatchRetrace(uint32_t retrace) {
  ScreenAtRetrace.emplace_back(ScreenMemory, ScreenMemory + ScreenBytes);
  auto key = KeysAtRetrace.find(retrace);
  if (key != KeysAtRetrace.end()) MachineTypeKey(key->second);
  // A safety stop: an animation that never ends fails the test instead of hanging it.
  if (retrace > 5000) throw TestIdleWithoutKeys{};
}

std::vector<uint8_t> Screen() { return std::vector<uint8_t>(ScreenMemory, ScreenMemory + ScreenBytes); }

class AnimationDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestResetMachine();
    FillStoresWithFixture();
    KeysAtRetrace.clear();
    ScreenAtRetrace.clear();
    TestRetraceWatcher = WatchRetrace;
  }
};

ExpectedPicture ChoiceScreen(const std::vector<int>& previews) {
  ExpectedPicture picture;
  ExpectChoiceTexts(picture);
  for (int tile : previews) ExpectTile(picture, tile, 128, 48);
  return picture;
}

struct PreviewCase {
  std::string Keys;
  std::vector<int> Previews;  // every tile put at (128, 48), oldest first
};

TEST_F(AnimationDemoTest, PreviewBrowsesWrapsAndOverdrawsTheOldTile) {
  const PreviewCase cases[] = {
      {"", {1}},
      {"+", {1, 2}},
      {"=", {1, 2}},
      {"-", {1, 177}},
      {"_", {1, 177}},
      {"-+", {1, 177, 1}},
      {"--", {1, 177, 176}},
      {"++-", {1, 2, 3, 2}},
      {"x1 Ab", {1}},  // other keys do nothing
  };
  for (const PreviewCase& c : cases) {
    SCOPED_TRACE("keys \"" + c.Keys + "\"");
    TestResetMachine();
    FillStoresWithFixture();
    for (char key : c.Keys) TestIdleKeys.push_back(AsciiKey(key));
    TestIdleKeys.push_back(AsciiKey('q'));
    AnimationTest();
    EXPECT_EQ(TestIdleRetraces.size(), c.Keys.size() + 1);
    EXPECT_EQ(DescribeDifference(Screen(), ChoiceScreen(c.Previews)), "");
    EXPECT_EQ(TestRetraces, 0u);  // no animation ran
  }
}

TEST_F(AnimationDemoTest, TheHoledTileKeepsTheSolidOneInItsHoles) {
  ASSERT_FALSE(FixtureTileHasHoles(1));
  ASSERT_TRUE(FixtureTileHasHoles(2));
  TestIdleKeys = {AsciiKey('+'), AsciiKey('Q')};
  AnimationTest();
  EXPECT_EQ(ScreenMemory[(48 + 7) * 320 + 128 + 8], 1);  // tile 1 seen through tile 2's hole
  EXPECT_EQ(ScreenMemory[(48 + 0) * 320 + 128 + 8], 2);
}

// The frame first shown at retrace `start`, as seen by the retrace watcher (index retrace - 1).
const std::vector<uint8_t>& SeenAt(uint32_t retrace) { return ScreenAtRetrace.at(retrace - 1); }

TEST_F(AnimationDemoTest, FramesAlternateEveryFifteenRetracesStartingWithSetsTwoAndFour) {
  TestIdleKeys = {AsciiKey('+'), Enter};
  KeysAtRetrace[50] = Esc;
  AnimationTest();
  // Frames are drawn at retraces 0, 15, 30, 45, 60; the poll at 60 takes the Esc typed at 50,
  // and that frame's wait still passes.
  EXPECT_EQ(TestRetraces, 75u);
  ASSERT_EQ(ScreenAtRetrace.size(), 75u);
  for (uint32_t retrace = 1; retrace <= 75; ++retrace) {
    int frameCounter = ((retrace - 1) / 15) % 2 == 0 ? 1 : 0;
    ASSERT_EQ(DescribeDifference(SeenAt(retrace), ExpectedAnimationFrame(2, frameCounter)), "") << "retrace " << retrace;
  }
}

struct StopCase {
  uint16_t Key;
  bool Stops;
};

TEST_F(AnimationDemoTest, EscAndBothQsStopAfterTheirFrameAndOtherKeysAreConsumed) {
  const StopCase cases[] = {
      {Esc, true}, {AsciiKey('Q'), true}, {AsciiKey('q'), true}, {AsciiKey('x'), false},
      {Enter, false}, {ExtendedKey(72), false}, {AsciiKey(' '), false},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.Key);
    SetUp();
    TestIdleKeys = {Enter};
    KeysAtRetrace[20] = c.Key;
    KeysAtRetrace[100] = Esc;
    AnimationTest();
    // The key typed at 20 is polled with the frame at 30; Esc at 100 with the frame at 105.
    EXPECT_EQ(TestRetraces, c.Stops ? 45u : 120u);
  }
}

TEST_F(AnimationDemoTest, AKeyWaitingWhenEnterStartsIsDiscarded) {
  // WaitKey's first poll drops "a" and takes Enter; Esc then waits as the animation starts.
  MachineTypeKey(AsciiKey('a'));
  MachineTypeKey(Enter);
  MachineTypeKey(Esc);
  KeysAtRetrace[40] = Esc;
  AnimationTest();
  EXPECT_TRUE(TestIdleRetraces.empty());
  EXPECT_EQ(TestRetraces, 60u);
}

TEST_F(AnimationDemoTest, EveryEntryStartsAgainWithTileOne) {
  TestIdleKeys = {AsciiKey('+'), AsciiKey('+'), AsciiKey('q')};
  AnimationTest();
  TestIdleKeys = {AsciiKey('q')};
  AnimationTest();
  EXPECT_EQ(DescribeDifference(Screen(), ChoiceScreen({1})), "");
}

}  // namespace
