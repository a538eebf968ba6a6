// Whole-program replays through vestrel-replay: idle points, virtual time, typed keys, frames,
// frames.tsv, the GIF and the exit statuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "fixture_data.h"
#include "machine/machine.h"
#include "replay_harness.h"

namespace {

std::string ReadWholeFile(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

uint8_t Expand(uint8_t v) { return uint8_t((v << 2) | (v >> 4)); }

bool HasDefaultPalette(const ReplayFrame& frame) {
  for (int k = 0; k < 256; ++k)
    for (int c = 0; c < 3; ++c)
      if (frame.Palette[3 * k + c] != Expand(DefaultPalette[k][c])) return false;
  return true;
}

// The colours found in rows y0..y1.
std::set<int> ColoursInRows(const ReplayFrame& frame, int y0, int y1) {
  std::set<int> colours;
  for (int y = y0; y <= y1; ++y)
    for (int x = 0; x < 320; ++x) colours.insert(PixelAt(frame, x, y));
  return colours;
}

void ExpectTitle(const ReplayFrame& frame) {
  EXPECT_EQ(ColoursInRows(frame, 0, 7), (std::set<int>{0, 2}));
  EXPECT_EQ(ColoursInRows(frame, 8, 199), (std::set<int>{0, 31}));
}

TEST(ReplayHost, TitleIsTheFirstIdleFrameAndAnEmptyScriptEndsThere) {
  ReplayRun run = RunReplay(MakeTempDir("empty"), "");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  EXPECT_EQ(run.Stderr, "");
  ASSERT_EQ(run.Frames.size(), 1u);
  EXPECT_EQ(run.Frames[0].Number, 1);
  EXPECT_EQ(run.Frames[0].Retrace, 0u);
  EXPECT_EQ(run.Frames[0].Trigger, "idle");
  ExpectTitle(run.Frames[0]);
  EXPECT_TRUE(HasDefaultPalette(run.Frames[0]));
  EXPECT_EQ(ReadWholeFile(run.OutDir + "/frames.tsv"), "frame\tretrace\ttrigger\tfile\n1\t0\tidle\t00001.png\n");
  EXPECT_FALSE(std::filesystem::exists(run.OutDir + "/00002.png"));
}

// Runs in an empty directory: the fade comes before the menu loads anything.
TEST(ReplayHost, FadeWritesOneRetraceFramePerStepThenWaitsUnseen) {
  ReplayRun run = RunReplay(MakeTempDir("empty"), "x");
  ASSERT_GE(run.Frames.size(), 65u) << run.Stderr;
  ExpectTitle(run.Frames[0]);
  for (uint32_t step = 1; step <= 63; ++step) {
    const ReplayFrame& frame = run.Frames[step];
    ASSERT_EQ(frame.Trigger, "retrace") << step;
    ASSERT_EQ(frame.Retrace, step);
    ASSERT_EQ(frame.Pixels, run.Frames[0].Pixels) << step;
    // The title's white (entry 15, 63 at the start) one 6-bit step darker each retrace.
    EXPECT_EQ(SixBit(frame.Palette[3 * 15]), int(63 - step));
    EXPECT_EQ(frame.Palette[3 * 15], Expand(uint8_t(63 - step)));
  }
  for (int c = 0; c < 768; ++c) ASSERT_EQ(run.Frames[63].Palette[c], 0) << c;
  // The fade's last 38 passes only wait: nothing is written until the menu, 101 retraces in.
  EXPECT_GE(run.Frames[64].Retrace, 101u);
  for (size_t k = 0; k < run.Frames.size(); ++k) EXPECT_EQ(run.Frames[k].Number, int(k + 1));
}

TEST(ReplayHost, MenuFollowsTheFadeAndTheScriptEndsAtItsIdlePoint) {
  const std::string& dir = FixtureDataDir();
  ReplayRun run = RunReplay(dir, "x");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  ASSERT_EQ(run.Frames.size(), 65u);
  const ReplayFrame& menu = run.Frames[64];
  EXPECT_EQ(menu.Trigger, "idle");
  EXPECT_EQ(menu.Retrace, 101u);
  EXPECT_TRUE(HasDefaultPalette(menu));
  EXPECT_EQ(DescribeDifference(menu.Pixels, ExpectedMenu()), "");
}

TEST(ReplayHost, IdleProgramJumpsToADelayedKey) {
  ReplayRun run = RunReplay(MakeTempDir("empty"), "@70 x");
  ASSERT_GE(run.Frames.size(), 2u) << run.Stderr;
  EXPECT_EQ(run.Frames[0].Retrace, 0u);
  EXPECT_EQ(run.Frames[0].Trigger, "idle");
  // x typed at retrace 70; the first fade step shows at the next retrace.
  EXPECT_EQ(run.Frames[1].Retrace, 71u);
  EXPECT_EQ(run.Frames[1].Trigger, "retrace");
}

TEST(ReplayHost, DelayedKeysArriveDuringRetraceWaits) {
  const std::string& dir = FixtureDataDir();
  // The animation polls on its own and never idles: only a delayed key can stop it.
  ReplayRun stopped = RunReplay(dir, "x 1 Enter @100 Esc");
  EXPECT_EQ(stopped.Status, 0) << stopped.Stderr;
  ASSERT_FALSE(stopped.Frames.empty());
  EXPECT_EQ(stopped.Frames.back().Trigger, "idle");
  EXPECT_EQ(DescribeDifference(stopped.Frames.back().Pixels, ExpectedMenu()), "");
  ReplayRun unstopped = RunReplay(dir, "x 1 Enter Esc", {"--max-retraces", "1000"});
  EXPECT_EQ(unstopped.Status, 3) << unstopped.Stderr;

  // Keys typed ahead during the fade: the menu's first poll drops the "1", the "3" is taken.
  ReplayRun ahead = RunReplay(dir, "x @50 1 @0 3 x");
  EXPECT_EQ(ahead.Status, 0) << ahead.Stderr;
  ASSERT_FALSE(ahead.Frames.empty());
  EXPECT_EQ(ahead.Frames.back().Trigger, "end");
  EXPECT_EQ(DescribeDifference(ahead.Frames.back().Pixels, ExpectedExitScreen()), "");
  int idleFrames = 0;
  for (const ReplayFrame& frame : ahead.Frames) idleFrames += frame.Trigger == "idle";
  EXPECT_EQ(idleFrames, 2);  // the title and the exit screen: the menu never waited
}

TEST(ReplayHost, ExitScreenEndsTheProgramWithAnEndFrame) {
  const std::string& dir = FixtureDataDir();
  ReplayRun run = RunReplay(dir, "x 3 x y");
  EXPECT_EQ(run.Status, 0) << run.Stderr;
  ASSERT_GE(run.Frames.size(), 3u);
  const ReplayFrame& last = run.Frames.back();
  EXPECT_EQ(last.Trigger, "end");
  EXPECT_EQ(run.Frames[run.Frames.size() - 2].Trigger, "idle");
  EXPECT_EQ(last.Retrace, run.Frames[run.Frames.size() - 2].Retrace);
  EXPECT_EQ(DescribeDifference(last.Pixels, ExpectedExitScreen()), "");
}

// Without data files the menu's loading fails: the report, status 1, no key wait, an end frame.
TEST(ReplayHost, FatalErrorEndsWithStatusOneAndAnEndFrame) {
  ReplayRun run = RunReplay(MakeTempDir("empty"), "x y z");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Stderr.find("File not found"), std::string::npos) << run.Stderr;
  ASSERT_FALSE(run.Frames.empty());
  const ReplayFrame& last = run.Frames.back();
  EXPECT_EQ(last.Trigger, "end");
  EXPECT_EQ(last.Retrace, 101u);
  EXPECT_TRUE(HasDefaultPalette(last));
  EXPECT_EQ(ColoursInRows(last, 8, 15).count(15), 1u);  // the report, in white over the title
  int idleFrames = 0;
  for (const ReplayFrame& frame : run.Frames) idleFrames += frame.Trigger == "idle";
  EXPECT_EQ(idleFrames, 1);  // the title only
}

TEST(ReplayHost, MaxRetracesStopsTheFadeWithStatusThree) {
  ReplayRun run = RunReplay(MakeTempDir("empty"), "x", {"--max-retraces", "10"});
  EXPECT_EQ(run.Status, 3);
  EXPECT_NE(run.Stderr.find("--max-retraces 10"), std::string::npos) << run.Stderr;
  ASSERT_EQ(run.Frames.size(), 11u);
  EXPECT_EQ(run.Frames.back().Retrace, 10u);
  EXPECT_EQ(run.Frames.back().Trigger, "retrace");
  // A jump while idle past the limit stops too, before the key is typed: the menu (idle at
  // retrace 101) ignores Space and would wait on without a retrace wait of its own.
  ReplayRun jump = RunReplay(FixtureDataDir(), "x @1000 Space", {"--max-retraces", "500"});
  EXPECT_EQ(jump.Status, 3);
  EXPECT_NE(jump.Stderr.find("--max-retraces 500"), std::string::npos) << jump.Stderr;
  ASSERT_FALSE(jump.Frames.empty());
  EXPECT_EQ(jump.Frames.back().Trigger, "idle");
  EXPECT_EQ(jump.Frames.back().Retrace, 101u);
}

struct CommandLineCase {
  std::vector<std::string> Args;
  int Status;
  const char* Message;  // found in stderr (or stdout for --help)
};

TEST(ReplayHost, BadCommandLinesAndScriptsEndWithStatusTwo) {
  std::string dir = MakeTempDir("command line");
  {
    std::ofstream keys(dir + "/bad keys.txt");
    keys << "x\n  Enter Foo\n";
  }
  std::ofstream(dir + "/plain") << "a file, no folder\n";
  const CommandLineCase cases[] = {
      {{"--keys", "x Foo"}, 2, "token 2 \"Foo\": unknown key"},
      {{"--keys", "x @5"}, 2, "token 2 \"@5\""},
      {{"--keys-file", "bad keys.txt"}, 2, "bad keys.txt:2:9: token 3 \"Foo\""},
      {{"--keys-file", "missing.txt"}, 2, "missing.txt"},
      {{}, 2, "usage:"},
      {{"--out", "o"}, 2, "usage:"},
      {{"--keys"}, 2, "--keys needs a value"},
      {{"--keys", "x", "--frobnicate"}, 2, "unknown option --frobnicate"},
      {{"--keys", "x", "--max-retraces", "ten"}, 2, "--max-retraces"},
      {{"--keys", "x", "--max-retraces", "-1"}, 2, "--max-retraces"},
      {{"--keys", "x", "--keys-file", "bad keys.txt"}, 2, "not both"},
      {{"--keys", "x", "stray"}, 2, "stray"},
      {{"--keys", "x", "--digests"}, 2, "--digests needs a value"},
      // An output that cannot be written is a file's failure, not the command line's.
      {{"--keys", "x", "--digests", "no such dir/d.tsv"}, 1, "no such dir/d.tsv: its directory does not exist"},
      {{"--keys", "x", "--out", "plain/frames"}, 1, "cannot create the directory"},
      {{"--keys", "x", "--out", "/proc/vestrel-replay-out"}, 1, "cannot create the directory"},
      {{"--help"}, 0, "--keys-file FILE"},
      // What a frame's retrace counts, as a host measures it or not.
      {{"--help"}, 0, "the retrace at whose start its picture first"},
      {{"--help"}, 0, "the window and the page take a key at the start"},
  };
  for (const CommandLineCase& c : cases) {
    std::vector<std::string> argv = {ReplayBinary()};
    argv.insert(argv.end(), c.Args.begin(), c.Args.end());
    std::string out, err;
    int status = RunProgram(dir, argv, &out, &err);
#ifdef _WIN32
    std::replace(err.begin(), err.end(), '\\', '/');  // Windows names the files with its own separator
#endif
    std::string shown = c.Args.empty() ? "(none)" : c.Args[0] + (c.Args.size() > 1 ? " " + c.Args[1] : "");
    EXPECT_EQ(status, c.Status) << shown << "\n" << err;
    EXPECT_NE((c.Status == 0 ? out : err).find(c.Message), std::string::npos) << shown << "\n" << err << out;
  }
  // A bad script writes no frames at all.
  ReplayRun run = RunReplay(dir, "x Foo");
  EXPECT_EQ(run.Status, 2);
  EXPECT_TRUE(run.Frames.empty());
  EXPECT_FALSE(std::filesystem::exists(run.OutDir + "/00001.png"));
}

TEST(ReplayHost, KeysFileAndOutDirWithParents) {
  std::string dir = MakeTempDir("keys file");
  {
    std::ofstream keys(dir + "/tour keys.txt");
    keys << "@70\nx\n";
  }
  std::string out, err;
  int status = RunProgram(dir, {ReplayBinary(), "--keys-file", "tour keys.txt", "--out", "a/b c/frames", "--max-retraces", "72"},
                          &out, &err);
  EXPECT_EQ(status, 3) << err;
  EXPECT_EQ(ReadWholeFile(dir + "/a/b c/frames/frames.tsv"),
            "frame\tretrace\ttrigger\tfile\n1\t0\tidle\t00001.png\n2\t71\tretrace\t00002.png\n"
            "3\t72\tretrace\t00003.png\n");
}

// The digest as the documentation gives it, from the frame's PNG: the pixels, then the 6-bit
// register values behind the written palette, as little-endian 64-bit words, word i into lane
// i % 4 of FNV-1a (each step folded), then the four lanes hashed in order.
std::string DigestOf(const ReplayFrame& frame) {
  std::vector<uint8_t> bytes = frame.Pixels;
  for (uint8_t byte : frame.Palette) bytes.push_back(uint8_t(SixBit(byte)));
  EXPECT_EQ(bytes.size(), 64768u);
  auto step = [](uint64_t hash, uint64_t word) {
    hash = (hash ^ word) * 0x100000001b3u;
    return hash ^ (hash >> 32);
  };
  uint64_t lanes[4] = {0xcbf29ce484222325u, 0xcbf29ce484222325u, 0xcbf29ce484222325u, 0xcbf29ce484222325u};
  for (size_t word = 0; word * 8 < bytes.size(); ++word) {
    uint64_t value = 0;
    for (int b = 7; b >= 0; --b) value = value << 8 | bytes[word * 8 + size_t(b)];
    lanes[word % 4] = step(lanes[word % 4], value);
  }
  uint64_t hash = 0xcbf29ce484222325u;
  for (uint64_t lane : lanes) hash = step(hash, lane);
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

TEST(ReplayHost, DigestsListTheFramesOfOutAloneOrBesideIt) {
  std::string dir = MakeTempDir("digests");
  // Through a fade, a tile change, the exit screen's end: idle, retrace and end frames.
  const std::string script = "x 1 + Q 3 y";
  ReplayRun run = RunReplay(PackDir(), script, {"--digests", dir + "/beside.tsv"});
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  ASSERT_GT(run.Frames.size(), 60u);
  std::string expected = "frame\tretrace\ttrigger\tdigest\n";
  for (const ReplayFrame& frame : run.Frames) {
    expected += std::to_string(frame.Number) + "\t" + std::to_string(frame.Retrace) + "\t" + frame.Trigger + "\t" +
                DigestOf(frame) + "\n";
  }
  EXPECT_EQ(ReadWholeFile(dir + "/beside.tsv"), expected);

  std::string out, err;
  EXPECT_EQ(RunProgram(PackDir(), {ReplayBinary(), "--keys", script, "--digests", dir + "/alone.tsv"}, &out, &err), 0)
      << err;
  EXPECT_EQ(ReadWholeFile(dir + "/alone.tsv"), expected);
  EXPECT_FALSE(std::filesystem::exists(PackDir() + "/frames.tsv"));
  // "-" is standard output, the same lines.
  EXPECT_EQ(RunProgram(PackDir(), {ReplayBinary(), "--keys", script, "--digests", "-"}, &out, &err), 0) << err;
  EXPECT_EQ(out, expected);
  EXPECT_FALSE(std::filesystem::exists(PackDir() + "/-"));
}

// A small GIF reader: the blocks, and each frame decoded onto an RGB canvas.
struct GifFrameSeen {
  int DelayCs;
  std::vector<uint8_t> Canvas;  // 320 x height x RGB after the frame
};

bool DecodeLzw(const uint8_t* data, size_t size, int minCodeSize, std::vector<uint8_t>* out) {
  int clear = 1 << minCodeSize, end = clear + 1;
  std::vector<std::vector<uint8_t>> table;
  auto reset = [&] {
    table.assign(size_t(end) + 1, {});
    for (int k = 0; k < clear; ++k) table[size_t(k)] = {uint8_t(k)};
  };
  reset();
  int codeSize = minCodeSize + 1;
  int previous = -1;
  uint32_t bits = 0;
  int bitCount = 0;
  size_t at = 0;
  for (;;) {
    while (bitCount < codeSize) {
      if (at == size) return false;
      bits |= uint32_t(data[at++]) << bitCount;
      bitCount += 8;
    }
    int code = int(bits & ((1u << codeSize) - 1));
    bits >>= codeSize;
    bitCount -= codeSize;
    if (code == clear) {
      reset();
      codeSize = minCodeSize + 1;
      previous = -1;
      continue;
    }
    if (code == end) return true;
    std::vector<uint8_t> entry;
    if (code < int(table.size())) {
      entry = table[size_t(code)];
    } else if (code == int(table.size()) && previous >= 0) {
      entry = table[size_t(previous)];
      entry.push_back(entry[0]);
    } else {
      return false;
    }
    out->insert(out->end(), entry.begin(), entry.end());
    if (previous >= 0 && table.size() < 4096) {
      std::vector<uint8_t> added = table[size_t(previous)];
      added.push_back(entry[0]);
      table.push_back(added);
      if (table.size() == (1u << codeSize) && codeSize < 12) ++codeSize;
    }
    previous = code;
  }
}

std::vector<GifFrameSeen> ReadGif(const std::string& bytes, int height = 200) {
  std::vector<GifFrameSeen> frames;
  const uint8_t* g = reinterpret_cast<const uint8_t*>(bytes.data());
  size_t size = bytes.size();
  auto word = [&](size_t at) { return int(g[at] | (g[at + 1] << 8)); };
  if (size < 13 + 768 || bytes.compare(0, 6, "GIF89a") != 0 || word(6) != 320 || word(8) != height || !(g[10] & 0x80)) {
    ADD_FAILURE() << "not a 320 x " << height << " GIF89a with a global colour table";
    return frames;
  }
  std::vector<uint8_t> global(g + 13, g + 13 + 768);
  std::vector<uint8_t> canvas(size_t(320 * height * 3), 0);
  size_t at = 13 + 768;
  int delay = -1;
  while (at < size) {
    uint8_t kind = g[at++];
    if (kind == 0x3B) return frames;
    if (kind == 0x21 && at + 1 < size) {
      uint8_t label = g[at++];
      if (label == 0xF9 && at + 5 < size) delay = word(at + 2);
      while (at < size && g[at] != 0) at += size_t(g[at]) + 1;
      ++at;
      continue;
    }
    if (kind != 0x2C || at + 9 > size) break;
    int left = word(at), top = word(at + 2), width = word(at + 4), rows = word(at + 6);
    uint8_t flags = g[at + 8];
    at += 9;
    std::vector<uint8_t> palette = global;
    if (flags & 0x80) {
      palette.assign(g + at, g + at + 768);
      at += 768;
    }
    int minCodeSize = g[at++];
    std::vector<uint8_t> data;
    while (at < size && g[at] != 0) {
      data.insert(data.end(), g + at + 1, g + at + 1 + g[at]);
      at += size_t(g[at]) + 1;
    }
    ++at;
    std::vector<uint8_t> indices;
    if (!DecodeLzw(data.data(), data.size(), minCodeSize, &indices) || indices.size() != size_t(width) * size_t(rows) ||
        left + width > 320 || top + rows > height) {
      ADD_FAILURE() << "GIF frame " << frames.size() + 1 << " does not decode to its rectangle";
      return frames;
    }
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < width; ++x)
        for (int c = 0; c < 3; ++c)
          canvas[(size_t(top + y) * 320 + size_t(left + x)) * 3 + size_t(c)] =
              palette[size_t(indices[size_t(y) * size_t(width) + size_t(x)]) * 3 + size_t(c)];
    frames.push_back(GifFrameSeen{delay, canvas});
    delay = -1;
  }
  ADD_FAILURE() << "the GIF has no trailer";
  return frames;
}

// Whether a GIF canvas (320 x height) shows the frame: row y the frame's row y * 200 / height.
bool ShowsFrame(const std::vector<uint8_t>& canvas, const ReplayFrame& frame, int height) {
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < 320; ++x)
      for (int c = 0; c < 3; ++c)
        if (canvas[(size_t(y) * 320 + size_t(x)) * 3 + size_t(c)] !=
            frame.Palette[size_t(frame.Pixels[size_t(y * 200 / height) * 320 + size_t(x)]) * 3 + size_t(c)])
          return false;
  return true;
}

