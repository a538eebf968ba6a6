// The content author's path through vestrel-asset: pictures from any paint program read by
// colour, the map through Tiled's format and back, the checker on broken folders, and the
// messages that point to the right command or to the cause of a map control file failure.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "asset_test_files.h"
#include "machine/machine.h"
#include "replay_harness.h"

namespace {

// ---- PNGs made here with libpng, of any colour type ----

struct PngSpec {
  int Width, Height, ColourType, BitDepth;
  bool Interlaced;
  std::vector<uint8_t> Samples;  // row by row, packed as the file holds them (16-bit big-endian)
  std::vector<uint8_t> Palette;  // red, green, blue of each entry, for palette PNGs
  std::vector<uint8_t> Alphas;   // tRNS of the first palette entries
};

struct PngBytes {
  std::vector<uint8_t>* Bytes;
};
void AppendBytes(png_structp png, png_bytep data, png_size_t size) {
  auto* sink = static_cast<PngBytes*>(png_get_io_ptr(png));
  sink->Bytes->insert(sink->Bytes->end(), data, data + size);
}
void NoFlush(png_structp) {}
// Plain data only in the frame that calls setjmp.
bool EncodeSpec(const PngSpec* spec, PngBytes* sink, png_bytepp rows, png_colorp colours) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, sink, AppendBytes, NoFlush);
  png_set_check_for_invalid_index(png, 0);  // a test may write colour numbers past its palette
  png_set_IHDR(png, info, png_uint_32(spec->Width), png_uint_32(spec->Height), spec->BitDepth, spec->ColourType,
               spec->Interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec->Palette.empty()) png_set_PLTE(png, info, colours, int(spec->Palette.size() / 3));
  if (!spec->Alphas.empty())
    png_set_tRNS(png, info, const_cast<png_bytep>(spec->Alphas.data()), int(spec->Alphas.size()), nullptr);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}
std::vector<uint8_t> MakePng(const PngSpec& spec) {
  size_t rowBytes = spec.Samples.size() / size_t(spec.Height);
  std::vector<png_bytep> rows;
  for (int r = 0; r < spec.Height; ++r) rows.push_back(const_cast<png_bytep>(spec.Samples.data()) + size_t(r) * rowBytes);
  std::vector<png_color> colours;
  for (size_t k = 0; k + 2 < spec.Palette.size(); k += 3)
    colours.push_back(png_color{spec.Palette[k], spec.Palette[k + 1], spec.Palette[k + 2]});
  std::vector<uint8_t> bytes;
  PngBytes sink{&bytes};
  EXPECT_TRUE(EncodeSpec(&spec, &sink, rows.data(), colours.data()));
  return bytes;
}

// The default palette's colour c as a PNG shows it (8 bits a component).
std::vector<uint8_t> Colour(int c) {
  return {WidenComponent(DefaultPalette[c][0]), WidenComponent(DefaultPalette[c][1]), WidenComponent(DefaultPalette[c][2])};
}
std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// 16-bit samples, big-endian, of 8-bit values widened exactly (v * 257).
std::vector<uint8_t> Wide(const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> wide;
  for (uint8_t v : samples) wide.insert(wide.end(), {v, v});
  return wide;
}

class AuthorPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(AssetBinary().c_str(), X_OK) != 0) GTEST_SKIP() << "vestrel-asset is not built";
    Dir = MakeTempDir("author-path");
    ASSERT_EQ(Run({"pack", "."}), 0) << Err;
  }
  int Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {AssetBinary()};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return RunProgram(Dir, argv, &Out, &Err);
  }
  std::string Path(const std::string& name) { return Dir + "/" + name; }
  std::vector<uint8_t> Read(const std::string& name) { return ReadFileBytes(Path(name)); }
  std::string ReadText(const std::string& name) {
    std::vector<uint8_t> bytes = Read(name);
    return std::string(bytes.begin(), bytes.end());
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) { WriteFileBytes(Path(name), bytes); }
  void WriteText(const std::string& name, const std::string& text) { WriteFileText(Path(name), text); }
  std::string Dir, Out, Err;
};

// ---- from-png by colour ----

