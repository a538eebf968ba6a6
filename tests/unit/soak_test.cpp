// Long and hostile runs of the whole program: a keyboard flood, a seeded random walk through
// every screen (checked frame by frame when short, for time and memory when long), the same
// walk over random data files, and control files of one endless field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "child_run.h"
#include "fixture_data.h"
#include "replay_harness.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  ASSERT_TRUE(out.good()) << path;
}

// A thousand keys typed at one moment: the BIOS ring keeps 15 and drops the rest. The menu takes
// the "2" typed with them; in the walkaround every key wait's first poll drops a waiting key and
// its next returns one, so the 14 arrows kept give 7 steps to the right.
TEST(Soak, AThousandKeysAtOnceKeepFifteenAndTheProgramGoesOn) {
  std::string script = "x 2";
  for (int k = 0; k < 1000; ++k) script += " @0 Right";
  script += " Esc 3 y";
  ReplayRun run = RunReplay(FixtureDataDir(), script);
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  std::vector<const ReplayFrame*> idle = IdleFrames(run);
  // The title, the menu, the walkaround after the flood, the menu again, the exit screen.
  ASSERT_EQ(idle.size(), 5u);
  EXPECT_EQ(DescribeDifference(idle[2]->Pixels, ExpectedWalkaround(84 + 7, 77, 0)), "");
  EXPECT_EQ(DescribeDifference(idle[3]->Pixels, ExpectedMenu()), "");
  ASSERT_FALSE(run.Frames.empty());
  EXPECT_EQ(run.Frames.back().Trigger, "end");
  EXPECT_EQ(DescribeDifference(run.Frames.back().Pixels, ExpectedExitScreen()), "");
}

// The animation polls once a frame without dropping keys, so there the ring's exact capacity
// shows: Enter and the keys typed with it fill the 15 places; the poll that starts the
// animation drops the first of them, and each frame takes one more. An Esc in the 15th place
// stops it after 13 frames; in the 16th place it was dropped, and only the q typed 3000
// retraces later stops it.
TEST(Soak, TheRingKeepsExactlyFifteenKeysTypedAtOnce) {
  for (int place : {15, 16}) {
    std::string script = "x 1 Enter";
    for (int k = 2; k <= 1000; ++k) script += k == place ? " @0 Esc" : " @0 a";
    script += " @3000 q";
    ReplayRun run = RunReplay(FixtureDataDir(), script);
    EXPECT_EQ(run.Status, 0) << run.Stderr;
    std::vector<const ReplayFrame*> idle = IdleFrames(run);
    // The title, the menu, the choice, the menu after the animation; then, when Esc stopped
    // it, the menu once more after the q it ignores.
    ASSERT_EQ(idle.size(), place == 15 ? 5u : 4u);
    const uint32_t enterAt = idle[2]->Retrace;
    EXPECT_EQ(DescribeDifference(idle[3]->Pixels, ExpectedMenu()), "");
    if (place == 15) {
      EXPECT_GE(idle[3]->Retrace, enterAt + 13 * 15);
      EXPECT_LE(idle[3]->Retrace, enterAt + 14 * 15);
    } else {
      EXPECT_GE(idle[3]->Retrace, enterAt + 3000);
    }
  }
}

// ---- The random walk ----

// What the screen shows at an idle point, as the walk's model of the program sees it.
struct Screen {
  enum Kind { Title, Menu, Choice, Walk, Exit } Shows;
  int X, Y, Character;     // the walkaround
  std::vector<int> Tiles;  // the choice's previews since the last one without holes, oldest first
};

struct RandomWalk {
  std::string Script;
  size_t Keys = 0;
  uint64_t Retraces = 101;  // the title's fade, then the animation's delays
  std::vector<Screen> IdleScreens;  // before each key typed at an idle point (when kept)
  int ChoiceVisits = 0, Animations = 0, WalkVisits = 0, MenuVisits = 0;
  int EdgeStops[4] = {0, 0, 0, 0};  // moves refused at the left, right, top and bottom edges
};

