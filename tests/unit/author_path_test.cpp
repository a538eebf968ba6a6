// The content author's path through vestrel-asset: pictures from any paint program read by
// colour, the map through Tiled's format and back, the checker on broken folders, and the
// messages that point to the right command or to the cause of a map control file failure.
#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "asset_test_files.h"
#include "asset_tool_folder.h"
#include "machine/machine.h"
#include "replay_harness.h"
#include "test_png.h"

namespace {

// The default palette's colour c as a PNG shows it (8 bits a component).
std::vector<uint8_t> Colour(int c) {
  // The palette holds 6-bit components and a PNG 8-bit ones, so each is widened on the way: the
  // components 1, 2, 3 of a palette entry show as 4, 8, 12.
  return {WidenComponent(DefaultPalette[c][0]), WidenComponent(DefaultPalette[c][1]), WidenComponent(DefaultPalette[c][2])};
}
// Builds a new vector from copies of its parts, so a caller may pass a vector and assign the
// result back to it, as the loops that grow a palette entry by entry do.
std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
// 16-bit samples, big-endian, of 8-bit values widened exactly (v * 257).
std::vector<uint8_t> Wide(const std::vector<uint8_t>& samples) {
  std::vector<uint8_t> wide;
  // v * 257 is v in both the high and the low byte, for example 0x12 becomes 0x1212, so writing
  // the byte twice is right in either byte order.
  for (uint8_t v : samples) wide.insert(wide.end(), {v, v});
  return wide;
}

class AuthorPathTest : public AssetToolFolder {
 protected:
  void SetUp() override {
    if (!IsRegularFile(AssetBinary())) GTEST_SKIP() << "vestrel-asset is not built";
    Dir = MakeTempDir("author-path");
    // The tool writes the pack that the tests then read, damage or convert. A failure here is
    // fatal, because no test of this class has anything to work on without these files.
    ASSERT_EQ(Run({"pack", "."}), 0) << Err;
  }
  // These helpers take names relative to the test's folder and put Dir in front. The test process
  // never changes its own directory; only the child runs inside Dir.
  std::vector<uint8_t> Read(const std::string& name) { return ReadFileBytes(Path(name)); }
  std::string ReadText(const std::string& name) {
    std::vector<uint8_t> bytes = Read(name);
    return std::string(bytes.begin(), bytes.end());
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) { WriteFileBytes(Path(name), bytes); }
  void WriteText(const std::string& name, const std::string& text) { WriteFileText(Path(name), text); }
};

// ---- from-png by colour ----

TEST_F(AuthorPathTest, FromPngReadsEveryKindOfPngByColour) {
  // A 4 x 2 single image each time. Colours 4, 40, 100 and 200 are held by one number each;
  // white by 15 and 31; black by 0, 16 and 248..255.
  const std::vector<uint8_t> reordered = Joined({Colour(40), Colour(0), Colour(15), Colour(4), Colour(100), Colour(16)});
  // Each pixel is an index into the six entries above: 1 is colour 0, 5 is colour 16, 2 is 15, 3
  // is 4, 0 is 40 and 4 is 100. Entries 1 and 5 are both black, and only the transparency of entry
  // 1 makes it colour 0 and not 16.
  const std::vector<uint8_t> reorderedPixels = {1, 5, 2, 3, 0, 4, 1, 2};
  const std::vector<uint8_t> reorderedNumbers = {0, 16, 15, 4, 40, 100, 0, 15};
  std::vector<uint8_t> gamePalette;
  for (int c = 0; c < 256; ++c) gamePalette = Joined({gamePalette, Colour(c)});
  const std::vector<uint8_t> rgb = Joined({Colour(4), Colour(40), Colour(100), Colour(0), Colour(200), Colour(15),
                                           Colour(31), Colour(2)});
  // A colour held by several numbers comes back as one fixed choice. Opaque black becomes 16,
  // since 0 is kept for transparent pixels, and both whites, 15 and 31, become 15.
  const std::vector<uint8_t> rgbNumbers = {4, 40, 100, 16, 200, 15, 15, 2};
  std::vector<uint8_t> rgba;
  for (int k = 0; k < 8; ++k) {
    std::vector<uint8_t> colour(rgb.begin() + 3 * k, rgb.begin() + 3 * k + 3);
    // The transparent pixels keep their colour bytes, so pixel 0 still carries the components of
    // colour 4. The expected number is 0 all the same, which shows that alpha decides before
    // colour.
    rgba = Joined({rgba, colour, {uint8_t(k % 3 == 0 ? 0 : 255)}});  // pixels 0, 3 and 6 transparent
  }
  std::vector<uint8_t> offPalette = rgb;
  // Pixel 6 of a picture 4 wide is x = 2, y = 1. Pixel 7 gets a wrong red as well, so the message
  // has to name the first bad pixel and count both.
  offPalette[3 * 6] = 1, offPalette[3 * 6 + 1] = 2, offPalette[3 * 6 + 2] = 3;  // pixel (2, 1)
  offPalette[3 * 7] = 1;                                                      // pixel (3, 1)
  std::vector<uint8_t> betweenTwo = Wide(rgb);
  // Six bytes make a 16-bit RGB pixel, and byte 1 of them is the low half of red. 0xFF12 has
  // unequal halves, so it is no widened 8-bit value; a reader that dropped the low byte would
  // wrongly take the pixel for white.
  betweenTwo[6 * 5 + 1] = 0x12;  // pixel (1, 1): red 0xFF12
  std::vector<uint8_t> halfSeen = rgba;
  // Byte 3 of pixel 5 is its alpha. 128 is neither clear nor opaque, so the pixel has no colour
  // number although its white is in the palette.
  halfSeen[4 * 5 + 3] = 128;  // pixel (1, 1)
  struct Case {
    const char* Name;
    PngPicture Picture;
    std::vector<uint8_t> Numbers;  // expected colour numbers, or empty for a refusal
    const char* Says;              // in the refusal
  };
  // In the 4-bit case a byte holds two pixels, the high half first: 0x15 is 1 then 5, 0x23 is 2
  // then 3, which spells out the same eight indices as reorderedPixels. In the game's own palette
  // order 248, 255 and 31 keep their numbers, where a match by colour alone would turn them into
  // 16 and 15. In the grey case nothing is transparent, so black is 16.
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
       "pixel (2, 1) is #010203, not a colour of the palette (the nearest is colour 16, #000000); 2 pixels are off "
       "the palette"},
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
    Write("in.png", MakePng(c.Picture));
    // The output exists before each run. After a refusal it must still read "old", which proves
    // that the tool neither emptied nor replaced it before it found the fault.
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
    // 7 bytes of file header, 4 of image size and 8 pixels. The size words are low byte first, and
    // the width counts bits: 4 pixels of 8 bits give 32, and the height is 2.
    ASSERT_EQ(file.size(), 7u + 4u + 8u);
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 7, file.begin() + 11), std::vector<uint8_t>({32, 0, 2, 0}));
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 11, file.end()), c.Numbers);
  }
}

