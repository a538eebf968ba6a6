// The demonstrations and the exit screen as the player sees them: vestrel-replay runs scripts
// over the fixture data, and the frames it writes are compared with composed pictures. The
// demonstrations' case tables are shared with their in-process tests (demo_cases.cpp).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "demo_cases.h"
#include "fixture_data.h"
#include "machine/machine.h"
#include "replay_harness.h"

namespace {

const std::string& OutOfRangeDir() {
  static const std::string dir = [] {
    std::string made = MakeTempDir("demos-out-of-range");
    FixtureOptions options;
    options.AllCellsOutOfRange = true;
    WriteFixtureData(made, options);
    return made;
  }();
  return dir;
}

std::vector<const ReplayFrame*> Triggered(const ReplayRun& run, const std::string& trigger) {
  std::vector<const ReplayFrame*> frames;
  for (const ReplayFrame& frame : run.Frames)
    if (frame.Trigger == trigger) frames.push_back(&frame);
  return frames;
}

// A script of plain keys ending at a key wait: the idle frames are the title, the menu, then
// one per key after the menu choice, the last one after the script's last key.
ReplayRun RunToIdle(const std::string& script, const std::string& dir = FixtureDataDir()) {
  ReplayRun run = RunReplay(dir, script);
  EXPECT_EQ(run.Status, 0) << script << "\n" << run.Stderr;
  return run;
}

const ReplayFrame& LastIdle(const ReplayRun& run) {
  std::vector<const ReplayFrame*> idle = Triggered(run, "idle");
  if (idle.empty()) throw std::runtime_error("no idle frame in " + run.OutDir);
  return *idle.back();
}

// The frames written after `from` (a frame number) and before the next idle frame.
std::vector<const ReplayFrame*> FramesUntilNextIdle(const ReplayRun& run, int from) {
  std::vector<const ReplayFrame*> frames;
  for (const ReplayFrame& frame : run.Frames) {
    if (frame.Number <= from) continue;
    if (frame.Trigger == "idle") break;
    frames.push_back(&frame);
  }
  return frames;
}

std::string Joined(const std::vector<std::string>& keys) {
  std::string script;
  for (const std::string& key : keys) script += " " + key;
  return script;
}

// ---- The animation test's choice phase ----

ExpectedPicture ChoiceScreen(const std::vector<int>& previews) {
  ExpectedPicture picture;
  ExpectChoiceTexts(picture);
  for (int tile : previews) ExpectTile(picture, tile, 128, 48);
  return picture;
}

TEST(DemosReplay, PreviewWrapsAtBothEndsAndDrawsOverTheOldTile) {
  for (const PreviewCase& c : AnimationPreviewCases) {
    SCOPED_TRACE(c.Keys);
    ReplayRun run = RunToIdle("x 1 " + c.Keys);
    EXPECT_EQ(Triggered(run, "idle").size(), 3 + ScriptKeyWords(c.Keys).size());
    EXPECT_EQ(DescribeDifference(LastIdle(run).Pixels, ChoiceScreen(c.Previews)), "");
  }
}

TEST(DemosReplay, AHoledTileShowsThePreviousPreviewInItsHoles) {
  ReplayRun run = RunToIdle("x 1 +");
  const ReplayFrame& frame = LastIdle(run);
  ASSERT_TRUE(FixtureTileHasHoles(2));
  EXPECT_EQ(PixelAt(frame, 128 + 6, 48 + 9), 1);  // tile 1 through tile 2's hole
  EXPECT_EQ(PixelAt(frame, 128 + 2, 48 + 9), 2);
  EXPECT_EQ(PixelAt(frame, 128 + 9, 48 + 9), 255);  // and tile 1's diagonal
}

TEST(DemosReplay, OtherKeysInTheChoicePhaseChangeNothing) {
  const std::vector<std::string>& ignored = AnimationChoiceIgnoredKeys;
  ReplayRun run = RunToIdle("x 1 +" + Joined(ignored));
  std::vector<const ReplayFrame*> idle = Triggered(run, "idle");
  ASSERT_EQ(idle.size(), 4 + ignored.size());
  const ReplayFrame& afterPlus = *idle[3];
  EXPECT_EQ(DescribeDifference(afterPlus.Pixels, ChoiceScreen({1, 2})), "");
  for (size_t k = 4; k < idle.size(); ++k) {
    SCOPED_TRACE(ignored[k - 4]);
    EXPECT_EQ(idle[k]->Number, idle[k - 1]->Number + 1);  // no frame in between
    EXPECT_EQ(idle[k]->Pixels, afterPlus.Pixels);
  }
}

TEST(DemosReplay, QuitKeysLeaveTheChoiceForTheMenuWithoutAnimating) {
  for (const std::string quit : {"Q", "q"}) {
    SCOPED_TRACE(quit);
    ReplayRun run = RunToIdle("x 1 + " + quit);
    std::vector<const ReplayFrame*> idle = Triggered(run, "idle");
    ASSERT_EQ(idle.size(), 5u);
    EXPECT_EQ(DescribeDifference(idle[1]->Pixels, ExpectedMenu()), "");
    EXPECT_EQ(DescribeDifference(idle[4]->Pixels, ExpectedMenu()), "");
    EXPECT_EQ(idle[4]->Number, idle[3]->Number + 1);
    EXPECT_EQ(idle[4]->Retrace, idle[3]->Retrace);
  }
}

// ---- The animation phase ----

struct AnimationRun {
  ReplayRun Run;
  uint32_t Start = 0;                      // the retrace at which Enter was typed
  std::vector<const ReplayFrame*> Frames;  // the animation frames, up to the menu's idle frame
  const ReplayFrame* Menu = nullptr;       // the menu shown again afterwards
};

// "x 1 <choice keys> Enter <animation keys>", then the menu's key wait ends the script. The
// idle frames are the title, the menu, the choice screen and one per choice key; Enter is
// typed at the last of them.
AnimationRun RunAnimation(const std::string& choiceKeys, const std::string& animationKeys) {
  AnimationRun result;
  result.Run = RunToIdle("x 1 " + choiceKeys + " Enter " + animationKeys);
  std::vector<const ReplayFrame*> idle = Triggered(result.Run, "idle");
  size_t enterAt = 2 + ScriptKeyWords(choiceKeys).size();
  if (idle.size() <= enterAt + 1) return result;
  result.Start = idle[enterAt]->Retrace;
  result.Frames = FramesUntilNextIdle(result.Run, idle[enterAt]->Number);
  result.Menu = idle[enterAt + 1];
  return result;
}

TEST(DemosReplay, AnimationAlternatesSetsTwoAndFourWithOneAndThreeEveryFifteenRetraces) {
  AnimationRun run = RunAnimation("+", "@100 Esc");
  ASSERT_NE(run.Menu, nullptr);
  // Frames are drawn at Start + 0, 15, ..., 105; the poll at 105 takes the Esc typed at 100.
  ASSERT_EQ(run.Frames.size(), 8u);
  for (size_t k = 0; k < run.Frames.size(); ++k) {
    SCOPED_TRACE("frame " + std::to_string(k));
    EXPECT_EQ(run.Frames[k]->Trigger, "retrace");
    EXPECT_EQ(run.Frames[k]->Retrace, run.Start + 1 + 15 * k);
    EXPECT_EQ(DescribeDifference(run.Frames[k]->Pixels, ExpectedAnimationFrame(2, k % 2 == 0 ? 1 : 0)), "");
  }
  // The last frame's wait passes before the menu comes back.
  EXPECT_EQ(run.Menu->Retrace, run.Start + 120);
  EXPECT_EQ(DescribeDifference(run.Menu->Pixels, ExpectedMenu()), "");
}

TEST(DemosReplay, EscAndBothQsStopAfterTheirFrameAndOtherKeysDoNot) {
  for (const StopCase& c : AnimationStopCases) {
    SCOPED_TRACE(c.Key);
    // The key comes at Start + 100 and is polled at 105; a later Esc at 200 is polled at 210.
    AnimationRun run = RunAnimation("", "@100 " + c.Key + " @100 Esc");
    ASSERT_NE(run.Menu, nullptr);
    EXPECT_EQ(run.Menu->Retrace, run.Start + (c.Stops ? 120 : 225));
    EXPECT_EQ(run.Frames.size(), c.Stops ? 8u : 15u);
    if (!run.Frames.empty()) {
      EXPECT_EQ(DescribeDifference(run.Frames.back()->Pixels, ExpectedAnimationFrame(1, c.Stops ? 0 : 1)), "");
    }
  }
}

TEST(DemosReplay, AKeyTypedWithEnterIsDiscardedAndDoesNotStopTheAnimation) {
  for (const std::string& ahead : AnimationKeysTypedWithEnter) {
    SCOPED_TRACE(ahead);
    AnimationRun run = RunAnimation("", "@0 " + ahead + " @100 Esc");
    ASSERT_NE(run.Menu, nullptr);
    EXPECT_EQ(run.Frames.size(), 8u);
    EXPECT_EQ(run.Menu->Retrace, run.Start + 120);
  }
}

TEST(DemosReplay, EveryVisitStartsWithTileOne) {
  ReplayRun run = RunToIdle("x 1 + + q 1");
  EXPECT_EQ(DescribeDifference(LastIdle(run).Pixels, ChoiceScreen({1})), "");
}

// ---- The walkaround ----

TEST(DemosReplay, WalkaroundViewFollowsTheArrowsAndStopsAtTheMapEdges) {
  for (const WalkCase& c : WalkaroundMoveCases) {
    SCOPED_TRACE(c.Keys);
    ReplayRun run = RunToIdle("x 2 " + c.Keys);
    const ReplayFrame& frame = LastIdle(run);
    EXPECT_EQ(DescribeDifference(frame.Pixels, ExpectedWalkaround(c.X, c.Y, 0)), "");
    // Screen cell (9, 6) shows the cell at the position: pixel (1, 0) of a tile is its number.
    EXPECT_EQ(PixelAt(frame, 145, 96), FixtureMapFormula(c.X, c.Y));
  }
}

TEST(DemosReplay, WalkaroundCyclesTheCharacterBothWays) {
  for (const CharacterCase& c : WalkaroundCharacterCases) {
    SCOPED_TRACE(c.Keys);
    ReplayRun run = RunToIdle("x 2 " + c.Keys);
    std::vector<const ReplayFrame*> idle = Triggered(run, "idle");
    ASSERT_EQ(idle.size(), 2 + c.Seen.size());
    for (size_t k = 0; k < c.Seen.size(); ++k)
      EXPECT_EQ(DescribeDifference(idle[2 + k]->Pixels, ExpectedWalkaround(84, 77, c.Seen[k])), "") << "key wait " << k;
  }
}

TEST(DemosReplay, WalkaroundIgnoresOtherKeys) {
  const std::vector<std::string>& ignored = WalkaroundIgnoredKeys;
  ReplayRun run = RunToIdle("x 2 Right" + Joined(ignored));
  std::vector<const ReplayFrame*> idle = Triggered(run, "idle");
  ASSERT_EQ(idle.size(), 4 + ignored.size());
  EXPECT_EQ(DescribeDifference(idle[3]->Pixels, ExpectedWalkaround(85, 77, 0)), "");
  for (size_t k = 4; k < idle.size(); ++k) {
    SCOPED_TRACE(ignored[k - 4]);
    EXPECT_EQ(idle[k]->Number, idle[k - 1]->Number + 1);
    EXPECT_EQ(idle[k]->Pixels, idle[3]->Pixels);
  }
}

TEST(DemosReplay, WalkaroundReentryResetsThePositionAndKeepsTheCharacter) {
  ReplayRun run = RunToIdle("x 2 Right Right Down + + Esc 2");
  std::vector<const ReplayFrame*> idle = Triggered(run, "idle");
  ASSERT_EQ(idle.size(), 10u);
  EXPECT_EQ(DescribeDifference(idle[7]->Pixels, ExpectedWalkaround(86, 78, 2)), "");
  EXPECT_EQ(DescribeDifference(idle[8]->Pixels, ExpectedMenu()), "");
  EXPECT_EQ(DescribeDifference(idle[9]->Pixels, ExpectedWalkaround(84, 77, 2)), "");
}

TEST(DemosReplay, MapNumbersNamingNoTileDrawNothing) {
  ReplayRun run = RunToIdle("x 2");
  const ReplayFrame& frame = LastIdle(run);
  for (const FixtureCell& cell : FixtureSpecialCells) {
    SCOPED_TRACE(cell.Value);
    int left = 16 * (cell.X - 84 + 9), top = 16 * (cell.Y - 77 + 6);
    int coloured = 0;
    for (int y = top; y < top + 16; ++y)
      for (int x = left; x < left + 16; ++x) coloured += PixelAt(frame, x, y) != 0;
    EXPECT_EQ(coloured, cell.Value == 178 ? 256 : 0);
  }
  FixtureOptions allOut;
  allOut.AllCellsOutOfRange = true;
  ReplayRun outside = RunToIdle("x 2 Right Up", OutOfRangeDir());
  EXPECT_EQ(DescribeDifference(LastIdle(outside).Pixels, ExpectedWalkaround(85, 76, 0, allOut)), "");
}

// ---- The exit screen ----

TEST(DemosReplay, ExitScreenShowsTheCreditsAndTheTriangleThenAnyKeyEnds) {
  for (const std::string key : {"x", "Up", "F12", "Esc"}) {
    SCOPED_TRACE(key);
    ReplayRun run = RunReplay(FixtureDataDir(), "x 3 " + key);
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    std::vector<const ReplayFrame*> idle = Triggered(run, "idle");
    ASSERT_EQ(idle.size(), 3u);
    const ReplayFrame& exit = *idle[2];
    EXPECT_EQ(DescribeDifference(exit.Pixels, ExpectedExitScreen()), "");
    for (int colour : {31, 12, 9, 13, 0})
      for (int component = 0; component < 3; ++component)
        EXPECT_EQ(SixBit(exit.Palette[3 * colour + component]), DefaultPalette[colour][component]);
    ASSERT_FALSE(run.Frames.empty());
    EXPECT_EQ(run.Frames.back().Trigger, "end");
    EXPECT_EQ(run.Frames.back().Number, exit.Number + 1);
    EXPECT_EQ(run.Frames.back().Pixels, exit.Pixels);
  }
}

TEST(DemosReplay, ExitScreenRowsCarryTheirColours) {
  ReplayRun run = RunToIdle("x 3");
  const ReplayFrame& exit = LastIdle(run);
  struct Row {
    int Y;
    uint8_t Colour;
  };
  for (const Row row : {Row{0, 31}, Row{24, 12}, Row{32, 9}, Row{40, 13}, Row{192, 31}}) {
    SCOPED_TRACE(row.Y);
    int lit = 0, other = 0;
    for (int y = row.Y; y < row.Y + 8; ++y)
      for (int x = 0; x < 320; ++x) {
        uint8_t pixel = PixelAt(exit, x, y);
        lit += pixel == row.Colour;
        other += pixel != 0 && pixel != row.Colour;
      }
    EXPECT_GT(lit, 100);
    EXPECT_EQ(other, 0);
  }
  // The triangle's colour-0 pixels leave the black behind them.
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_EQ(PixelAt(exit, x, 64 + y), FixtureTrianglePixel(x, y)) << x << ", " << y;
}

TEST(DemosReplay, MenuIsShownAfterTheTitle) {
  ReplayRun run = RunToIdle("x");
  std::vector<const ReplayFrame*> idle = Triggered(run, "idle");
  ASSERT_EQ(idle.size(), 2u);
  EXPECT_EQ(DescribeDifference(idle[1]->Pixels, ExpectedMenu()), "");
}

}  // namespace