TEST_F(AuthorPathTest, FromPngReadsEveryKindOfPngByColour) {
  // A 4 x 2 single image each time. Colours 4, 40, 100 and 200 are held by one number each;
  // white by 15 and 31; black by 0, 16 and 248..255.
  const std::vector<uint8_t> reordered = Joined({Colour(40), Colour(0), Colour(15), Colour(4), Colour(100), Colour(16)});
  const std::vector<uint8_t> reorderedPixels = {1, 5, 2, 3, 0, 4, 1, 2};
  const std::vector<uint8_t> reorderedNumbers = {0, 16, 15, 4, 40, 100, 0, 15};
  std::vector<uint8_t> gamePalette;
  for (int c = 0; c < 256; ++c) gamePalette = Joined({gamePalette, Colour(c)});
  const std::vector<uint8_t> rgb = Joined({Colour(4), Colour(40), Colour(100), Colour(0), Colour(200), Colour(15),
                                           Colour(31), Colour(2)});
  const std::vector<uint8_t> rgbNumbers = {4, 40, 100, 16, 200, 15, 15, 2};
  std::vector<uint8_t> rgba;
  for (int k = 0; k < 8; ++k) {
    std::vector<uint8_t> colour(rgb.begin() + 3 * k, rgb.begin() + 3 * k + 3);
    rgba = Joined({rgba, colour, {uint8_t(k % 3 == 0 ? 0 : 255)}});  // pixels 0, 3 and 6 transparent
  }
  std::vector<uint8_t> offPalette = rgb;
  offPalette[3 * 6] = 1, offPalette[3 * 6 + 1] = 2, offPalette[3 * 6 + 2] = 3;  // pixel (2, 1)
  offPalette[3 * 7] = 1;                                                      // pixel (3, 1)
  std::vector<uint8_t> betweenTwo = Wide(rgb);
  betweenTwo[6 * 5 + 1] = 0x12;  // pixel (1, 1): red 0xFF12
  std::vector<uint8_t> halfSeen = rgba;
  halfSeen[4 * 5 + 3] = 128;  // pixel (1, 1)
  struct Case {
    const char* Name;
    PngSpec Spec;
    std::vector<uint8_t> Numbers;  // expected colour numbers, or empty for a refusal
    const char* Says;              // in the refusal
  };
  const Case cases[] = {
      {"reordered palette, colour 0 by tRNS",
       {4, 2, PNG_COLOR_TYPE_PALETTE, 8, false, reorderedPixels, reordered, {255, 0}}, reorderedNumbers, ""},
      {"reordered palette, interlaced",
       {4, 2, PNG_COLOR_TYPE_PALETTE, 8, true, reorderedPixels, reordered, {255, 0}}, reorderedNumbers, ""},
      {"reordered palette, 4-bit",
       {4, 2, PNG_COLOR_TYPE_PALETTE, 4, false, {0x15, 0x23, 0x04, 0x12}, reordered, {255, 0}}, reorderedNumbers, ""},
      {"the game's palette in its order keeps every number",
       {4, 2, PNG_COLOR_TYPE_PALETTE, 8, false, {0, 16, 248, 255, 7, 15, 31, 200}, gamePalette, {0}},
       {0, 16, 248, 255, 7, 15, 31, 200}, ""},
      {"grey", {4, 2, PNG_COLOR_TYPE_GRAY, 8, false, {0, 255, 20, 0, 255, 20, 0, 255}, {}, {}},
       {16, 15, 17, 16, 15, 17, 16, 15}, ""},
      {"RGB", {4, 2, PNG_COLOR_TYPE_RGB, 8, false, rgb, {}, {}}, rgbNumbers, ""},
      {"RGB, 16-bit", {4, 2, PNG_COLOR_TYPE_RGB, 16, false, Wide(rgb), {}, {}}, rgbNumbers, ""},
      {"RGBA with transparent pixels", {4, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, rgba, {}, {}},
       {0, 40, 100, 0, 200, 15, 0, 2}, ""},
      {"RGBA, 16-bit, interlaced", {4, 2, PNG_COLOR_TYPE_RGB_ALPHA, 16, true, Wide(rgba), {}, {}},
       {0, 40, 100, 0, 200, 15, 0, 2}, ""},
      {"off-palette colours", {4, 2, PNG_COLOR_TYPE_RGB, 8, false, offPalette, {}, {}}, {},
       "pixel (2, 1) is #010203, not a colour of the palette; 2 pixels are off the palette"},
      {"16-bit colour between two 8-bit ones", {4, 2, PNG_COLOR_TYPE_RGB, 16, false, betweenTwo, {}, {}}, {},
       "pixel (1, 1) is #FF12FFFFFFFF (16-bit"},
      {"partly transparent", {4, 2, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, halfSeen, {}, {}}, {},
       "pixel (1, 1) is #FFFFFF at alpha 128 (partly transparent)"},
      {"colour number past the PNG's palette",
       {4, 2, PNG_COLOR_TYPE_PALETTE, 8, false, {1, 5, 2, 3, 0, 9, 1, 2}, reordered, {}}, {},
       "pixel (1, 1) is colour number 9, past the PNG's palette of 6 entries"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Write("in.png", MakePng(c.Spec));
    WriteText("out.mpx", "old");
    int status = Run({"from-png", "in.png", "out.mpx", "image"});
    if (c.Numbers.empty()) {
      EXPECT_EQ(status, 1);
      EXPECT_NE(Err.find(std::string("in.png: ") + c.Says), std::string::npos) << Err;
      EXPECT_NE(Err.find("nothing was written"), std::string::npos) << Err;
      EXPECT_EQ(ReadText("out.mpx"), "old");
      continue;
    }
    ASSERT_EQ(status, 0) << Err;
    std::vector<uint8_t> file = Read("out.mpx");
    ASSERT_EQ(file.size(), 7u + 4u + 8u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 7, file.begin() + 11), std::vector<uint8_t>({32, 0, 2, 0}));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 11, file.end()), c.Numbers);
  }
}