TEST_F(AuthorPathTest, FromPngMatchesAGivenPaletteFile) {
  // A palette file whose colour 9 is (1, 2, 3) in 6 bits: the PNG's (4, 8, 12) is colour 9.
  std::vector<uint8_t> pal = {0xFD, 0, 0, 0, 0, 0xFF, 0x03};
  // The header above claims 0x03FF = 1023 bytes, one short of 256 entries of four, so the push
  // stops at 7 + 1023 = 1030 and the last entry goes without its fourth byte. All entries but
  // colour 9 are the default ones, so colour 4 keeps its number under this palette.
  for (int c = 0; c < 256; ++c)
    for (int part = 0; part < 4; ++part)
      if (pal.size() < 1030) pal.push_back(part == 3 ? 0 : uint8_t(c == 9 ? part + 1 : DefaultPalette[c][part]));
  Write("mine.pal", pal);
  std::vector<uint8_t> samples = Joined({Colour(4), {4, 8, 12}});
  Write("in.png", MakePng({2, 1, PNG_COLOR_TYPE_RGB, 8, false, samples, {}, {}}));
  // Without the option the default palette is used, and it has no #04080C. The same picture then
  // succeeds with mine.pal, so only the palette makes the difference.
  EXPECT_EQ(Run({"from-png", "in.png", "out.mpx", "image"}), 1);
  EXPECT_NE(Err.find("pixel (1, 0) is #04080C"), std::string::npos) << Err;
  ASSERT_EQ(Run({"from-png", "in.png", "out.mpx", "image", "--palette", "mine.pal"}), 0) << Err;
  std::vector<uint8_t> file = Read("out.mpx");
  EXPECT_EQ(std::vector<uint8_t>(file.end() - 2, file.end()), std::vector<uint8_t>({4, 9}));
  EXPECT_EQ(Run({"from-png", "in.png", "out.mpx", "image", "--palette", "mfig01.mpx"}), 1);
  EXPECT_NE(Err.find("mfig01.mpx: payload of 2580 bytes is not a palette"), std::string::npos) << Err;
  // An option without its value is a fault of the command line, hence status 2, not the 1 of a
  // file that cannot be used.
  EXPECT_EQ(Run({"from-png", "in.png", "out.mpx", "image", "--palette"}), 2);
}

TEST_F(AuthorPathTest, ToPngMarksColourZeroTransparentAndATileEditSurvivesAReorderedPalette) {
  ASSERT_EQ(Run({"to-png", "mtil01.mpx", "tiles.png"}), 0) << Err;
  std::string png = ReadText("tiles.png");
  size_t trns = png.find("tRNS");
  ASSERT_NE(trns, std::string::npos);
  // A PNG chunk is a 4-byte big-endian length, its type and its data. One byte of data, 0, makes
  // entry 0 transparent and leaves the others opaque. The explicit length 9 is needed because the
  // literal contains zero bytes, at which a plain conversion would stop.
  EXPECT_EQ(png.substr(trns - 4, 9), std::string("\0\0\0\1tRNS\0", 9));
  // PNG readers need the palette before its transparency, and both before the pixels.
  EXPECT_LT(png.find("PLTE"), trns);
  EXPECT_LT(trns, png.find("IDAT"));
}

TEST_F(AuthorPathTest, AOnePixelEditSavedWithTheColoursRenumberedChangesOnePixel) {
  // The tile sheet as a paint program saves it after one pixel is changed: the same picture
  // with the palette reversed (colour n stored as 255 - n), colour 0 marked by tRNS.
  std::vector<uint8_t> tiles = Read("mtil01.mpx");
  // 179 tiles of 260 bytes, 4 for the size and 256 pixels, behind the 7-byte header. The offsets
  // below rest on this layout.
  ASSERT_EQ(tiles.size(), 7u + 179u * 260u);
  std::vector<uint8_t> sheet(256 * 192, 255);  // colour 0 everywhere past tile 178
  // Tile k stands in column k % 16 and row k / 16 of the sheet, 16 pixels apart. Tile 18 therefore
  // starts at (32, 16), and its pixel (5, 4) is sheet pixel (37, 20), the one painted below.
  for (int k = 0; k < TileSlots; ++k)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        sheet[size_t((16 * (k / 16) + y) * 256 + 16 * (k % 16) + x)] =
            uint8_t(255 - tiles[7 + size_t(k) * 260 + 4 + size_t(y) * 16 + size_t(x)]);
  sheet[size_t(20 * 256 + 37)] = uint8_t(255 - 40);  // tile 18, pixel (5, 4) painted in colour 40
  std::vector<uint8_t> palette, alphas(256, 255);
  for (int n = 255; n >= 0; --n) palette = Joined({palette, Colour(n)});
  // With the palette reversed, colour 0 is entry 255, so that entry is the transparent one. A
  // reader that took index 0 for transparent would fail here.
  alphas[255] = 0;
  Write("edited.png", MakePng({256, 192, PNG_COLOR_TYPE_PALETTE, 8, false, sheet, palette, alphas}));
  ASSERT_EQ(Run({"from-png", "edited.png", "back.mpx", "tiles"}), 0) << Err;
  std::vector<uint8_t> expected = tiles;
  // The same pixel in the tile file: past the header and 18 whole tiles, past the 4 size bytes of
  // tile 18, then 4 rows of 16 and 5 more.
  expected[7 + 18 * 260 + 4 + 4 * 16 + 5] = 40;
  std::vector<uint8_t> back = Read("back.mpx");
  ASSERT_EQ(back.size(), expected.size());
  // Counting the differences makes a failure print one number in place of two vectors of 46547
  // bytes.
  size_t differing = 0;
  for (size_t k = 0; k < back.size(); ++k) differing += back[k] != expected[k];
  EXPECT_EQ(differing, 0u);
}