// Each GIF frame shows one of the replay's frames, in order, the last one last; none lasts
// under 2 centiseconds (browsers show such a frame for 10), a frame that came sooner having
// taken the place of the one before, so each starts when the replay's frame it shows came, or
// at most a centisecond before; the whole lasts the program's time (idle frames and the last a
// second, the rest 70 retraces a second). At 4:3 the same, with rows 1.2 times as tall.
TEST(ReplayHost, GifShowsTheFramesForTheProgramsTimeNoneUnderTwoCentiseconds) {
  for (int height : {200, 240}) {
    std::string gifPath = MakeTempDir("gif") + "/tour.gif";
    std::vector<std::string> args = {"--gif", gifPath};
    if (height == 240) args.insert(args.end(), {"--gif-aspect", "4:3"});
    ReplayRun run = RunReplay(MakeTempDir("empty"), "@35 x", args);
    ASSERT_GE(run.Frames.size(), 65u) << run.Stderr;
    std::vector<GifFrameSeen> gif = ReadGif(ReadWholeFile(gifPath), height);
    ASSERT_FALSE(gif.empty());
    // The fade's frames come a retrace (1.43 cs) apart: some are merged.
    EXPECT_LT(gif.size(), run.Frames.size());
    // When each replay frame comes on the GIF's time line, in centiseconds.
    std::vector<int> comes(run.Frames.size());
    int idle = 0, retraces = 0;
    for (size_t k = 1; k < run.Frames.size(); ++k) {
      if (run.Frames[k - 1].Trigger == "idle") idle += 100;
      else retraces += int(run.Frames[k].Retrace - run.Frames[k - 1].Retrace);
      comes[k] = idle + (retraces * 100 + 35) / 70;
    }
    int starts = 0;
    size_t shown = 0;
    for (size_t j = 0; j < gif.size(); ++j) {
      EXPECT_GE(gif[j].DelayCs, 2) << "GIF frame " << j + 1 << ", height " << height;
      while (shown < run.Frames.size() && !ShowsFrame(gif[j].Canvas, run.Frames[shown], height)) ++shown;
      ASSERT_LT(shown, run.Frames.size()) << "GIF frame " << j + 1 << " is none of the replay's, height " << height;
      EXPECT_LE(starts, comes[shown]) << "GIF frame " << j + 1;
      EXPECT_LT(comes[shown], starts + 2) << "GIF frame " << j + 1;
      starts += gif[j].DelayCs;
    }
    EXPECT_EQ(shown, run.Frames.size() - 1) << "the GIF's last frame is not the replay's last";
    EXPECT_EQ(gif.back().DelayCs, 100);
    EXPECT_EQ(starts, comes.back() + 100) << "the GIF does not last the program's time";
  }
}

}  // namespace
