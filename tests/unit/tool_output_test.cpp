// Where vestrel-asset's outputs go: through a link to the file it names, never over a device,
// a pipe or a directory, and a failed write to standard output is a failure.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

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

TEST(ToolOutput, AFullStandardOutputIsAFailure) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full here";
  std::string out, err;
  std::string command = "'" + AssetBinary() + "' mcf '" + PackDir() + "/1.mcf' > /dev/full";
  EXPECT_EQ(RunProgram(PackDir(), {"/bin/sh", "-c", command}, &out, &err), 1);
  EXPECT_NE(err.find("cannot write the output"), std::string::npos) << err;
}

}  // namespace