TEST_F(AuthorPathTest, ATileDrawnInAnRgbaPictureIsWhatTheGameShows) {
  // The tile sheet as an RGBA picture (colour 0 transparent), tile 1 painted over: colour 40
  // with its top row left transparent.
  std::vector<uint8_t> tiles = Read("mtil01.mpx");
  // Starts fully transparent, so the places of the sheet behind the last tile read back as colour
  // 0.
  std::vector<uint8_t> rgba(256 * 192 * 4, 0);
  auto put = [&](int x, int y, int number) {
    std::vector<uint8_t> colour = Colour(number);
    uint8_t* pixel = rgba.data() + 4 * size_t(y * 256 + x);
    // Colour 0 is written with alpha 0. If it were opaque, its black would come back as colour 16.
    pixel[0] = colour[0], pixel[1] = colour[1], pixel[2] = colour[2], pixel[3] = number == 0 ? 0 : 255;
  };
  for (int k = 0; k < TileSlots; ++k)
    for (int p = 0; p < 256; ++p) put(16 * (k % 16) + p % 16, 16 * (k / 16) + p / 16, tiles[7 + size_t(k) * 260 + 4 + size_t(p)]);
  // Tile 1 covers x 16 to 31 and y 0 to 15. The first 16 values of p are its top row, which
  // becomes colour 0; the other 15 rows become 40.
  for (int p = 0; p < 256; ++p) put(16 + p % 16, p / 16, p < 16 ? 0 : 40);
  Write("painted.png", MakePng({256, 192, PNG_COLOR_TYPE_RGB_ALPHA, 8, false, rgba, {}, {}}));
  // The result replaces the pack's own tile file, because the game run below loads its tiles from
  // the same folder.
  ASSERT_EQ(Run({"from-png", "painted.png", "mtil01.mpx", "tiles"}), 0) << Err;
  // The animation test's choice screen previews tile 1 at (128, 48).
  ReplayRun run = RunReplay(Dir, "x 1");
  ASSERT_EQ(run.Status, 0) << run.Stderr;
  std::vector<const ReplayFrame*> idle = IdleFrames(run);
  ASSERT_EQ(idle.size(), 3u);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) ASSERT_EQ(PixelAt(*idle[2], 128 + x, 48 + y), y == 0 ? 0 : 40) << x << ", " << y;
}

// ---- The map through Tiled's format ----

std::string Base64(const std::vector<uint8_t>& bytes) {
  static const char Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (size_t at = 0; at < bytes.size(); at += 3) {
    uint32_t group = uint32_t(bytes[at]) << 16;
    if (at + 1 < bytes.size()) group |= uint32_t(bytes[at + 1]) << 8;
    if (at + 2 < bytes.size()) group |= bytes[at + 2];
    size_t present = std::min<size_t>(3, bytes.size() - at);
    // n bytes present give n + 1 digits, and '=' fills up the four. The single byte 1 makes the
    // group 0x010000, so its digits are 0 and 16, and the text is "AQ==".
    for (size_t k = 0; k < 4; ++k) text += k <= present ? Digits[(group >> (18 - 6 * k)) & 63] : '=';
  }
  return text;
}

// zlib (windowBits 15) or gzip (31) data, as Tiled compresses its layers.
std::vector<uint8_t> Deflated(const std::vector<uint8_t>& bytes, int windowBits) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY), Z_OK);
  // The one deflate call with Z_FINISH returns Z_STREAM_END only if all output fits, so the buffer
  // takes zlib's own upper bound and some room more. The resize further down trims it to the bytes
  // written.
  std::vector<uint8_t> out(deflateBound(&stream, uLong(bytes.size())) + 32);
  // Unless ZLIB_CONST is defined, zlib declares next_in without const, though deflate does not
  // write to its input.
  stream.next_in = const_cast<Bytef*>(bytes.data());
  stream.avail_in = uInt(bytes.size());
  stream.next_out = out.data();
  stream.avail_out = uInt(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

// Adds to the pack folder what the map tests compare with: the map as numbers, the original bytes
// of its files, and an empty folder "out" to convert back into. The static helpers build maps in
// Tiled's format as text, so that a test can choose the encoding, the tile sets and the objects,
// or damage one of them.
class TiledMapTest : public AuthorPathTest {
 protected:
  void SetUp() override {
    AuthorPathTest::SetUp();
    // GTEST_SKIP returns only from the SetUp it stands in. Without this check the run below would
    // start a tool that is not there.
    if (IsSkipped()) return;
    ASSERT_EQ(Run({"map-csv", ".", "map.csv"}), 0) << Err;
    std::string text = ReadText("map.csv");
    // With line ends turned into commas, one split reads the whole map. The comma that the last
    // line end becomes adds no empty field, since getline finds nothing behind it, so stoi never
    // gets an empty string from it.
    std::replace(text.begin(), text.end(), '\n', ',');
    std::istringstream csv(text);
    for (std::string number; std::getline(csv, number, ',');) Tiles.push_back(std::stoi(number));
    ASSERT_EQ(Tiles.size(), 257u * 257u);
    // Read before a test changes anything, and in this order: ExpectMapFiles uses indices 0 to 2,
    // and the tests take index 3 for the control file.
    for (const char* piece : {"1.agm", "1a.agm", "1b.agm", "1.mcf"}) Pack.push_back(Read(piece));
    ASSERT_TRUE(NewFolder(Path("out")));
  }
  // The global ids of the pack's map with the tile set starting at firstGid.
  std::vector<uint32_t> Gids(uint32_t firstGid) const {
    std::vector<uint32_t> gids;
    // In Tiled's format id 0 means an empty cell, so tile 0 is stored as firstGid: with 20, tile 0
    // is id 20 and tile 178 is id 198.
    for (int tile : Tiles) gids.push_back(uint32_t(tile) + firstGid);
    return gids;
  }
  static std::vector<uint8_t> LittleEndian(const std::vector<uint32_t>& gids) {
    std::vector<uint8_t> bytes;
    for (uint32_t gid : gids) bytes.insert(bytes.end(), {uint8_t(gid), uint8_t(gid >> 8), uint8_t(gid >> 16), uint8_t(gid >> 24)});
    return bytes;
  }
  // The layer's <data> as Tiled writes it in each encoding.
  static std::string Data(const std::vector<uint32_t>& gids, const std::string& encoding) {
    if (encoding == "csv") {
      std::string text = "<data encoding=\"csv\">\n";
      // No comma follows the last id, and a line ends after each 257th, so the text has the rows
      // of the map.
      for (size_t k = 0; k < gids.size(); ++k) text += std::to_string(gids[k]) + (k + 1 < gids.size() ? "," : "") + (k % 257 == 256 ? "\n" : "");
      return text + "</data>";
    }
    if (encoding == "chunks") {
      // An infinite map's chunks of 16 x 16, from (0, 0) past the map's last row and column,
      // where they hold no tile.
      std::string text = "<data encoding=\"csv\">\n";
      // 272 = 17 x 16 is the first multiple of 16 that covers 257, so the last row and column of
      // chunks overhang the map by 15 cells. These cells are written as 0, and the index into gids
      // is formed only inside the map.
      for (int y = 0; y < 272; y += 16)
        for (int x = 0; x < 272; x += 16) {
          text += "<chunk x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"16\" height=\"16\">\n";
          for (int k = 0; k < 256; ++k) {
            int cx = x + k % 16, cy = y + k / 16;
            text += std::to_string(cx < 257 && cy < 257 ? gids[size_t(cx + 257 * cy)] : 0) + (k < 255 ? "," : "\n");
          }
          text += "</chunk>\n";
        }
      return text + "</data>";
    }
    std::vector<uint8_t> bytes = LittleEndian(gids);
    if (encoding == "base64") return "<data encoding=\"base64\">\n   " + Base64(bytes) + "\n  </data>";
    if (encoding == "zstd") {
      // A zstd frame of raw blocks (no compression, which any zstd reader takes): the magic
      // number, a header of no content size and a 128 KB window, blocks of at most 128 KB.
      std::vector<uint8_t> frame = {0x28, 0xB5, 0x2F, 0xFD, 0x00, 0x38};
      for (size_t at = 0; at < bytes.size(); at += 131072) {
        size_t size = std::min<size_t>(131072, bytes.size() - at);
        // A block header is three bytes, low byte first: bit 0 marks the last block, bits 1 and 2
        // are the type, 0 for raw, and the size follows from bit 3. The map's 66049 x 4 = 264196
        // bytes make two full blocks and one of 2052, whose header is 2052 x 8 + 1 = 0x4021.
        uint32_t header = uint32_t(size) << 3 | (at + size == bytes.size() ? 1u : 0u);
        frame.insert(frame.end(), {uint8_t(header), uint8_t(header >> 8), uint8_t(header >> 16)});
        frame.insert(frame.end(), bytes.begin() + long(at), bytes.begin() + long(at + size));
      }
      return "<data encoding=\"base64\" compression=\"zstd\">\n   " + Base64(frame) + "\n  </data>";
    }
    // Any encoding not handled above lands here and is also written out as the compression name,
    // so a caller passes "zlib" or "gzip".
    int windowBits = encoding == "zlib" ? 15 : 31;
    return "<data encoding=\"base64\" compression=\"" + encoding + "\">\n   " + Base64(Deflated(bytes, windowBits)) +
           "\n  </data>";
  }
  // A map as Tiled 1.10 saves it: its own attributes, tile sets by file, objects with class.
  static std::string TiledMap(const std::string& data, const std::string& tilesets = "", const std::string& extra = "",
                              const std::string& size = "width=\"257\" height=\"257\"") {
    // size replaces the map's own width and height only; the layer stays 257 x 257. An empty
    // tilesets stands for the single set mtil01 from id 1, which fits the ids of Gids(1).
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<map version=\"1.10\" tiledversion=\"1.10.2\" orientation=\"orthogonal\" renderorder=\"right-down\" " +
           size + " tilewidth=\"16\" tileheight=\"16\" infinite=\"0\" nextlayerid=\"3\" nextobjectid=\"3\">\n" +
           (tilesets.empty() ? " <tileset firstgid=\"1\" source=\"mtil01.tsx\"/>\n" : tilesets) +
           " <layer id=\"1\" name=\"Tile Layer 1\" width=\"257\" height=\"257\">\n  " + data + "\n </layer>\n" + extra +
           "</map>\n";
  }
  // Compares with the bytes kept from SetUp, not with the files now in the pack folder, so it also
  // serves to show that the pack folder itself was left alone.
  void ExpectMapFiles(const std::string& dir) {
    const char* pieces[3] = {"1.agm", "1a.agm", "1b.agm"};
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Read(dir + "/" + pieces[k]), Pack[size_t(k)]) << pieces[k];
  }
  std::vector<int> Tiles;
  std::vector<std::vector<uint8_t>> Pack;  // 1.agm, 1a.agm, 1b.agm, 1.mcf as the pack wrote them
};

