// Where the programs' outputs go: through a link to the file it names, never over a device, a
// pipe, a directory or a dangling link; a signal in the middle of a write leaves the old file
// and no temporary one; a failed write to standard output is a failure in every program.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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

TEST(ToolOutput, SpecialFilesAreRefusedAndLinksWrittenThrough) {
  std::string dir = MakeTempDir("tool-output");
  ASSERT_EQ(mkfifo((dir + "/pipe.csv").c_str(), 0644), 0);
  ASSERT_EQ(mkdir((dir + "/folder.csv").c_str(), 0755), 0);
  std::ofstream(dir + "/real.csv") << "old\n";
  ASSERT_EQ(symlink("real.csv", (dir + "/link.csv").c_str()), 0);
  std::string out, err;

  for (const char* name : {"pipe.csv", "folder.csv"}) {
    EXPECT_EQ(RunProgram(dir, {AssetBinary(), "map-csv", PackDir(), name}, &out, &err), 1) << name;
    EXPECT_NE(err.find(name), std::string::npos) << err;
  }
  struct stat info;
  ASSERT_EQ(lstat((dir + "/pipe.csv").c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));

  EXPECT_EQ(RunProgram(dir, {AssetBinary(), "map-csv", PackDir(), "link.csv"}, &out, &err), 0) << err;
  ASSERT_EQ(lstat((dir + "/link.csv").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  std::string csv = ReadText(dir + "/real.csv");
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 257);
}

// Names of files in dir that a replacing write leaves only while it runs.
std::vector<std::string> Temporaries(const std::vector<std::string>& names) {
  std::vector<std::string> found;
  for (const std::string& name : names)
    if (name.find(".tmp-") != std::string::npos) found.push_back(name);
  return found;
}
std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  return names;
}

TEST(ToolOutput, OutputNamesThatCannotBeWrittenSayWhy) {
  std::string dir = MakeTempDir("tool-names");
  ASSERT_EQ(symlink("nowhere/new.csv", (dir + "/dangling.csv").c_str()), 0);
  struct Case {
    std::string Output;
    std::string Says;
  };
  // A name the file system takes is written, however long (its temporary file's name is cut).
  const std::string longest = std::string(251, 'n') + ".csv", accented = std::string(248, 'n') + "\xC3\xA9.csv";
  const Case cases[] = {
      {"dangling.csv", "is a symbolic link to nowhere/new.csv, which does not exist"},
      {longest, ""},
      {accented, ""},
      {std::string(256, 'n') + ".csv", "the name is too long for the file system"},
      {"missing/map.csv", "its directory does not exist"},
  };
  std::string out, err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Output.substr(0, 20));
    EXPECT_EQ(RunProgram(dir, {AssetBinary(), "map-csv", PackDir(), c.Output}, &out, &err), c.Says.empty() ? 0 : 1) << err;
    EXPECT_NE(err.find(c.Says), std::string::npos) << err;
  }
  std::vector<std::string> listing = Listing(dir);
  std::sort(listing.begin(), listing.end());
  EXPECT_EQ(listing, (std::vector<std::string>{"dangling.csv", longest, accented}));
}

// Each program's help and version into a full disk and into a closed stdout.
TEST(ToolOutput, AFailedWriteToStandardOutputIsAFailure) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  const std::string window = VESTREL_WINDOW_PATH;
  const std::vector<std::string> commands = {
      "'" + AssetBinary() + "' mcf '" + PackDir() + "/1.mcf'",
      "'" + AssetBinary() + "' --help",
      "'" + AssetBinary() + "' info --help",
      "'" + AssetBinary() + "' --version",
      "'" + ReplayBinary() + "' --help",
      "'" + ReplayBinary() + "' --version",
      "'" + window + "' --help",
      "'" + window + "' --version",
  };
  std::string out, err;
  for (const std::string& command : commands) {
    for (const char* into : {" > /dev/full", " >&-"}) {
      SCOPED_TRACE(command + into);
      EXPECT_EQ(RunProgram(PackDir(), {"/bin/sh", "-c", command + into}, &out, &err), 1);
      EXPECT_NE(err.find("cannot write the output"), std::string::npos) << err;
    }
  }
}

// With stderr closed, a message has nowhere to go: it must not become part of an output file
// opened in its place.
TEST(ToolOutput, AClosedStandardErrorNeverLandsInAnOutput) {
  std::string dir = MakeTempDir("closed-stderr");
  WriteFixtureData(dir);
  std::filesystem::remove(dir + "/1.mcf");  // a fatal error with a message
  std::string out, err;
  std::string command = "exec 2>&-; '" + ReplayBinary() + "' --keys x --out frames --gif tour.gif --digests d.tsv";
  EXPECT_EQ(RunProgram(dir, {"/bin/sh", "-c", command}, &out, &err), 1);
  std::string tsv = ReadText(dir + "/frames/frames.tsv"), digests = ReadText(dir + "/d.tsv");
  EXPECT_EQ(tsv.rfind("frame\tretrace\ttrigger\tfile\n", 0), 0u) << tsv.substr(0, 80);
  EXPECT_EQ(digests.rfind("frame\tretrace\ttrigger\tdigest\n", 0), 0u) << digests.substr(0, 80);
  EXPECT_EQ(ReadText(dir + "/tour.gif").rfind("GIF89a", 0), 0u);
}

