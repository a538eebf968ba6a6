// Where vestrel-replay's outputs and the window's recording go: never over one of the run's
// inputs (refused before the program starts), never half-written over an old file, and a
// reused --out folder loses only the earlier frames its frames.tsv listed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "child_run.h"
#include "fixture_data.h"
#include "replay_harness.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

bool AnyTemporary(const std::string& dir) {
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
  return false;
}

// Each row names an output that is, one way or another, a data file or the keys file.
TEST(ReplayOutput, AnOutputThatIsAnInputIsRefusedBeforeTheStart) {
  struct Case {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Input;  // the file that must stay as it was
  };
  const Case cases[] = {
      {"gif over the tile set", {"--keys", "x 3 y", "--gif", "mtil01.mpx"}, "mtil01.mpx"},
      {"gif through a link", {"--keys", "x 3 y", "--gif", "link.gif"}, "1.mcf"},
      {"gif by a hard link", {"--keys", "x 3 y", "--gif", "hard.gif"}, "mfig02.mpx"},
      {"gif over an upper-case name", {"--keys", "x 3 y", "--gif", "1B.AGM"}, "1B.AGM"},
      {"gif over the keys file", {"--keys-file", "keys.txt", "--gif", "keys.txt"}, "keys.txt"},
      {"digests over the keys file", {"--keys-file", "keys.txt", "--digests", "keys.txt"}, "keys.txt"},
      {"digests through a link", {"--keys", "x 3 y", "--digests", "link.gif"}, "1.mcf"},
      {"frames.tsv through a link", {"--keys", "x 3 y", "--out", "linked"}, "1.agm"},
      {"a frame by a hard link", {"--keys", "x 3 y", "--out", "hardframe"}, "triangle.mpx"},
      {"a frame in the data folder by a hard link", {"--keys", "x 3 y", "--out", "."}, "mfig01.mpx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = MakeTempDir("replay-input");
    WriteFixtureData(dir);
    std::filesystem::rename(dir + "/1b.agm", dir + "/1B.AGM");
    WriteText(dir + "/keys.txt", "x 3 y\n");
    ASSERT_EQ(symlink("1.mcf", (dir + "/link.gif").c_str()), 0);
    ASSERT_EQ(link((dir + "/mfig02.mpx").c_str(), (dir + "/hard.gif").c_str()), 0);
    std::filesystem::create_directory(dir + "/linked");
    ASSERT_EQ(symlink("../1.agm", (dir + "/linked/frames.tsv").c_str()), 0);
    std::filesystem::create_directory(dir + "/hardframe");
    ASSERT_EQ(link((dir + "/triangle.mpx").c_str(), (dir + "/hardframe/00002.png").c_str()), 0);
    ASSERT_EQ(link((dir + "/mfig01.mpx").c_str(), (dir + "/00001.png").c_str()), 0);
    const std::string input = ReadText(dir + "/" + c.Input);

    std::vector<std::string> argv = {ReplayBinary()};
    argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
    std::string out, err;
    EXPECT_EQ(RunProgram(dir, argv, &out, &err), 2) << err;
    EXPECT_NE(err.find("is one of this run's inputs"), std::string::npos) << err;
    EXPECT_EQ(ReadText(dir + "/" + c.Input), input);
    EXPECT_FALSE(AnyTemporary(dir));
  }
}

TEST(ReplayOutput, AReusedOutFolderLosesOnlyTheEarlierFramesItListed) {
  std::string dir = MakeTempDir("replay-reuse");
  WriteFixtureData(dir);
  std::string out, err;
  ASSERT_EQ(RunProgram(dir, {ReplayBinary(), "--keys", "x 2 Right Esc 3 y", "--out", "frames"}, &out, &err), 0) << err;
  int earlier = 0;
  while (std::filesystem::exists(dir + "/frames/" + std::string(5 - std::to_string(earlier + 1).size(), '0') +
                                 std::to_string(earlier + 1) + ".png"))
    ++earlier;
  // Files of the author's beside the frames, and lines no run writes: none of them is removed.
  WriteText(dir + "/frames/notes.txt", "mine\n");
  WriteText(dir + "/frames/99999.png", "not listed\n");
  WriteText(dir + "/keep.png", "outside\n");
  std::ofstream(dir + "/frames/frames.tsv", std::ios::app) << "900\t0\tidle\t../keep.png\n901\t0\tidle\tnotes.txt\n";

  ReplayRun run = RunReplay(dir, "x 3 y", {});
  ASSERT_EQ(RunProgram(dir, {ReplayBinary(), "--keys", "x 3 y", "--out", "frames"}, &out, &err), 0) << err;
  std::string tsv = ReadText(dir + "/frames/frames.tsv");
  int later = int(std::count(tsv.begin(), tsv.end(), '\n')) - 1;
  ASSERT_GT(later, 0);
  ASSERT_LT(later, earlier) << "the second run must write fewer frames";
  for (int k = 1; k <= earlier; ++k) {
    char name[16];
    std::snprintf(name, sizeof name, "%05d.png", k);
    EXPECT_EQ(std::filesystem::exists(dir + "/frames/" + name), k <= later) << name;
  }
  EXPECT_EQ(ReadText(dir + "/frames/notes.txt"), "mine\n");
  EXPECT_EQ(ReadText(dir + "/frames/99999.png"), "not listed\n");
  EXPECT_EQ(ReadText(dir + "/keep.png"), "outside\n");
  // The second run's frames are those of a fresh folder.
  EXPECT_EQ(ReadText(run.OutDir + "/frames.tsv"), tsv);
  EXPECT_EQ(ReadText(run.OutDir + "/00001.png"), ReadText(dir + "/frames/00001.png"));
}

// A frame that cannot be written fails the run (status 1): the old GIF, list and digests stay
// as they were, and the earlier frames are not removed.
TEST(ReplayOutput, AFailedRunLeavesTheOldFiles) {
  std::string dir = MakeTempDir("replay-failed");
  WriteFixtureData(dir);
  std::string out, err;
  ASSERT_EQ(RunProgram(dir, {ReplayBinary(), "--keys", "x 2 Right Esc 3 y", "--out", "frames"}, &out, &err), 0) << err;
  const std::string tsv = ReadText(dir + "/frames/frames.tsv"), last = ReadText(dir + "/frames/00068.png");
  ASSERT_FALSE(last.empty());
  WriteText(dir + "/old.gif", "the old GIF\n");
  WriteText(dir + "/old.tsv", "the old digests\n");
  std::filesystem::remove(dir + "/frames/00003.png");
  std::filesystem::create_directory(dir + "/frames/00003.png");  // no frame can replace this
  EXPECT_EQ(RunProgram(dir, {ReplayBinary(), "--keys", "x 3 y", "--out", "frames", "--gif", "old.gif", "--digests",
                             "old.tsv"},
                       &out, &err),
            1);
  EXPECT_NE(err.find("00003.png"), std::string::npos) << err;
  EXPECT_EQ(ReadText(dir + "/frames/frames.tsv"), tsv);
  EXPECT_EQ(ReadText(dir + "/frames/00068.png"), last);
  EXPECT_EQ(ReadText(dir + "/old.gif"), "the old GIF\n");
  EXPECT_EQ(ReadText(dir + "/old.tsv"), "the old digests\n");
  EXPECT_FALSE(AnyTemporary(dir));
}

// The files of a folder, by name, with their contents (folders marked as such).
std::map<std::string, std::string> FolderContents(const std::string& dir) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    contents[entry.path().filename().string()] = entry.is_directory() ? "(a folder)" : ReadText(entry.path().string());
  return contents;
}