TEST_F(TiledMapTest, OurTmxRoundTripsEveryByteOfTheMapAndControlFile) {
  ASSERT_EQ(Run({"map-tmx", ".", "tiled/world.tmx"}), 0) << Err;  // the folder is made
  WriteText("plain", "a file");
  EXPECT_EQ(Run({"map-tmx", ".", "plain/world.tmx"}), 1);  // where no folder can be
#ifdef _WIN32
  // Windows finds no path through a file, so the folder is to be made, and cannot be.
  EXPECT_EQ(Err.find("plain/: is not a directory"), 0u) << Err;
#else
  EXPECT_EQ(Err.find("plain/world.tmx: cannot open: Not a directory"), 0u) << Err;
#endif
  std::string tmx = ReadText("tiled/world.tmx");
  EXPECT_NE(tmx.find("width=\"257\" height=\"257\" tilewidth=\"16\" tileheight=\"16\""), std::string::npos);
  EXPECT_NE(tmx.find("<data encoding=\"csv\">"), std::string::npos);
  EXPECT_NE(tmx.find("<tileset firstgid=\"1\" source=\"mtil01.tsx\""), std::string::npos);
  EXPECT_NE(tmx.find("<objectgroup id=\"2\" name=\"map control\">"), std::string::npos);
  EXPECT_NE(ReadText("tiled/mtil01.tsx").find("<image source=\"mtil01.png\" width=\"256\" height=\"192\""),
            std::string::npos);
  // The tile set's image is the tile sheet itself, so from-png takes it back as it is; an
  // export over it again is fine, but not over tiles drawn there and not yet brought back.
  ASSERT_EQ(Run({"from-png", "tiled/mtil01.png", "tiles.mpx", "tiles"}), 0) << Err;
  EXPECT_EQ(Read("tiles.mpx"), Read("mtil01.mpx"));
  ASSERT_EQ(Run({"map-tmx", ".", "tiled/world.tmx"}), 0) << Err;
  std::vector<uint8_t> tiles = Read("mtil01.mpx");
  // Changes one bit of pixel 100 of tile 0, so that the sheet drawn from this file no longer
  // agrees with mtil01.mpx.
  tiles[7 + 4 + 100] ^= 1;
  Write("drawn.mpx", tiles);
  ASSERT_EQ(Run({"to-png", "drawn.mpx", "tiled/mtil01.png"}), 0) << Err;
  std::vector<uint8_t> drawn = Read("tiled/mtil01.png");
  EXPECT_EQ(Run({"map-tmx", ".", "tiled/world.tmx"}), 1);
  EXPECT_NE(Err.find("tiled/mtil01.png: holds tiles other than ./mtil01.mpx"), std::string::npos) << Err;
  // The refused export must leave the drawn sheet as it was. Once from-png has brought the drawing
  // into mtil01.mpx, sheet and tile file agree again and the same export passes.
  EXPECT_EQ(Read("tiled/mtil01.png"), drawn);
  ASSERT_EQ(Run({"from-png", "tiled/mtil01.png", "mtil01.mpx", "tiles"}), 0) << Err;
  ASSERT_EQ(Run({"map-tmx", ".", "tiled/world.tmx"}), 0) << Err;
  // Back without --mcf: the map files, 1.mcf untouched; with it: 1.mcf too, byte for byte.
  WriteText("out/1.mcf", "mine");
  ASSERT_EQ(Run({"map-from-tmx", "tiled/world.tmx", "out"}), 0) << Err;
  ExpectMapFiles("out");
  EXPECT_EQ(ReadText("out/1.mcf"), "mine");
  ASSERT_EQ(Run({"map-from-tmx", "tiled/world.tmx", "out", "--mcf"}), 0) << Err;
  EXPECT_EQ(Read("out/1.mcf"), Pack[3]);
}