// After the walk's "y" a key far in the future: a program still running at that point waits
// for it and passes --max-retraces (status 3); one that ended at "y" never sees it.
const char TailKey[] = " @10000000 a";
const char MaxRetraces[] = "5000000";

// Builds a walk of about `keys` keys from the seed: menu choices, background choices with runs
// of "+"/"-" that wrap past both ends, animations stopped by timed keys (at least 16 retraces
// apart, so each is polled on its own), walkaround moves with runs long enough to reach every
// edge, character changes, keys each screen ignores, and Esc or "Q"/"q" back to the menu; "3" at
// the menu only at the end.
RandomWalk MakeWalk(unsigned seed, size_t keys, bool keepScreens) {
  std::mt19937 engine(seed);
  auto pick = [&](uint32_t n) { return int(engine() % n); };
  auto from = [&](std::initializer_list<const char*> keysToPick) {
    return std::string(keysToPick.begin()[pick(uint32_t(keysToPick.size()))]);
  };
  RandomWalk walk;
  Screen screen{Screen::Title, 0, 0, 0, {}};
  // Types `key` `times` times at idle points; apply changes the model after each.
  auto type = [&](const std::string& key, int times, auto apply) {
    walk.Script += " " + key + (times > 1 ? "*" + std::to_string(times) : "");
    for (int k = 0; k < times; ++k) {
      if (keepScreens) walk.IdleScreens.push_back(screen);
      apply();
      ++walk.Keys;
    }
  };
  auto timed = [&](const std::string& key) {
    int delay = 16 + pick(30);
    walk.Script += " @" + std::to_string(delay) + " " + key;
    walk.Retraces += uint64_t(delay);
    ++walk.Keys;
  };
  auto toMenu = [&] {
    screen.Shows = Screen::Menu;
    ++walk.MenuVisits;
  };
  auto nothing = [] {};
  type("x", 1, toMenu);

  while (walk.Keys < keys) {
    if (screen.Shows == Screen::Menu) {
      int r = pick(10);
      if (r < 4) {
        type("1", 1, [&] { screen = Screen{Screen::Choice, 0, 0, screen.Character, {1}}; });
        ++walk.ChoiceVisits;
      } else if (r < 8) {
        type("2", 1, [&] { screen = Screen{Screen::Walk, 84, 77, screen.Character, {}}; });
        ++walk.WalkVisits;
      } else {
        type(from({"a", "Z", "0", "9", "Space", "Enter", "Esc", "Tab", "Up", "F1", "F12", "Home", "Del"}), 1 + pick(3),
             nothing);
      }
    } else if (screen.Shows == Screen::Choice) {
      int r = pick(20);
      if (r < 12) {
        std::string key = from({"+", "=", "-", "_"});
        int step = key == "+" || key == "=" ? 1 : -1;
        type(key, pick(4) == 0 ? 1 + pick(200) : 1, [&] {
          int tile = (screen.Tiles.back() - 1 + step + 177) % 177 + 1;  // 1..177, wrapping
          if (!FixtureTileHasHoles(tile)) screen.Tiles.clear();
          screen.Tiles.push_back(tile);
        });
      } else if (r < 14) {
        type(from({"a", "Esc", "Up", "Left", "1", "2", "3", "Space", "F5", "Backspace"}), 1, nothing);
      } else if (r < 17) {
        type("Enter", 1, nothing);
        for (int k = pick(4); k > 0; --k) timed(from({"a", "Enter", "+", "-", "Up", "1", "3", "Space"}));
        timed(from({"Esc", "Q", "q"}));
        ++walk.Animations;
        toMenu();
      } else {
        type(from({"Q", "q"}), 1, toMenu);
      }
    } else {
      int r = pick(20);
      if (r < 12) {
        static const char* const arrows[4] = {"Left", "Right", "Up", "Down"};
        int direction = pick(4);
        int run = pick(3) == 0 ? 1 + pick(250) : 1 + pick(5);
        type(arrows[direction], run, [&] {
          // The view stays inside the map: X 9..246, Y 6..251.
          int dx = direction == 0 ? -1 : direction == 1 ? 1 : 0, dy = direction == 2 ? -1 : direction == 3 ? 1 : 0;
          int x = screen.X + dx, y = screen.Y + dy;
          if (x < 9 || x > 246 || y < 6 || y > 251) {
            ++walk.EdgeStops[direction];
          } else {
            screen.X = x;
            screen.Y = y;
          }
        });
      } else if (r < 15) {
        std::string key = from({"+", "=", "-", "_"});
        int step = key == "+" || key == "=" ? 1 : 3;
        type(key, 1 + pick(3), [&] { screen.Character = (screen.Character + step) % 4; });
      } else if (r < 17) {
        type(from({"a", "Enter", "1", "3", "Home", "PgDn", "F1", "Space", "Q"}), 1, nothing);
      } else {
        type("Esc", 1, toMenu);
      }
    }
  }
  if (screen.Shows == Screen::Walk) type("Esc", 1, toMenu);
  if (screen.Shows == Screen::Choice) type("q", 1, toMenu);
  type("3", 1, [&] { screen.Shows = Screen::Exit; });
  type("y", 1, nothing);
  walk.Script += TailKey;
  return walk;
}