// A run stopped by SIGINT while it writes its first frame leaves the --out folder as the run
// before left it: its list, its frames, nothing of the new run's, and no folder of new frames
// (at the signal they were in one of their own, inside the --out folder).
TEST(ReplayOutput, AnInterruptedOutLeavesTheEarlierRunsFolder) {
  std::string dir = MakeTempDir("replay-interrupted");
  WriteFixtureData(dir);
  std::string out, err;
  ASSERT_EQ(RunProgram(dir, {ReplayBinary(), "--keys", "x 2 Right Esc 3 y", "--out", "frames"}, &out, &err), 0) << err;
  std::map<std::string, std::string> before = FolderContents(dir + "/frames");
  ChildOptions options;
  options.SignalAtFirstFsync = SIGINT;
  options.ListAtSignal = dir + "/frames";
  options.TimeoutSeconds = 60;
  ChildRun run = RunChild(dir, {ReplayBinary(), "--keys", "x 3 y", "--out", "frames"}, options);
  if (run.Status == 124) GTEST_SKIP() << "the child cannot be traced here";
  ASSERT_TRUE(run.Signalled) << "no fsync came; status " << run.Status << " " << run.Stderr;
  EXPECT_EQ(run.Status, 128 + SIGINT) << run.Stderr;
  EXPECT_TRUE(std::any_of(run.ListedAtSignal.begin(), run.ListedAtSignal.end(), [](const std::string& name) {
    return name.rfind(".vestrel-replay-new-", 0) == 0;
  })) << "the new frames were not in a folder of their own";
  EXPECT_EQ(FolderContents(dir + "/frames"), before);
}

// The window's recording is checked the same way, before any window is opened.
TEST(ReplayOutput, TheWindowsRecordingNeverReplacesAnInput) {
  struct Case {
    std::vector<std::string> Arguments;
    const char* Input;
  };
  const Case cases[] = {
      {{"--record", "mtil01.mpx"}, "mtil01.mpx"},
      {{"--record", "link.txt"}, "1.mcf"},
      {{"--keys-file", "keys.txt", "--record", "keys.txt"}, "keys.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments.back());
    std::string dir = MakeTempDir("record-input");
    WriteFixtureData(dir);
    WriteText(dir + "/keys.txt", "x 3 y\n");
    ASSERT_EQ(symlink("1.mcf", (dir + "/link.txt").c_str()), 0);
    const std::string input = ReadText(dir + "/" + c.Input);
    std::vector<std::string> argv = {VESTREL_WINDOW_PATH};
    argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
    std::string out, err;
    EXPECT_EQ(RunProgram(dir, argv, &out, &err), 2) << err;
    EXPECT_NE(err.find("would replace one of the run's inputs"), std::string::npos) << err;
    EXPECT_EQ(ReadText(dir + "/" + c.Input), input);
  }
}

}  // namespace