TEST_F(TiledMapTest, MapControlTextsTravelThroughTheObjectLayer) {
  // Commas, line ends and the last code the font holds inside quotes; a quote in an unquoted
  // text; a count above the objects (records past the list's room were dropped by the reader) becomes theirs.
  const std::string control =
      "1\r\n-5,0,32767,-32768,1,2\r\n3\r\n1,2,3,4,5,\"a, b\r\nc ~\x7F\"\r\n6,7,8,9,10,say \"hi\"\r\n"
      "0,0,0,0,0,\"\"\r\n";
  WriteText("1.mcf", control);
  ASSERT_EQ(Run({"map-tmx", ".", "world.tmx"}), 0) << Err;
  ASSERT_EQ(Run({"map-from-tmx", "world.tmx", "out", "--mcf"}), 0) << Err;
  // The comparison is by bytes, so quotes must return just where they were: around the text with a
  // comma and a line end, around the empty one, and not around say "hi". The numbers include both
  // 16-bit limits, 32767 and -32768.
  EXPECT_EQ(ReadText("out/1.mcf"), control);
  // Records past the game's room (it keeps 101 and reads past the rest) travel all the same,
  // with the count the file gives, and the way back says what the game keeps.
  std::string many = "150\r\n";
  for (int k = 0; k < 150; ++k) many += std::to_string(k) + "," + std::to_string(k % 7) + ",1,2,3,-4\r\n";
  many += "1\r\n3,300,0,0,0,\"far\"\r\n";
  WriteText("1.mcf", many);
  ASSERT_EQ(Run({"map-tmx", ".", "many.tmx"}), 0) << Err;
  ASSERT_EQ(Run({"map-from-tmx", "many.tmx", "out", "--mcf"}), 0) << Err;
  EXPECT_EQ(ReadText("out/1.mcf"), many);
  // The run succeeds, and this warning must be all of stderr. 150 records are more than the 101
  // kept, while the one list2 record is far below 1000.
  EXPECT_EQ(Err, "many.tmx: warning: layer 'map control' holds 150 list1 and 1 list2 records; the game keeps the first "
                 "101 and 1000 and reads past the rest\n");
  WriteText("1.mcf", control);
  // A text the file cannot hold is refused, naming the record; nothing is written.
  std::string tmx = ReadText("world.tmx");
  size_t text = tmx.find("say &quot;hi&quot;");
  ASSERT_NE(text, std::string::npos) << tmx.substr(tmx.find("<objectgroup"));
  // 18 is the length of the escaped text it replaces. The new text, "hi", you, cannot be written
  // either way: in quotes it would end at its first inner quote, and without them it begins with a
  // quote and breaks off at the comma.
  WriteText("bad.tmx", tmx.replace(text, 18, "&quot;hi&quot;, you"));
  WriteText("out/1.mcf", "old");
  EXPECT_EQ(Run({"map-from-tmx", "bad.tmx", "out", "--mcf"}), 1);
  EXPECT_NE(Err.find("bad.tmx: list 2, record 1: its text holds a double quote"), std::string::npos) << Err;
  EXPECT_EQ(ReadText("out/1.mcf"), "old");
}

TEST_F(TiledMapTest, MapsSavedByTiledInEveryEncodingReadBack) {
  // The door stands in cell (1, 2), which its first two fields become whatever its properties
  // say; the sign stands left of the map and keeps its own.
  const std::string objects =
      " <objectgroup id=\"2\" name=\"map control\">\n  <object id=\"1\" name=\"door\" class=\"list1\" x=\"16\" y=\"47.5\">\n"
      "   <properties>\n    <property name=\"f1\" type=\"int\" value=\"1\"/>\n    <property name=\"f2\" type=\"int\" value=\"2\"/>\n"
      "    <property name=\"f3\" type=\"int\" value=\"3\"/>\n    <property name=\"f4\" type=\"int\" value=\"4\"/>\n"
      "    <property name=\"f5\" type=\"int\" value=\"5\"/>\n    <property name=\"f6\" type=\"int\" value=\"6\"/>\n"
      "   </properties>\n  </object>\n  <object id=\"2\" class=\"list2\" x=\"-16\" y=\"0\">\n   <properties>\n"
      "    <property name=\"f1\" type=\"int\" value=\"7\"/>\n    <property name=\"f2\" type=\"int\" value=\"8\"/>\n"
      "    <property name=\"f3\" type=\"int\" value=\"9\"/>\n    <property name=\"f4\" type=\"int\" value=\"10\"/>\n"
      "    <property name=\"f5\" type=\"int\" value=\"11\"/>\n    <property name=\"text\">two\nlines</property>\n"
      "   </properties>\n  </object>\n </objectgroup>\n";
  // The pack's tile set comes second here, from another folder and in capitals, so it has to be
  // recognised by its file name without regard to case. The ids 1 to 19 are left to the first set.
  const std::string twoTilesets =
      " <tileset firstgid=\"1\" source=\"trees.tsx\"/>\n <tileset firstgid=\"20\" source=\"../art/MTIL01.tsx\"/>\n";
  struct Case {
    const char* Encoding;
    uint32_t FirstGid;
    std::string Tilesets;
  };
  for (const Case& c : {Case{"csv", 1, ""}, Case{"base64", 1, ""}, Case{"zlib", 1, ""}, Case{"gzip", 1, ""},
                        Case{"zstd", 1, ""}, Case{"chunks", 1, ""}, Case{"zlib", 20, twoTilesets}}) {
    SCOPED_TRACE(std::string(c.Encoding) + " from id " + std::to_string(c.FirstGid));
    std::string map = TiledMap(Data(Gids(c.FirstGid), c.Encoding), c.Tilesets, objects);
    // Chunks are read only from a map marked infinite; the refusals in the next test include the
    // same layer without that mark. 12 is the length of infinite="0".
    if (std::string(c.Encoding) == "chunks") map.replace(map.find("infinite=\"0\""), 12, "infinite=\"1\"");
    WriteText("tiled.tmx", map);
    ASSERT_EQ(Run({"map-from-tmx", "tiled.tmx", "out", "--mcf"}), 0) << Err;
    ExpectMapFiles("out");
    // y = 47.5 lies in row 2, since 47.5 / 16 is just under 3. The line end inside the text comes
    // back as the single line feed it was, while the records themselves end in CR LF.
    EXPECT_EQ(ReadText("out/1.mcf"), "1\r\n1,2,3,4,5,6\r\n1\r\n7,8,9,10,11,\"two\nlines\"\r\n");
  }
}