TEST_F(AuthorPathTest, FromPngMatchesAGivenPaletteFile) {
  // A palette file whose colour 9 is (1, 2, 3) in 6 bits: the PNG's (4, 8, 12) is colour 9.
  std::vector<uint8_t> pal = {0xFD, 0, 0, 0, 0, 0xFF, 0x03};
  for (int c = 0; c < 256; ++c)
    for (int part = 0; part < 4; ++part)
      if (pal.size() < 1030) pal.push_back(part == 3 ? 0 : uint8_t(c == 9 ? part + 1 : DefaultPalette[c][part]));
  Write("mine.pal", pal);
  std::vector<uint8_t> samples = Joined({Colour(4), {4, 8, 12}});
  Write("in.png", MakePng({2, 1, PNG_COLOR_TYPE_RGB, 8, false, samples, {}, {}}));
  EXPECT_EQ(Run({"from-png", "in.png", "out.mpx", "image"}), 1);
  EXPECT_NE(Err.find("pixel (1, 0) is #04080C"), std::string::npos) << Err;
  ASSERT_EQ(Run({"from-png", "in.png", "out.mpx", "image", "--palette", "mine.pal"}), 0) << Err;
  std::vector<uint8_t> file = Read("out.mpx");
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 2, file.end()), std::vector<uint8_t>({4, 9}));
  EXPECT_EQ(Run({"from-png", "in.png", "out.mpx", "image", "--palette", "mfig01.mpx"}), 1);
  EXPECT_NE(Err.find("mfig01.mpx: payload of 2580 bytes is not a palette"), std::string::npos) << Err;
  EXPECT_EQ(Run({"from-png", "in.png", "out.mpx", "image", "--palette"}), 2);
}

TEST_F(AuthorPathTest, ToPngMarksColourZeroTransparentAndATileEditSurvivesAReorderedPalette) {
  ASSERT_EQ(Run({"to-png", "mtil01.mpx", "tiles.png"}), 0) << Err;
  std::string png = ReadText("tiles.png");
  size_t trns = png.find("tRNS");
  ASSERT_NE(trns, std::string::npos);
  EXPECT_EQ(png.substr(trns - 4, 9), std::string("\0\0\0\1tRNS\0", 9));
  EXPECT_LT(png.find("PLTE"), trns);
  EXPECT_LT(trns, png.find("IDAT"));
}

TEST_F(AuthorPathTest, AOnePixelEditSavedWithTheColoursRenumberedChangesOnePixel) {
  // The tile sheet as a paint program saves it after one pixel is changed: the same picture
  // with the palette reversed (colour n stored as 255 - n), colour 0 marked by tRNS.
  std::vector<uint8_t> tiles = Read("mtil01.mpx");
  ASSERT_EQ(tiles.size(), 7u + 179u * 260u);
  std::vector<uint8_t> sheet(256 * 192, 255);  // colour 0 everywhere past tile 178
  for (int k = 0; k < 179; ++k)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        sheet[size_t((16 * (k / 16) + y) * 256 + 16 * (k % 16) + x)] =
            uint8_t(255 - tiles[7 + size_t(k) * 260 + 4 + size_t(y) * 16 + size_t(x)]);
  sheet[size_t(20 * 256 + 37)] = uint8_t(255 - 40);  // tile 18, pixel (5, 4) painted in colour 40
  std::vector<uint8_t> palette, alphas(256, 255);
  for (int n = 255; n >= 0; --n) palette = Joined({palette, Colour(n)});
  alphas[255] = 0;
  Write("edited.png", MakePng({256, 192, PNG_COLOR_TYPE_PALETTE, 8, false, sheet, palette, alphas}));
  ASSERT_EQ(Run({"from-png", "edited.png", "back.mpx", "tiles"}), 0) << Err;
  std::vector<uint8_t> expected = tiles;
  expected[7 + 18 * 260 + 4 + 4 * 16 + 5] = 40;
  std::vector<uint8_t> back = Read("back.mpx");
  ASSERT_EQ(back.size(), expected.size());
  size_t differing = 0;
  for (size_t k = 0; k < back.size(); ++k) differing += back[k] != expected[k];
  EXPECT_EQ(differing, 0u);
}

}  // namespace
