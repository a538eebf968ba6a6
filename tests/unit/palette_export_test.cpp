// vestrel-asset palette: the game's colours written for paint programs, read back here as a
// paint program reads each format.
#include <gtest/gtest.h>
#include <png.h>

#include <sstream>
#include <string>
#include <vector>

#include "asset_test_files.h"
#include "asset_tool_folder.h"
#include "machine/machine.h"
#include "replay_harness.h"

namespace {

// Has the asset tool write the default palette in each paint format and reads each file back with
// an independent reader that returns a flat list of red, green, blue per entry. One comparison
// then serves every format. A second test pins the exit status and message of refused command
// lines. The fixture skips both tests when the tool is not built, and gives the files they write a
// temporary folder.
class PaletteExportTest : public AssetToolFolder {
 protected:
  void SetUp() override {
    if (!IsRegularFile(AssetBinary())) GTEST_SKIP() << "vestrel-asset is not built";
    Dir = MakeTempDir("palette-export");
  }
  std::string Text(const std::string& name) {
    std::vector<uint8_t> bytes = ReadFileBytes(Path(name));
    return std::string(bytes.begin(), bytes.end());
  }
};

// The colours a paint program takes from each format, 768 values.
std::vector<int> FromGimp(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  std::vector<int> rgb;
  std::getline(lines, line);
  EXPECT_EQ(line, "GIMP Palette");
  while (std::getline(lines, line)) {
    // Header fields such as "Name: x" are known by their colon, so a colour line with a colon in
    // its label would be dropped and leave the list short. Other text after the three numbers is
    // ignored.
    if (line.empty() || line[0] == '#' || line.find(':') != std::string::npos) continue;
    std::istringstream values(line);
    int r, g, b;
    values >> r >> g >> b;
    rgb.insert(rgb.end(), {r, g, b});
  }
  return rgb;
}

std::vector<int> FromJasc(const std::string& text) {
  // rfind from position 0 is a prefix test.
  EXPECT_EQ(text.rfind("JASC-PAL\r\n0100\r\n256\r\n", 0), 0u);
  EXPECT_EQ(text.find('\n', text.size() - 1), text.size() - 1);
  // The header is 10 + 6 + 5 = 21 bytes, CR LF pairs included, so the numbers start at offset 21.
  std::istringstream values(text.substr(21));
  std::vector<int> rgb;
  for (int v; values >> v;) rgb.push_back(v);
  return rgb;
}

// The swatch PNG through libpng's simple reader: the centre of swatch c.
std::vector<int> FromSwatches(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  std::vector<int> rgb;
  // A failed read returns an empty list, which the caller's comparison with 768 values reports.
  if (!png_image_begin_read_from_file(&image, path.c_str())) return rgb;
  EXPECT_EQ(image.width, 256u);
  EXPECT_EQ(image.height, 256u);
  EXPECT_TRUE(image.format & PNG_FORMAT_FLAG_COLORMAP);
  // Until here format describes the file; setting it asks libpng for three bytes a pixel, and must
  // precede PNG_IMAGE_SIZE, which depends on it.
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return rgb;
  for (int c = 0; c < 256; ++c) {
    // Swatches are 16 x 16 pixels, 16 to a row: c = 17 gives y = 24, x = 24, so pixel 24 * 256 +
    // 24 = 6168.
    const uint8_t* pixel = pixels.data() + 3 * size_t((16 * (c / 16) + 8) * 256 + 16 * (c % 16) + 8);
    rgb.insert(rgb.end(), {pixel[0], pixel[1], pixel[2]});
  }
  return rgb;
}

TEST_F(PaletteExportTest, EachFormatHoldsTheGamesColoursAsItsPngsShowThem) {
  std::vector<int> expected;
  for (int c = 0; c < 256; ++c)
    for (int part = 0; part < 3; ++part) expected.push_back(WidenComponent(DefaultPalette[c][part]));
  enum Format { Gimp, Jasc, Swatches };
  // The upper-case name checks that the extension's case does not matter.
  const std::pair<const char*, Format> cases[] = {
      {"game.gpl", Gimp}, {"game.pal", Jasc}, {"GAME.PAL", Jasc}, {"swatches.png", Swatches}};
  for (const auto& [file, format] : cases) {
    SCOPED_TRACE(file);
    ASSERT_EQ(Run({"palette", file}), 0) << Err;
    std::vector<int> read = format == Gimp ? FromGimp(Text(file)) : format == Jasc ? FromJasc(Text(file))
                                                                                 : FromSwatches(Path(file));
    EXPECT_EQ(read, expected);
  }
}

TEST_F(PaletteExportTest, RefusalsSayWhatToDo) {
  struct Case {
    std::vector<std::string> Arguments;
    int Status;
    const char* Says;
  };
  WriteFileText(Path("in.png"), "x");
  // Status 2 is a command line refused, 1 a file that failed.
  const Case cases[] = {
      {{"palette", "game.act"}, 2, "name it .gpl (GIMP), .pal (JASC) or .png (swatches)"},
      {{"palette"}, 2, "palette takes FILE.gpl"},
      {{"palette", "a.gpl", "b.gpl"}, 2, "palette takes FILE.gpl"},
      {{"palette", "no/such/dir/a.gpl"}, 1, "no/such/dir/a.gpl: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Says);
    EXPECT_EQ(Run(c.Arguments), c.Status);
    EXPECT_NE(Err.find(c.Says), std::string::npos) << Err;
  }
  // A paint program's palette handed to from-png as the game's is named for what it is.
  ASSERT_EQ(Run({"palette", "paint.pal"}), 0) << Err;
  // in.png is no PNG either, yet the palette must be the one complained of.
  EXPECT_EQ(Run({"from-png", "in.png", "out.mpx", "image", "--palette", "paint.pal"}), 1);
  EXPECT_NE(Err.find("paint.pal: is a JASC palette for paint programs, not a palette file of the game"),
            std::string::npos)
      << Err;
}

}  // namespace