TEST_F(TiledMapTest, MapsTheGameCannotHoldAreRefusedNamingTheCause) {
  std::vector<uint32_t> flipped = Gids(1), foreign = Gids(20), fewer = Gids(1);
  // The top three bits of an id are Tiled's marks for flipping and rotating. The message names the
  // first marked cell, (3, 2), and counts the cells (9, 9) and (10, 9) as the 2 more.
  flipped[3 + 257 * 2] |= 0x80000000u;
  flipped[9 + 257 * 9] |= 0x40000000u;
  flipped[10 + 257 * 9] |= 0x20000000u;
  // Id 3 lies below mtil01's first id, 20. With the set 'trees' from id 1 it is that set's tile 3
  // - 1 = 2; with mtil01 alone it belongs to no set. The two cases below expect these two
  // messages.
  foreign[5] = 3;
  fewer.pop_back();
  const std::string twoTilesets =
      " <tileset firstgid=\"1\" name=\"trees\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"19\" columns=\"1\"/>\n"
      " <tileset firstgid=\"20\" source=\"mtil01.tsx\"/>\n";
  std::string zlib = Data(Gids(1), "zlib");
  // The cut also loses the closing tag, so that is put back. Otherwise the file would be refused
  // as bad XML before anything was inflated.
  std::string cut = zlib.substr(0, zlib.size() / 2) + "\n  </data>";
  std::string lzma = zlib;
  lzma.replace(lzma.find("zlib"), 4, "lzma");
  std::string zstd = Data(Gids(1), "zstd");
  std::string zstdCut = zstd.substr(0, zstd.size() / 2) + "\n  </data>";
  std::string chunks = Data(Gids(1), "chunks");
  std::string firstChunk = "<chunk x=\"0\" y=\"0\"";
  // Leaves out the first chunk with its closing tag and line end, 8 + 1 characters. This has to
  // come before the next line, because replace there changes chunks itself.
  std::string gap = chunks.substr(0, chunks.find(firstChunk)) + chunks.substr(chunks.find("</chunk>") + 9);
  // The last value of the last chunk is cell (271, 271), far outside the map, and turns from 0 to
  // 1. The later case that passes chunks without the infinite mark gets this altered text too, but
  // expects to be refused for having chunks at all.
  std::string outside = chunks.replace(chunks.rfind(",0\n</chunk>"), 3, ",1\n");
  std::string csv = Data(Gids(1), "csv");
  std::string layer2 = " <layer id=\"2\" name=\"more\" width=\"257\" height=\"257\">\n  " + csv + "\n </layer>\n";
  auto infinite = [&](const std::string& data) {
    std::string map = TiledMap(data);
    return map.replace(map.find("infinite=\"0\""), 12, "infinite=\"1\"");
  };
  struct Case {
    std::string Text;
    std::string Says;
  };
  const Case cases[] = {
      {TiledMap(Data(flipped, "csv")),
       "cell (3, 2) holds tile " + std::to_string(Tiles[3 + 257 * 2]) + " of mtil01 flipped or rotated (and 2 more cells)"},
      {TiledMap(Data(foreign, "base64"), twoTilesets),
       "cell (5, 0) holds tile 2 of the other tile set 'trees', not one of the tiles 0..178 of mtil01"},
      {TiledMap(Data(foreign, "csv"), " <tileset firstgid=\"20\" source=\"mtil01.tsx\"/>\n"),
       "cell (5, 0) holds tile id 3, which no tile set of the map holds"},
      {"{\"type\": \"map\"}", "holds JSON, not XML: a map saved in Tiled's JSON format is read from a file named .tmj"},
      {TiledMap(Data(fewer, "csv")), "the layer data holds 66048 cells; the map has 66049"},
      {TiledMap(csv, "", layer2), "has 2 tile layers ('Tile Layer 1', 'more'); the game's map is one layer"},
      {TiledMap(csv, "", "", "width=\"100\" height=\"257\""), "is a map of 100 x 257 tiles of 16 x 16"},
      {infinite(gap), "no chunk holds cell (0, 0), so the chunks do not cover the 257 x 257 map from (0, 0)"},
      {infinite(outside), "cell (271, 271) holds a tile outside the 257 x 257 map"},
      {TiledMap(chunks), "the tile layer is stored in chunks (an infinite map)"},
      {TiledMap(cut), "cannot be inflated"},
      {TiledMap(zstdCut), "cannot be inflated (zstd: "},
      {TiledMap(lzma), "compressed with \"lzma\" is not read"},
      {TiledMap(csv, " <tileset firstgid=\"1\" source=\"a.tsx\"/>\n <tileset firstgid=\"200\" source=\"b.tsx\"/>\n"),
       "has several tile sets and none is mtil01"},
      {"<map><layer>", "is not well-formed XML"},
      {"<tileset/>", "is not a Tiled map"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Says);
    WriteText("bad.tmx", c.Text);
    // The target is the pack folder itself, so the check after the loop proves that none of these
    // refusals wrote over a map file.
    EXPECT_EQ(Run({"map-from-tmx", "bad.tmx", "."}), 1);
    EXPECT_NE(Err.find("bad.tmx: "), std::string::npos) << Err;
    EXPECT_NE(Err.find(c.Says), std::string::npos) << Err;
  }
  ExpectMapFiles(".");  // never touched
  // --mcf with no map control layer has nothing to write; a bad object is named with its real
  // type, and only --mcf looks at the objects at all.
  WriteText("plain.tmx", TiledMap(csv));
  EXPECT_EQ(Run({"map-from-tmx", "plain.tmx", ".", "--mcf"}), 1);
  EXPECT_NE(Err.find("has no \"map control\" object layer"), std::string::npos) << Err;
  // Here Text is just one object element; the loop wraps it in the map control layer of an
  // otherwise good map, so that the object is the only cause of a refusal.
  const Case objects[] = {
      {"<object id=\"7\" type=\"list1\" x=\"-16\"><properties><property name=\"f3\" value=\"x\"/></properties></object>",
       "map control object 1 (id 7): its property f3 is 'x', not a number -32768..32767"},
      {"<object id=\"8\" x=\"5\" y=\"5\"/>", "map control object 1 (id 8) has the type '' (none); a record is of type "
                                            "list1 or list2 (objecttypes.xml beside the map offers both)"},
      {"<object id=\"9\" name=\"list1 door\" type=\"door\"/>",
       "map control object 1 (id 9, named 'list1 door') has the type 'door'"},
  };
  for (const Case& c : objects) {
    SCOPED_TRACE(c.Says);
    WriteText("objects.tmx", TiledMap(csv, "", " <objectgroup id=\"2\" name=\"map control\">\n  " + c.Text + "\n </objectgroup>\n"));
    EXPECT_EQ(Run({"map-from-tmx", "objects.tmx", ".", "--mcf"}), 1);
    EXPECT_NE(Err.find("objects.tmx: " + c.Says), std::string::npos) << Err;
    EXPECT_EQ(Read("1.mcf"), Pack[3]);
    // The same map passes without --mcf, which shows that the fault lies in the object and that
    // the objects are not looked at then.
    EXPECT_EQ(Run({"map-from-tmx", "objects.tmx", "."}), 0) << Err;
  }
  // A map cell naming no tile has no place in a Tiled map: map-tmx refuses it.
  std::vector<uint8_t> piece = Read("1.agm");
  // Cell 300 of the row-by-row map is (43, 1), since 300 = 257 + 43. The bytes 2C 01 are the
  // number 300 as well, beyond the last tile, 178.
  piece[7 + 2 * 300] = 0x2C, piece[7 + 2 * 300 + 1] = 0x01;
  Write("1.agm", piece);
  EXPECT_EQ(Run({"map-tmx", ".", "odd.tmx"}), 1);
  EXPECT_NE(Err.find("cell (43, 1) holds 300, no tile of the tile set"), std::string::npos) << Err;
}

