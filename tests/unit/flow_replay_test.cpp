// The title and the main menu as a player sees them: keys typed ahead, ignored keys, redraws.
#include <gtest/gtest.h>

#include "fixture_data.h"
#include "replay_harness.h"

namespace {

TEST(FlowReplay, TitleKeysTypedAhead) {
  // One key typed before the title's wait is dropped: the title waits (an idle frame at 0).
  ReplayRun one = RunReplay(FixtureDataDir(), "@0 a");
  EXPECT_EQ(one.Status, 0) << one.Stderr;
  ASSERT_EQ(IdleFrames(one).size(), 1u);
  EXPECT_EQ(IdleFrames(one)[0]->Retrace, 0u);
  // Two keys typed ahead: the title passes at once and still fades for its full 101 passes.
  ReplayRun two = RunReplay(FixtureDataDir(), "@0 a @0 b");
  EXPECT_EQ(two.Status, 0) << two.Stderr;
  std::vector<const ReplayFrame*> idle = IdleFrames(two);
  ASSERT_EQ(idle.size(), 1u);
  EXPECT_EQ(idle[0]->Retrace, 101u);
  EXPECT_EQ(DescribeDifference(idle[0]->Pixels, ExpectedMenu()), "");
}

TEST(FlowReplay, AnyKeyEndsTheTitle) {
  for (const char* key : {"Up", "F12", "Esc", "Space", "Enter", "Del"}) {
    ReplayRun run = RunReplay(FixtureDataDir(), key);
    EXPECT_EQ(run.Status, 0) << key << run.Stderr;
    std::vector<const ReplayFrame*> idle = IdleFrames(run);
    ASSERT_EQ(idle.size(), 2u) << key;
    EXPECT_EQ(idle[1]->Retrace, 101u) << key;
  }
}

TEST(FlowReplay, MenuIgnoresOtherKeysWithoutRedrawing) {
  ReplayRun run = RunReplay(FixtureDataDir(), "x 4 Up Esc q Enter F1 0 Space");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  std::vector<const ReplayFrame*> idle = IdleFrames(run);
  ASSERT_EQ(idle.size(), 10u);
  for (size_t k = 1; k < idle.size(); ++k) {
    EXPECT_EQ(DescribeDifference(idle[k]->Pixels, ExpectedMenu()), "") << k;
    EXPECT_EQ(idle[k]->Retrace, 101u) << k;
  }
  // Nothing changed on screen between the menu's key waits: no retrace frame after the first.
  EXPECT_EQ(run.Frames.back().Number, idle.back()->Number);
  EXPECT_EQ(int(run.Frames.size()), idle[1]->Number + 8);
}

TEST(FlowReplay, MenuIsDrawnAgainAfterEachDemonstration) {
  ReplayRun run = RunReplay(FixtureDataDir(), "x 1 q 2 Esc 1 Enter @30 Esc");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  std::vector<const ReplayFrame*> idle = IdleFrames(run);
  ASSERT_GE(idle.size(), 4u);
  // The menu's idle frames after the animation test, the walkaround and the animation.
  int menus = 0;
  for (const ReplayFrame* frame : idle) menus += DescribeDifference(frame->Pixels, ExpectedMenu()).empty();
  EXPECT_EQ(menus, 4);
  EXPECT_EQ(DescribeDifference(run.Frames.back().Pixels, ExpectedMenu()), "");
}

}  // namespace
