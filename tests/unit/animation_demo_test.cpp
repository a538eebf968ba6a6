// The animation test run directly on the test host: the preview, the frame alternation and
// pace, and which keys stop the animation and when (the case tables, shared with the replay's
// run of them, in demo_cases.cpp).
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "demo_cases.h"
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

// The choice phase with these keys typed one per key wait, then "q".
void Choose(const std::string& keys) {
  TestResetMachine();
  FillStoresWithFixture();
  for (uint16_t key : ScriptKeyWords(keys + " q")) TestIdleKeys.push_back(key);
  AnimationTest();
}

TEST_F(AnimationDemoTest, PreviewBrowsesWrapsAndOverdrawsTheOldTile) {
  for (const PreviewCase& c : AnimationPreviewCases) {
    SCOPED_TRACE("keys \"" + c.Keys + "\"");
    Choose(c.Keys);
    EXPECT_EQ(TestIdleRetraces.size(), ScriptKeyWords(c.Keys).size() + 1);
    EXPECT_EQ(DescribeDifference(Screen(), ChoiceScreen(c.Previews)), "");
    EXPECT_EQ(TestRetraces, 0u);  // no animation ran
  }
}

TEST_F(AnimationDemoTest, OtherKeysInTheChoicePhaseChangeNothing) {
  for (const std::string& key : AnimationChoiceIgnoredKeys) {
    SCOPED_TRACE(key);
    Choose("+ " + key);
    EXPECT_EQ(TestIdleRetraces.size(), 3u);
    EXPECT_EQ(DescribeDifference(Screen(), ChoiceScreen({1, 2})), "");
    EXPECT_EQ(TestRetraces, 0u);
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

TEST_F(AnimationDemoTest, EscAndBothQsStopAfterTheirFrameAndOtherKeysAreConsumed) {
  for (const StopCase& c : AnimationStopCases) {
    SCOPED_TRACE(c.Key);
    SetUp();
    TestIdleKeys = {Enter};
    KeysAtRetrace[20] = ScriptKeyWords(c.Key).at(0);
    KeysAtRetrace[100] = Esc;
    AnimationTest();
    // The key typed at 20 is polled with the frame at 30; Esc at 100 with the frame at 105.
    EXPECT_EQ(TestRetraces, c.Stops ? 45u : 120u);
  }
}

TEST_F(AnimationDemoTest, AKeyWaitingWhenEnterStartsIsDiscarded) {
  for (const std::string& ahead : AnimationKeysTypedWithEnter) {
    SCOPED_TRACE(ahead);
    SetUp();
    // WaitKey's first poll drops "a" and takes Enter; the key behind it then waits as the
    // animation starts, and is discarded: only the Esc at 40 stops it, with the frame at 45.
    MachineTypeKey(AsciiKey('a'));
    MachineTypeKey(Enter);
    MachineTypeKey(ScriptKeyWords(ahead).at(0));
    KeysAtRetrace[40] = Esc;
    AnimationTest();
    EXPECT_TRUE(TestIdleRetraces.empty());
    EXPECT_EQ(TestRetraces, 60u);
  }
}

TEST_F(AnimationDemoTest, EveryEntryStartsAgainWithTileOne) {
  TestIdleKeys = {AsciiKey('+'), AsciiKey('+'), AsciiKey('q')};
  AnimationTest();
  TestIdleKeys = {AsciiKey('q')};
  AnimationTest();
  EXPECT_EQ(DescribeDifference(Screen(), ChoiceScreen({1})), "");
}

}  // namespace