// ---- The checker, and messages that lead to the cause ----

TEST_F(AuthorPathTest, CheckFindsTheBuiltInPackGood) {
  EXPECT_EQ(Run({"check", "."}), 0) << Out << Err;
  EXPECT_EQ(Out.find(": error:"), std::string::npos) << Out;
  EXPECT_EQ(Out, ".: the game would run; 0 errors, 0 warnings\n");
  EXPECT_EQ(Err, "");
  EXPECT_EQ(Run({"check", "nowhere"}), 1);
  EXPECT_EQ(Err, "nowhere: is not a folder\n");
}

TEST_F(AuthorPathTest, CheckListsEveryProblemOfABrokenFolder) {
  ASSERT_TRUE(RemoveFile(Path("mfig03.mpx")));
  std::vector<uint8_t> sprites = Read("mfig02.mpx");
  // Clears the 512 pixels of each of the five images and keeps the 4 size bytes in front of them,
  // so the file still loads and only its pictures are empty.
  for (int k = 0; k < 5; ++k) std::fill(sprites.begin() + 7 + 516 * k + 4, sprites.begin() + 7 + 516 * (k + 1), 0);
  Write("mfig02.mpx", sprites);
  std::vector<uint8_t> tiles = Read("mtil01.mpx");
  // The header still claims all 46540 bytes and 2000 follow it, which the game reports as a bad
  // file mode.
  Write("mtil01.mpx", std::vector<uint8_t>(tiles.begin(), tiles.begin() + 2007));
  std::string control = ReadText("1.mcf");
  // Removing each CR leaves lines that end in a line feed alone. The reader does not end a line
  // there, and so runs past the end of the file.
  control.erase(std::remove(control.begin(), control.end(), '\r'), control.end());
  WriteText("1.mcf", control);
  std::vector<uint8_t> first = Read("1.agm");
  first[7 + 20] = 0x2C, first[7 + 21] = 0x01;  // cell (10, 0): 300
  Write("1.agm", first);
  // The second piece as a tool writes a whole 64 KiB window: the length wraps to 0.
  std::vector<uint8_t> second = Read("1a.agm");
  // One byte more makes the payload 65536 bytes, which a 16-bit length can only hold as 0. The
  // game then loads nothing of the piece, and all 65536 bytes count as unread.
  second[5] = second[6] = 0;
  second.push_back(0);
  Write("1a.agm", second);
  std::vector<uint8_t> third = Read("1b.agm");
  // Header and file agree on 1000 bytes here, so this is only a warning. The piece starts at map
  // byte 131072, so the zeros begin at 132072 and run to the map's last byte, 132097.
  third[5] = uint8_t(1000 & 0xFF), third[6] = uint8_t(1000 >> 8);
  Write("1b.agm", std::vector<uint8_t>(third.begin(), third.begin() + 1007));
  std::vector<uint8_t> logo = Read("triangle.mpx");
  logo.insert(logo.end(), {1, 2, 3, 4, 5});
  Write("triangle.mpx", logo);

  EXPECT_EQ(Run({"check", "."}), 1) << Out;
  const char* expected[] = {
      "./mfig03.mpx: error: the game stops with \"File not found\"",
      "./1.mcf: error: the game stops with \"Input past end of file\"",
      "; hint: line 1 ends with a line feed alone",
      "./mtil01.mpx: error: the game stops with \"Bad file mode\"",
      "./1a.agm: warning: 65536 bytes behind the 0-byte payload are never read",
      "./triangle.mpx: warning: 5 bytes behind the",
      "./mfig02.mpx: warning: every image is empty",
      "./1.agm: warning: 1 map cell names no tile (first: cell (10, 0) holds 300); the walkaround leaves them black",
      "./1a.agm: warning: payload of 0 bytes leaves map bytes 65536..131070 at zero",
      "./1a.agm: warning: map byte 131071 (the high byte of cell (0, 255)) cannot be stored",
      "./1b.agm: warning: payload of 1000 bytes leaves map bytes 132072..132097 at zero",
      ".: the game would stop at start; 3 errors, 7 warnings",
  };
  // Each search starts where the last line was found, so the order of the report is tested too. A
  // missing line leaves the position alone, and the lines after it are still looked for.
  size_t at = 0;
  for (const char* line : expected) {
    size_t found = Out.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << "\n" << Out;
    if (found != std::string::npos) at = found;
  }
  // The game itself stops at the first of them with the same message.
  ReplayRun run = RunReplay(Dir, "x");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Stderr, "vestrel: mfig03.mpx: File not found\n");
}