ExpectedPicture Expected(const Screen& screen) {
  switch (screen.Shows) {
    case Screen::Menu:
      return ExpectedMenu();
    case Screen::Walk:
      return ExpectedWalkaround(screen.X, screen.Y, screen.Character);
    case Screen::Exit:
      return ExpectedExitScreen();
    case Screen::Choice: {
      ExpectedPicture picture;
      ExpectChoiceTexts(picture);
      for (int tile : screen.Tiles) ExpectTile(picture, tile, 128, 48);
      return picture;
    }
    default:
      return ExpectedPicture();
  }
}

// The model the long walks rely on, checked against every idle frame of a short walk.
TEST(Soak, AShortRandomWalkShowsWhatItsModelExpectsAtEveryKeyWait) {
  RandomWalk walk = MakeWalk(7, 1500, true);
  ASSERT_GT(walk.Animations, 0);
  ReplayRun run = RunReplay(FixtureDataDir(), walk.Script, {"--max-retraces", MaxRetraces});
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  std::vector<const ReplayFrame*> idle = IdleFrames(run);
  ASSERT_EQ(idle.size(), walk.IdleScreens.size());
  int wrong = 0;
  for (size_t k = 1; k < idle.size() && wrong < 5; ++k) {
    std::string difference = DescribeDifference(idle[k]->Pixels, Expected(walk.IdleScreens[k]));
    if (!difference.empty()) ++wrong;
    EXPECT_EQ(difference, "") << "idle frame " << idle[k]->Number << ", before key " << k + 1;
  }
  ASSERT_FALSE(run.Frames.empty());
  EXPECT_EQ(run.Frames.back().Trigger, "end");
}

// The peak is read under ptrace, which LeakSanitizer does not run under: not in sanitized builds.
ChildOptions PeakOptions() {
  ChildOptions options;
  options.MeasurePeak = !Sanitized;
  return options;
}

ChildRun RunWalk(const std::string& dir, const RandomWalk& walk, const std::string& name,
                 const ChildOptions& options = {}) {
  const std::string keysFile = dir + "/" + name;
  WriteText(keysFile, walk.Script);
  return RunChild(dir, {ReplayBinary(), "--keys-file", keysFile, "--max-retraces", MaxRetraces}, options);
}

