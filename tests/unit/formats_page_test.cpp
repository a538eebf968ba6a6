// docs/formats.md (and so vestrel-formats(5), made from it) against the tools: its example map
// control file reads as the page says, and the round trip it gives runs as written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "asset_test_files.h"
#include "asset_tool_folder.h"
#include "replay_harness.h"

namespace {

class FormatsPageTest : public AssetToolFolder {
 protected:
  void SetUp() override {
    if (!IsRegularFile(AssetBinary())) GTEST_SKIP() << "vestrel-asset is not built";
    std::vector<uint8_t> bytes = ReadFileBytes(std::string(VESTREL_SOURCE_DIR) + "/docs/formats.md");
    Page.assign(bytes.begin(), bytes.end());
    ASSERT_FALSE(Page.empty());
    Dir = MakeTempDir("formats-page");
  }
  // The lines of the first code block after `after`.
  std::vector<std::string> CodeAfter(const std::string& after) const {
    size_t at = Page.find(after);
    EXPECT_NE(at, std::string::npos) << after;
    size_t start = Page.find("```\n", at) + 4, end = Page.find("```", start);
    std::istringstream block(Page.substr(start, end - start));
    std::vector<std::string> lines;
    for (std::string line; std::getline(block, line);) lines.push_back(line);
    return lines;
  }
  std::string Page;
};

TEST_F(FormatsPageTest, TheExampleMapControlFileReadsAsThePageSays) {
  std::string text;
  for (const std::string& line : CodeAfter("A file of one door")) text += line + "\r\n";
  WriteFileText(Path("1.mcf"), text);
  ASSERT_EQ(Run({"mcf", "1.mcf"}), 0) << Err;
  EXPECT_EQ(Out,
            "count1\t1\nlist1\t0\t84\t77\t2\t7\t12\t1\ncount2\t2\n"
            "list2\t0\t80\t70\t1\t0\t0\t\"Welcome to the village\"\n"
            "list2\t1\t90\t70\t2\t0\t0\t\"The well, fixed in spring\"\n");
}

TEST_F(FormatsPageTest, TheRoundTripRunsAsWritten) {
  // Every vestrel-asset line of the guide, in a folder of its own; the paint program and
  // Tiled change nothing, so the folder ends as the pack began.
  // "pack mydata && cd mydata" is the folder itself; "mkdir D" makes D in it.
  size_t commands = 0;
  for (const std::string& line : CodeAfter("## The author's round trip")) {
    std::string rest = line.substr(0, line.find('#')) + "&&";
    for (size_t amp; (amp = rest.find("&&")) != std::string::npos; rest = rest.substr(amp + 2)) {
      std::istringstream words(rest.substr(0, amp));
      std::vector<std::string> argv;
      for (std::string word; words >> word;) argv.push_back(word);
      if (argv.size() == 2 && argv[0] == "mkdir") {
        ASSERT_TRUE(NewFolder(Path(argv[1])));
      } else if (argv.size() > 2 && argv[0] == "vestrel-asset" && argv[1] == "pack") {
        ASSERT_EQ(Run({"pack", "."}), 0) << Err;
      } else if (argv.size() > 1 && argv[0] == "vestrel-asset") {
        argv.erase(argv.begin());
        ++commands;
        EXPECT_EQ(Run(argv), 0) << line << "\n" << Err;
        EXPECT_EQ(Err, "") << line;
      }
    }
  }
  EXPECT_GE(commands, 8u);
  for (const char* name : {"1.agm", "1a.agm", "1b.agm", "1.mcf", "mtil01.mpx", "mfig01.mpx"})
    EXPECT_EQ(ReadFileBytes(Path(name)), ReadFileBytes(PackDir() + "/" + name)) << name;
}

}  // namespace