// A signal in the middle of a replacing write (at the first fsync: the temporary file is
// whole, the rename still to come) leaves the old file as it was and removes the temporary
// file; the program ends by the signal.
TEST(ToolOutput, ASignalMidWriteKeepsTheOldFile) {
  struct Case {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Output;
    int Signal;
    // The outputs that go in place together; the signal comes at the first rename, and they
    // are then all new (the signals are held off across their renames). Empty: at the first
    // fsync, and Output stays old.
    std::vector<std::string> Together = {};
  };
  const Case cases[] = {
      {"map-from-csv SIGTERM at the first rename", {AssetBinary(), "map-from-csv", "map.csv", "."}, "1.agm", SIGTERM,
       {"1.agm", "1a.agm", "1b.agm"}},
      {"pack --replace SIGTERM at the first rename", {AssetBinary(), "pack", "--replace", "."}, "mfig01.mpx", SIGTERM,
       {"mfig01.mpx", "mfig02.mpx", "mfig03.mpx", "mfig04.mpx", "mtil01.mpx", "triangle.mpx", "1.agm", "1a.agm",
        "1b.agm", "1.mcf"}},
      {"replay --gif --digests SIGINT at the first rename", {ReplayBinary(), "--keys", "x 3 y", "--gif", "out", "--digests", "d.tsv"},
       "out", SIGINT, {"out", "d.tsv"}},
      {"to-png SIGINT", {AssetBinary(), "to-png", "mtil01.mpx", "out"}, "out", SIGINT},
      {"map-csv SIGTERM", {AssetBinary(), "map-csv", ".", "out"}, "out", SIGTERM},
      {"map-from-csv SIGHUP", {AssetBinary(), "map-from-csv", "map.csv", "."}, "1.agm", SIGHUP},
      {"from-png SIGINT", {AssetBinary(), "from-png", "tiles.png", "out", "tiles"}, "out", SIGINT},
      {"pack SIGTERM", {AssetBinary(), "pack", "--replace", "."}, "mfig01.mpx", SIGTERM},
      {"replay --gif SIGINT", {ReplayBinary(), "--keys", "x 3 y", "--gif", "out"}, "out", SIGINT},
      {"replay --out SIGTERM", {ReplayBinary(), "--keys", "x 3 y", "--out", "."}, "frames.tsv", SIGTERM},
      {"replay --digests SIGINT", {ReplayBinary(), "--keys", "x 3 y", "--digests", "out"}, "out", SIGINT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string dir = MakeTempDir("signal");
    for (const auto& entry : std::filesystem::directory_iterator(PackDir()))
      std::filesystem::copy_file(entry.path(), dir + "/" + entry.path().filename().string());
    std::string out, err;
    ASSERT_EQ(RunProgram(dir, {AssetBinary(), "map-csv", ".", "map.csv"}, &out, &err), 0) << err;
    ASSERT_EQ(RunProgram(dir, {AssetBinary(), "to-png", "mtil01.mpx", "tiles.png"}, &out, &err), 0) << err;
    std::ofstream(dir + "/" + c.Output, std::ios::binary | std::ios::trunc) << "the old file\n";
    for (const std::string& name : c.Together)
      std::ofstream(dir + "/" + name, std::ios::binary | std::ios::trunc) << "the old file\n";
    std::vector<std::string> before = Listing(dir);
    ChildOptions options;
    options.SignalAtFirstFsync = c.Signal;
    options.AtFirstRename = !c.Together.empty();
    options.ListAtSignal = dir;
    options.TimeoutSeconds = 60;
    ChildRun run = RunChild(dir, c.Arguments, options);
    if (run.Status == 124) GTEST_SKIP() << "the child cannot be traced here";
    ASSERT_TRUE(run.Signalled) << "no fsync came; status " << run.Status << " " << run.Stderr;
    EXPECT_FALSE(Temporaries(run.ListedAtSignal).empty()) << "the signal came outside a write";
    EXPECT_EQ(run.Status, 128 + c.Signal) << run.Stderr;
    for (const std::string& name : c.Together) EXPECT_NE(ReadText(dir + "/" + name), "the old file\n") << name;
    if (c.Together.empty()) {
      EXPECT_EQ(ReadText(dir + "/" + c.Output), "the old file\n");
    }
    EXPECT_EQ(Temporaries(Listing(dir)), std::vector<std::string>{});
  }
}

}  // namespace