// 100,000 keys through every screen, without frames: the program ends at the exit screen's
// key, and its peak memory is no larger than after 10,000 keys (beyond the script it holds).
TEST(Soak, AHundredThousandKeysEndCleanlyWithoutGrowingMemory) {
  const std::string dir = MakeTempDir("soak-walk");
  WriteFixtureData(dir);
  RandomWalk shortWalk = MakeWalk(2024, 10000, false);
  RandomWalk longWalk = MakeWalk(2024, 100000, false);
  // The long walk visits every screen many times and is stopped at every edge of the map.
  EXPECT_GT(longWalk.ChoiceVisits, 100);
  EXPECT_GT(longWalk.Animations, 50);
  EXPECT_GT(longWalk.WalkVisits, 100);
  for (int edge = 0; edge < 4; ++edge) EXPECT_GT(longWalk.EdgeStops[edge], 10) << "edge " << edge;
  ASSERT_LT(longWalk.Retraces, 4000000u);

  ChildRun shortRun = RunWalk(dir, shortWalk, "short.keys", PeakOptions());
  ChildRun longRun = RunWalk(dir, longWalk, "long.keys", PeakOptions());
  EXPECT_EQ(shortRun.Status, 0) << shortRun.Stderr;
  EXPECT_EQ(longRun.Status, 0) << longRun.Stderr;
  EXPECT_EQ(longRun.Stderr, "");
  std::printf("[ soak ] %zu keys: %.3f s, peak RSS %ld KB; %zu keys: %.3f s, peak RSS %ld KB (%d menu visits, %d "
              "choices, %d animations, %d walkarounds, %llu retraces)\n",
              shortWalk.Keys, shortRun.Seconds, shortRun.PeakRssKb, longWalk.Keys, longRun.Seconds, longRun.PeakRssKb,
              longWalk.MenuVisits, longWalk.ChoiceVisits, longWalk.Animations, longWalk.WalkVisits,
              static_cast<unsigned long long>(longWalk.Retraces));
  // AddressSanitizer's own bookkeeping grows with every allocation: its figures say nothing.
  if (Sanitized) {
    std::printf("[ note ] sanitized build: the peaks are not measured\n");
  } else if (shortRun.PeakRssKb < 0 || longRun.PeakRssKb < 0) {
    std::printf("[ note ] the peaks could not be read (no ptrace here): not compared\n");
  } else {
    EXPECT_LE(longRun.PeakRssKb, shortRun.PeakRssKb + 2048);
  }
}

// ---- Random data files ----

// Every memory-image file with a random payload under a header whose length fits its store
// (random record headers, map cells naming no tile), and a control file of full lists with
// random strings: the program loads them and every screen draws them without reading or
// writing outside a store.
void WriteRandomData(const std::string& dir, unsigned seed) {
  std::mt19937 engine(seed);
  struct File {
    const char* Name;
    uint32_t Room;
  };
  const File files[] = {{"mfig01.mpx", 2580},  {"mfig02.mpx", 2580}, {"mfig03.mpx", 2580}, {"mfig04.mpx", 2580},
                        {"1.agm", 65535},      {"1a.agm", 65535},    {"1b.agm", 1026},     {"mtil01.mpx", 46540},
                        {"triangle.mpx", 260}};
  for (const File& file : files) {
    // Mostly the whole store, sometimes less.
    uint32_t length = engine() % 4 == 0 ? engine() % (file.Room + 1) : file.Room;
    std::string bytes = {char(0xFD), 0, 0, 0, 0, char(length & 0xFF), char(length >> 8)};
    for (uint32_t k = 0; k < length; ++k) bytes += char(engine() >> 24);
    WriteText(dir + "/" + file.Name, bytes);
  }
  std::string control = "101\r\n";
  auto number = [&] { return std::to_string(int(engine() % 65536) - 32768); };
  for (int k = 0; k < 101; ++k)
    for (int field = 0; field < 6; ++field) control += number() + (field < 5 ? "," : "\r\n");
  control += "1000\r\n";
  for (int k = 0; k < 1000; ++k) {
    for (int field = 0; field < 5; ++field) control += number() + ",";
    std::string text;
    for (uint32_t n = engine() % 40; n > 0; --n) {
      char c = char(engine() >> 24);
      if (c != '"' && c != 0x1A) text += c;
    }
    control += "\"" + text + "\"\r\n";
  }
  WriteText(dir + "/1.mcf", control);
}

