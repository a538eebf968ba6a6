// The data folder search: each place in its order, names in any case, and none found, both as
// the procedure decides and as vestrel-replay does it when started from elsewhere.
#include "machine/data_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "replay_harness.h"

namespace {

namespace fs = std::filesystem;

void Touch(const std::string& path) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path) << "x";
}

struct SearchCase {
  const char* Name;
  const char* Given;                     // --data, relative to the case's root; "" for none
  std::vector<const char*> Files;        // made under the root; a name ending in / is a folder
  const char* Expected;                  // relative to the root; "" for none found
};

TEST(DataFolder, SearchOrder) {
  // The executable lies in root/prefix/bin, the player stands in root/here.
  const SearchCase cases[] = {
      {"given wins, even without files", "empty", {"here/mfig01.mpx", "prefix/share/vestrel/data/1.agm"}, "empty"},
      {"current folder", "", {"here/1.mcf", "prefix/share/vestrel/data/1.agm"}, "here"},
      {"current folder, DOS names", "", {"here/MFIG01.MPX"}, "here"},
      {"installed pack", "", {"here/readme.txt", "prefix/share/vestrel/data/mtil01.mpx", "prefix/data/1.agm"},
       "prefix/share/vestrel/data"},
      {"build tree", "", {"prefix/data/triangle.mpx"}, "prefix/data"},
      {"a folder named like a game file is no file", "", {"here/mfig01.mpx/", "prefix/data/1b.agm"}, "prefix/data"},
      {"none found", "", {"here/other.mpx", "prefix/share/vestrel/data/x.pal"}, ""},
  };
  for (const SearchCase& c : cases) {
    std::string root = MakeTempDir("search");
    fs::create_directories(root + "/here");
    fs::create_directories(root + "/empty");
    fs::create_directories(root + "/prefix/bin");
    for (const char* file : c.Files) {
      std::string path = root + "/" + file;
      if (path.back() == '/') fs::create_directories(path);
      else Touch(path);
    }
    std::vector<std::string> tried;
    std::string given = *c.Given ? root + "/" + c.Given : "";
    std::string chosen = ChooseDataFolder(given, root + "/here", root + "/prefix/bin", &tried);
    EXPECT_EQ(chosen, *c.Expected ? fs::canonical(root + "/" + c.Expected).string() : "") << c.Name;
    if (!*c.Expected) {
      EXPECT_EQ(tried.size(), 3u) << c.Name;
    }
  }
}

// Started from a folder without the game's files, the replay finds the build's pack; given
// a --data that is no folder, or copied where no pack lies beside it, it stops with status 1.
TEST(DataFolder, ReplayFindsThePackOrSaysWhereItLooked) {
  std::string elsewhere = MakeTempDir("elsewhere");
  std::string out, err;
  EXPECT_EQ(RunProgram(elsewhere, {ReplayBinary(), "--keys", "x 3 x y"}, &out, &err), 0) << err;

  EXPECT_EQ(RunProgram(elsewhere, {ReplayBinary(), "--keys", "x", "--data", "missing"}, &out, &err), 1);
  EXPECT_NE(err.find("--data missing: no such folder"), std::string::npos) << err;

  std::string lonely = MakeTempDir("lonely");
  fs::create_directories(lonely + "/bin");
  fs::copy_file(ReplayProgramFile(), lonely + "/bin/vestrel-replay");
  fs::permissions(lonely + "/bin/vestrel-replay", fs::perms::owner_all);
  std::vector<std::string> command = CommandFor(lonely + "/bin/vestrel-replay");
  command.insert(command.end(), {"--keys", "x", "--out", "frames"});
  EXPECT_EQ(RunProgram(elsewhere, command, &out, &err), 1);
  for (const std::string& named : {fs::canonical(elsewhere).string(), fs::canonical(lonely).string() + "/share/vestrel/data",
                                   fs::canonical(lonely).string() + "/data", std::string("--data DIR")})
    EXPECT_NE(err.find(named), std::string::npos) << named << "\n" << err;
  EXPECT_FALSE(fs::exists(elsewhere + "/frames")) << "no output before the data is found";
}

}  // namespace