TEST_F(AuthorPathTest, MapControlFailuresSayWhenLineEndsOrBlankLinesAreTheCause) {
  struct Case {
    const char* Name;
    std::string Text;
    int Status;
    std::string Hint;  // "" for none
  };
  // The blank line is taken for a field, which moves each later value one place. The overflow case
  // has a blank line as well, but fails before it matters, so a hint there would mislead.
  const Case cases[] = {
      {"line feeds alone", "0\n0\n", 1, "hint: line 1 ends with a line feed alone; the reader needs CR LF"},
      {"a blank line shifts the fields", "1\r\n\r\n1,2,3,4,5,6\r\n0\r\n", 1, "hint: line 2 is blank; the reader takes"},
      {"a later lone line feed", "1\r\n1,2,3\n4,5,6\r\n2\r\n", 1, "hint: line 2 ends with a line feed alone"},
      {"a good file", "1\r\n1,2,3,4,5,6\r\n0\r\n", 0, ""},
      {"overflow, nothing to do with line ends", "40000\r\n\r\n", 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteText("c.mcf", c.Text);
    EXPECT_EQ(Run({"mcf", "c.mcf"}), c.Status) << Err;
    size_t hint = Err.find("c.mcf: hint: ");
    if (c.Hint.empty()) {
      EXPECT_EQ(hint, std::string::npos) << Err;
      continue;
    }
    // The reader's own line first, as before, then the hint on a line of its own.
    EXPECT_EQ(Err.find("c.mcf: Input past end of file (line "), 0u) << Err;
    EXPECT_NE(Err.find("\nc.mcf: " + c.Hint), std::string::npos) << Err;
    EXPECT_EQ(Out, "");
  }
  // The game says the same on stderr, a line after its report; the screen shows the report alone.
  WriteText("1.mcf", "0\n0\n");
  ReplayRun run = RunReplay(Dir, "x");
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Stderr.substr(0, run.Stderr.find('\n') + 1),
            "vestrel: 1.mcf (line 3, column 1: the second count): Input past end of file\n");
  EXPECT_NE(run.Stderr.find("\nvestrel: 1.mcf: hint: line 1 ends with a line feed alone"), std::string::npos)
      << run.Stderr;
}

TEST_F(AuthorPathTest, InfoTellsAMapControlFileByNameOrContent) {
  ASSERT_EQ(Run({"info", "1.mcf"}), 0) << Err;
  EXPECT_EQ(Out.find("1.mcf\tkind\tmap control file\n"), 0u) << Out;
  EXPECT_NE(Out.find("1.mcf\tline-ends\tCR LF\t"), std::string::npos) << Out;
  EXPECT_NE(Out.find("\tLF alone\t0\tCR alone\t0\n"), std::string::npos) << Out;
  EXPECT_NE(Out.find("1.mcf\tcount1\t"), std::string::npos) << Out;
  EXPECT_EQ(Out.find("tag"), std::string::npos) << "no memory-image header invented: " << Out;
  WriteText("notes.txt", "2\n1,2,3,4,5,6\n\n");
  // The name says nothing here, so the kind comes from the content. Status 1 and the hint report
  // that the file cannot be read, yet the description is printed in full: 2 + 12 + 1 = 15 bytes in
  // three lines, the third of them blank.
  EXPECT_EQ(Run({"info", "notes.txt"}), 1);
  EXPECT_EQ(Out,
            "notes.txt\tkind\tmap control file\nnotes.txt\tsize\t15\nnotes.txt\tlines\t3\n"
            "notes.txt\tline-ends\tCR LF\t0\tLF alone\t3\tCR alone\t0\nnotes.txt\tblank\t1\tfirst line\t3\n");
  EXPECT_NE(Err.find("notes.txt: hint: line 1 ends with a line feed alone"), std::string::npos) << Err;
}

TEST_F(AuthorPathTest, ImageCommandsNameTheCommandThatServesAFile) {
  ASSERT_EQ(Run({"to-png", "triangle.mpx", "logo.png"}), 0) << Err;
  WriteText("world.tmx", "<map/>");
  WriteText("map.csv", "1,2\n");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"to-png", "1.mcf", "x.png"}, "1.mcf: is a map control file (text), not an image: 'vestrel-asset mcf FILE'"},
      {{"to-png", "1b.agm", "x.png"}, "1b.agm: is a piece of the tile map, not an image: 'vestrel-asset map-png"},
      {{"to-png", "logo.png", "x.png"}, "logo.png: is a PNG: 'vestrel-asset from-png"},
      {{"from-png", "mfig01.mpx", "x.mpx", "sprites"}, "mfig01.mpx: is a memory-image file, not a PNG: 'vestrel-asset to-png"},
      {{"from-png", "world.tmx", "x.mpx", "tiles"}, "world.tmx: is a Tiled map: 'vestrel-asset map-from-tmx"},
      {{"from-png", "map.csv", "x.mpx", "tiles"}, "map.csv: is map CSV text: 'vestrel-asset map-from-csv"},
      {{"from-png", "1.mcf", "x.mpx", "image"}, "1.mcf: is a map control file"},
  };
  for (const auto& [command, says] : cases) {
    SCOPED_TRACE(command[1]);
    EXPECT_EQ(Run(command), 1);
    EXPECT_EQ(Err.find(says), 0u) << Err;
    // No file has these output names at the start, and the cases share them, so a file written by
    // one case would also fail the later ones.
    EXPECT_FALSE(PathExists(Path(command[2]))) << "nothing written";
  }
}

// The game's file names say their kind: from-png writes no other kind under them, and no image
// under the name of a map piece, a map control file or a palette.
TEST_F(AuthorPathTest, FromPngRefusesAKindTheNameDoesNotHold) {
  // The picture is a proper tile sheet, so a refusal below can only come from the output's name.
  // The last two cases prove it by writing the same sheet under a tile set's name and under one
  // the game does not use.
  ASSERT_EQ(Run({"to-png", "mtil01.mpx", "tiles.png"}), 0) << Err;
  WriteText("notes.mcf", "0\r\n0\r\n");
  WriteText("mine.pal", "kept");
  struct Case {
    const char* Output;
    const char* Kind;
    int Status;
    const char* Says;  // the start of stderr after "vestrel-asset: "
  };
  const Case cases[] = {
      {"mfig01.mpx", "tiles", 2, "mfig01.mpx is the game's sprite set: the game loads it as KIND sprites, not as a tile set"},
      {"MFIG04.MPX", "tiles", 2, "MFIG04.MPX is the game's sprite set: the game loads it as KIND sprites"},
      {"triangle.mpx", "tiles", 2, "triangle.mpx is the game's single image: the game loads it as KIND image"},
      {"1.agm", "tiles", 2, "1.agm is the name of a map piece, not of an image file"},
      {"notes.mcf", "tiles", 2, "notes.mcf is the name of a map control file"},
      {"mine.pal", "tiles", 2, "mine.pal is the name of a palette file"},
      {"mtil01.mpx", "tiles", 0, ""},
      {"other.mpx", "tiles", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Output);
    // A name without a file counts as empty before and after, so one comparison covers both rules:
    // an existing file keeps its bytes, and a missing one is not made with any content.
    std::vector<uint8_t> before = PathExists(Path(c.Output)) ? Read(c.Output) : std::vector<uint8_t>();
    EXPECT_EQ(Run({"from-png", "tiles.png", c.Output, c.Kind}), c.Status);
    if (c.Status == 0) continue;
    EXPECT_EQ(Err.find(std::string("vestrel-asset: ") + c.Says), 0u) << Err;
    EXPECT_EQ(PathExists(Path(c.Output)) ? Read(c.Output) : std::vector<uint8_t>(), before);
  }
}

}  // namespace