TEST(Soak, RandomDataFilesLoadAndEveryScreenDrawsThem) {
  for (unsigned seed : {11u, 12u, 13u}) {
    const std::string dir = MakeTempDir("soak-random-data");
    WriteRandomData(dir, seed);
    RandomWalk walk = MakeWalk(seed, 1500, false);
    ChildRun run = RunWalk(dir, walk, "walk.keys");
    EXPECT_EQ(run.Status, 0) << "seed " << seed << "\n" << run.Stderr;
    EXPECT_EQ(run.Stderr, "") << "seed " << seed;
  }
}

// ---- One endless field ----

// A control file that is one field of 32 MB: the reader passes over what it does not keep, so
// the program's memory stays far below the file's size.
TEST(Soak, AnEndlessFieldDoesNotTakeMemoryWithoutEnd) {
  struct Case {
    const char* Name;
    std::string Text;
    int Status;
    const char* Message;
  };
  const size_t size = 32u << 20;
  const Case cases[] = {
      {"one integer", std::string(size, '7'), 1, "Overflow"},
      {"leading zeros", std::string(size, '0') + "5\r\n" + std::string(5, '1') + "\r\n", 1, "Input past end of file"},
      {"one string", "0\r\n1\r\n1,2,3,4,5," + std::string(size, 's') + "\r\n", 0, ""},
      {"one quoted string", "0\r\n1\r\n1,2,3,4,5,\"" + std::string(size, ',') + "\"\r\n", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string dir = MakeTempDir("soak-endless");
    WriteFixtureData(dir);
    WriteText(dir + "/1.mcf", c.Text);
    ChildRun run = RunChild(dir, {ReplayBinary(), "--keys", "x"}, PeakOptions());
    EXPECT_EQ(run.Status, c.Status) << c.Name << "\n" << run.Stderr;
    EXPECT_NE(run.Stderr.find(c.Message), std::string::npos) << c.Name << "\n" << run.Stderr;
    std::printf("[ soak ] 1.mcf of %s, %zu bytes: %.3f s, peak RSS %ld KB\n", c.Name, c.Text.size(), run.Seconds,
                run.PeakRssKb);
    if (!Sanitized && run.PeakRssKb >= 0) {
      EXPECT_LT(run.PeakRssKb, long(size / 1024 / 2)) << c.Name;
    }
    std::remove((dir + "/1.mcf").c_str());
  }
}

// What the reader keeps of an overlong field, seen through the content tool's printout of the
// same reader's lists: a string's first 32767 characters; an integer's first 4096 characters
// after its leading zeros, so a long run of zeros still reads as the number behind it.
TEST(Soak, AnOverlongFieldKeepsItsFirstCharacters) {
  const std::string dir = MakeTempDir("soak-overlong");
  const std::string text = "1\r\n" + std::string(100000, '0') + "12," + std::string(5000, '0') + "-3,4,5,6," +
                           "1." + std::string(5000, '0') + "9\r\n1\r\n1,2,3,4,5," + std::string(40000, 'x') +
                           "yz\r\n";
  WriteText(dir + "/long.mcf", text);
  std::string out, err;
  ASSERT_EQ(RunProgram(dir, {AssetBinary(), "mcf", "long.mcf"}, &out, &err), 0) << err;
  EXPECT_NE(out.find("list1\t0\t12\t0\t4\t5\t6\t1\n"), std::string::npos) << out.substr(0, 200);
  EXPECT_NE(out.find("list2\t0\t1\t2\t3\t4\t5\t\"" + std::string(32767, 'x') + "\"\n"), std::string::npos);
}

}  // namespace
