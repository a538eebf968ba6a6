// What vestrel-asset reads: pipes in an input's place refused at once, sizes taken from the
// file system, PNGs with bytes behind their end, data names in any case as the game finds
// them, and file names after "--".
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asset_tool_folder.h"
#include "child_run.h"
#include "replay_harness.h"

namespace {

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string UpperCase(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return name;
}

class ToolInput : public AssetToolFolder {
 protected:
  void SetUp() override {
    Dir = MakeTempDir("tool-input");
    ASSERT_EQ(Run({"pack", "."}), 0) << Err;
  }
};

// A FIFO nobody writes to in each input's place: an open that blocked would hang until the
// child's alarm.
TEST_F(ToolInput, APipeInAnInputsPlaceIsRefusedAtOnce) {
  struct Case {
    std::vector<std::string> Arguments;
    std::string Pipe;  // made in the place of this file of a copy of the pack in "in"
    std::string Says;
  };
  const Case cases[] = {
      {{"to-png", "in/pipe", "out.png"}, "pipe", "in/pipe: is not a regular file"},
      {{"from-png", "in/pipe", "out.mpx", "tiles"}, "pipe", "in/pipe: is not a regular file"},
      {{"map-from-csv", "in/pipe", "in"}, "pipe", "in/pipe: is not a regular file"},
      {{"map-png", "in", "out.png"}, "1a.agm", "in/1a.agm: is not a regular file"},
      {{"map-png", "in", "out.png"}, "mtil01.mpx", "in/mtil01.mpx: is not a regular file"},
      {{"map-csv", "in", "out.csv"}, "1b.agm", "in/1b.agm: is not a regular file"},
      {{"map-from-tmx", "in/pipe", "in"}, "pipe", "in/pipe: is not a regular file"},
      {{"map-tmx", "in", "out.tmx"}, "1.agm", "in/1.agm: is not a regular file"},
      {{"check", "in"}, "1a.agm", ""},  // its report goes to stdout; here: it ends, with status 1
      {{"info", "in/pipe"}, "pipe", "in/pipe: Path/File access error"},
      {{"mcf", "in/1.mcf"}, "1.mcf", "in/1.mcf: Path/File access error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Arguments[0] + " " + c.Pipe);
    std::filesystem::remove_all(Path("in"));
    ASSERT_EQ(Run({"pack", "in"}), 0) << Err;
    std::filesystem::remove(Path("in/" + c.Pipe));
    ASSERT_EQ(mkfifo(Path("in/" + c.Pipe).c_str(), 0644), 0);
    std::vector<std::string> argv = {AssetBinary()};
    argv.insert(argv.end(), c.Arguments.begin(), c.Arguments.end());
    ChildOptions options;
    options.TimeoutSeconds = 30;
    ChildRun run = RunChild(Dir, argv, options);
    EXPECT_EQ(run.Status, 1) << run.Stderr;
    EXPECT_NE(run.Stderr.find(c.Says), std::string::npos) << run.Stderr;
    for (const char* output : {"out.png", "out.csv", "out.mpx", "out.tmx"})
      EXPECT_FALSE(std::filesystem::exists(Path(output))) << output;
  }
}

// A terabyte with no data: reading it through would take far longer than the harness allows.
TEST_F(ToolInput, InfoTakesTheSizeFromTheFileSystem) {
  std::filesystem::copy_file(Path("triangle.mpx"), Path("huge.mpx"));
  if (truncate(Path("huge.mpx").c_str(), off_t(1) << 40) != 0) GTEST_SKIP() << "no sparse terabyte file here";
  EXPECT_EQ(Run({"info", "huge.mpx"}), 0) << Err;
  std::filesystem::remove(Path("huge.mpx"));
  EXPECT_NE(Out.find("huge.mpx\tsize\t1099511627776\n"), std::string::npos) << Out;
  EXPECT_NE(Out.find("huge.mpx\tunread\t"), std::string::npos) << Out;
}

TEST_F(ToolInput, APngEndsAtItsEndChunk) {
  ASSERT_EQ(Run({"to-png", "mtil01.mpx", "tiles.png"}), 0) << Err;
  std::ofstream(Path("tiles.png"), std::ios::binary | std::ios::app) << "bytes an editor left behind IEND\n";
  ASSERT_EQ(Run({"from-png", "tiles.png", "back.mpx", "tiles"}), 0) << Err;
  EXPECT_EQ(ReadText(Path("back.mpx")), ReadText(Path("mtil01.mpx")));
}

// A folder copied from a DOS disk has its names in upper case; the game loads it, so the tools
// read it too and write over the files they find.
TEST_F(ToolInput, DataNamesAreMatchedWithoutRegardToCase) {
  ASSERT_EQ(Run({"map-csv", ".", "lower.csv"}), 0) << Err;
  ASSERT_EQ(Run({"map-png", ".", "lower.png"}), 0) << Err;
  ASSERT_EQ(Run({"pack", "dos"}), 0) << Err;
  for (const char* name : {"1.agm", "1a.agm", "1b.agm", "mtil01.mpx"})
    std::filesystem::rename(Path(std::string("dos/") + name), Path("dos/" + UpperCase(name)));
  EXPECT_EQ(Run({"map-csv", "dos", "upper.csv"}), 0) << Err;
  EXPECT_EQ(ReadText(Path("upper.csv")), ReadText(Path("lower.csv")));
  EXPECT_EQ(Run({"map-png", "dos", "upper.png"}), 0) << Err;
  EXPECT_EQ(ReadText(Path("upper.png")), ReadText(Path("lower.png")));

  std::string csv = ReadText(Path("lower.csv"));
  csv.replace(0, csv.find(','), "7");
  std::ofstream(Path("changed.csv"), std::ios::binary) << csv;
  ASSERT_EQ(Run({"map-from-csv", "changed.csv", "."}), 0) << Err;
  ASSERT_EQ(Run({"map-from-csv", "changed.csv", "dos"}), 0) << Err;
  for (const char* name : {"1.agm", "1a.agm", "1b.agm"}) {
    EXPECT_FALSE(std::filesystem::exists(Path(std::string("dos/") + name))) << name << " written beside its old file";
    EXPECT_EQ(ReadText(Path("dos/" + UpperCase(name))), ReadText(Path(name))) << name;
  }
  // The input found by another case is still an input: it is never written over.
  EXPECT_EQ(Run({"map-from-csv", "dos/1A.AGM", "dos"}), 1);
  EXPECT_NE(Err.find("refusing to write over an input"), std::string::npos) << Err;
}

TEST_F(ToolInput, FileNamesMayFollowADoubleDash) {
  std::filesystem::copy_file(Path("triangle.mpx"), Path("--help"));
  EXPECT_EQ(Run({"info", "--", "--help"}), 0) << Err;
  EXPECT_EQ(Out.rfind("--help\ttag\t0xFD\n", 0), 0u) << Out;
  EXPECT_EQ(Run({"info", "--", "-h", "--help"}), 1);
  EXPECT_NE(Err.find("-h: File not found"), std::string::npos) << Err;
}

}  // namespace
