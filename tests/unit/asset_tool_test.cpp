// The info and mcf commands of vestrel-asset, run as the content author runs them.
#include <gtest/gtest.h>

#include <fstream>

#include "asset_tool_folder.h"
#include "asset_test_files.h"
#include "fixture_data.h"
#include "replay_harness.h"

namespace {

// Runs the content tool as a child process on small files and compares its exit status, stdout and
// stderr with the texts its user would see. SetUp makes a fresh folder and fills it with the
// fixture files; a test adds files of its own before it calls Run. Each Run hands the same Out and
// Err to the child, so a test checks them before its next Run. Where the tool's binary is absent,
// SetUp skips the test instead of failing it.
class AssetToolTest : public AssetToolFolder {
 protected:
  void SetUp() override {
    if (!IsRegularFile(AssetBinary())) GTEST_SKIP() << "vestrel-asset is not built";
    Dir = MakeTempDir("asset-tool");
    WriteFixtureData(Dir);
  }
  void Write(const std::string& name, const std::string& text) {
    std::ofstream(Dir + "/" + name, std::ios::binary) << text;
  }
};

TEST_F(AssetToolTest, McfPrintsTheRecordsTabSeparated) {
  ASSERT_EQ(Run({"mcf", "1.mcf"}), 0) << Err;
  EXPECT_EQ(Out, "count1\t1\nlist1\t0\t1\t2\t3\t4\t5\t6\ncount2\t1\nlist2\t0\t7\t8\t9\t10\t11\t\"hello\"\n");
  EXPECT_EQ(Err, "");
}

TEST_F(AssetToolTest, McfStringsAreJsonLiterals) {
  // A count of -1 stores no list 1 record, so count2 follows at once in the output. &HFFFF is read
  // as a 16-bit number and prints as -1. The tab and the bytes E9 and 01 must come out escaped,
  // which keeps a tab inside a text apart from the tabs between columns.
  Write("s.mcf", "-1\r\n3\r\n1,2,3,4,5,say \"hi\"\r\n1,2,3,4,5,back\\slash\ttab\r\n-1,&HFFFF,0,0,0,caf\xE9\x01\r\n");
  ASSERT_EQ(Run({"mcf", "s.mcf"}), 0) << Err;
  EXPECT_EQ(Out,
            "count1\t-1\ncount2\t3\n"
            "list2\t0\t1\t2\t3\t4\t5\t\"say \\\"hi\\\"\"\n"
            "list2\t1\t1\t2\t3\t4\t5\t\"back\\\\slash\\ttab\"\n"
            "list2\t2\t-1\t-1\t0\t0\t0\t\"caf\\u00e9\\u0001\"\n");
}

TEST_F(AssetToolTest, McfPrintsOnlyTheRecordsStored) {
  // The 102 records have indices 0 to 101, and index 100 is the last one printed. That count2
  // still prints 0 shows that record 101 was read past, not taken for the second count.
  std::string text = "102\r\n";
  for (int k = 0; k < 102; ++k) text += std::to_string(k) + " 0 0 0 0 0\r\n";
  Write("big.mcf", text + "0\r\n");
  ASSERT_EQ(Run({"mcf", "big.mcf"}), 0) << Err;
  EXPECT_TRUE(Contains(Out, "count1\t102\n")) << Out;
  EXPECT_TRUE(Contains(Out, "list1\t100\t100\t0\t0\t0\t0\t0\ncount2\t0\n")) << Out;
  EXPECT_FALSE(Contains(Out, "list1\t101"));
}

struct FailureCase {
  std::vector<std::string> Arguments;
  int Status;
  const char* ErrStart;
};

TEST_F(AssetToolTest, FailuresPrintNothingOnStdout) {
  Write("over.mcf", "1\r\n1,2,40000,4,5,6\r\n0\r\n");
  Write("short.mcf", "2\r\n1,2,3,4,5,6\r\n");
  const FailureCase cases[] = {
      {{"mcf", "over.mcf"}, 1, "over.mcf: Overflow (line 2, column 5: list 1, record 0, field 3)"},
      {{"mcf", "short.mcf"}, 1, "short.mcf: Input past end of file (line 3, column 1"},
      {{"mcf", "missing.mcf"}, 1, "missing.mcf: File not found"},
      {{"mcf"}, 2, "vestrel-asset:"},
      {{"mcf", "1.mcf", "2.mcf"}, 2, "vestrel-asset:"},
      {{"mcf", "--frobnicate", "1.mcf"}, 2, "vestrel-asset:"},
      {{"info"}, 2, "vestrel-asset:"},
  };
  for (const FailureCase& c : cases) {
    EXPECT_EQ(Run(c.Arguments), c.Status) << c.Arguments.back();
    EXPECT_EQ(Out, "") << c.Arguments.back();
    EXPECT_EQ(Err.rfind(c.ErrStart, 0), 0u) << Err;
  }
}

TEST_F(AssetToolTest, HelpExplainsTheOutput) {
  ASSERT_EQ(Run({"mcf", "--help"}), 0);
  EXPECT_TRUE(Contains(Out, "\\u0080")) << Out;
  ASSERT_EQ(Run({"info", "--help"}), 0);
  EXPECT_TRUE(Contains(Out, "half-cell")) << Out;
}

// Every command --help lists is one the tool runs, and each program names its version.
TEST_F(AssetToolTest, EveryListedCommandRunsAndEachProgramHasAVersion) {
  ASSERT_EQ(Run({"--help"}), 0);
  // 10 is the length of "Commands:\n". The listing is a copy because the runs in the loop reuse
  // Out.
  std::string listing = Out.substr(Out.find("Commands:\n") + 10);
  listing = listing.substr(0, listing.find("\n\n"));
  int listed = 0;
  for (size_t at = 0; at < listing.size(); at = listing.find('\n', at) + 1) {
    std::string name = listing.substr(at + 2, listing.find(' ', at + 2) - at - 2);
    SCOPED_TRACE(name);
    EXPECT_EQ(Run({name, "--help"}), 0);
    EXPECT_EQ(Out.rfind("Usage: vestrel-asset " + name, 0), 0u) << Out;
    ++listed;
    // The last line has no line feed left after the cut above. Without this break, find would give
    // npos, npos + 1 would wrap to 0, and the loop would start over for ever.
    if (listing.find('\n', at) == std::string::npos) break;
  }
  EXPECT_GE(listed, 12);
  const std::pair<std::string, std::string> programs[] = {{AssetBinary(), "vestrel-asset "},
                                                          {ReplayBinary(), "vestrel-replay "}};
  for (const auto& [program, starts] : programs) {
    EXPECT_EQ(RunProgram(Dir, {program, "--version"}, &Out, &Err), 0) << program;
    EXPECT_EQ(Out.rfind(starts, 0), 0u) << Out;
    EXPECT_EQ(Out.back(), '\n');
    EXPECT_EQ(Err, "");
  }
}

TEST_F(AssetToolTest, InfoDescribesTheSystemsFiles) {
  std::vector<uint8_t> palette(1023, 0);
  palette[0] = 70;
  WriteFileBytes(Dir + "/dusk.pal", ImageFileBytes(1023, palette));
  ASSERT_EQ(Run({"info", "mfig01.mpx", "mtil01.mpx", "triangle.mpx", "1.agm", "1a.agm", "1b.agm", "dusk.pal"}), 0) << Err;
  const char* const lines[] = {
      "mfig01.mpx\ttag\t0xFD\n",
      "mfig01.mpx\tlength\t2580\n",
      "mfig01.mpx\tsize\t2587\n",
      "mfig01.mpx\tkind\tsprite set\n",
      "mfig01.mpx\timage\t4\t16 x 32\t516 bytes\n",
      "mtil01.mpx\ttiles\t179\tnon-empty\t178\n",
      "triangle.mpx\timage\t0\t16 x 16\t260 bytes\n",
      "1.agm\tcells\t(0,0)\t(128,127)\t32768\n1.agm\thalf-cell\t(128,127)\n",
      "1a.agm\tcells\t(129,127)\t(0,255)\t32768\n",
      "1b.agm\tkind\tmap piece 3\n1b.agm\tcells\t(1,255)\t(256,256)\t513\n1b.agm\ttiles\t1\t177\toutside 0..178\t0\n",
      "dusk.pal\tkind\tpalette\ndusk.pal\tentries\t256\tabove 63\t1\n",
  };
  for (const char* line : lines) EXPECT_TRUE(Contains(Out, line)) << line << "\nin:\n" << Out;
  EXPECT_FALSE(Contains(Out, "unread"));
}

TEST_F(AssetToolTest, InfoReportsBadFilesAndGoesOn) {
  // The header claims 20 bytes and 3 follow, so the file's size is 7 + 3 = 10. In long.mpx 5 - 2 =
  // 3 bytes stay unread.
  WriteFileBytes(Dir + "/cut.mpx", ImageFileBytes(20, {1, 2, 3}));
  WriteFileBytes(Dir + "/long.mpx", ImageFileBytes(2, {1, 2, 3, 4, 5}));
  EXPECT_EQ(Run({"info", "missing.mpx", "cut.mpx", "long.mpx"}), 1);
  EXPECT_TRUE(Contains(Err, "missing.mpx: File not found\n")) << Err;
  EXPECT_TRUE(Contains(Err, "cut.mpx: Bad file mode (payload of 20 bytes, only 3 present)\n")) << Err;
  EXPECT_TRUE(Contains(Out, "cut.mpx\tsize\t10\n")) << Out;
  EXPECT_TRUE(Contains(Out, "long.mpx\tunread\t3\nlong.mpx\tkind\tunknown\n")) << Out;
  EXPECT_FALSE(Contains(Out, "missing.mpx"));
}

}  // namespace
