// vestrel-asset's converting commands run as an author runs them: to-png and from-png, map-png,
// map-csv and map-from-csv, with exact round trips, clear refusals of bad input, and outputs
// that never replace an input or a file they could not finish.
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "asset_tool_folder.h"
#include "replay_harness.h"
#include "test_png.h"

namespace {

// Runs the vestrel-asset commands in a temporary folder and judges them by exit code, by the text
// in Err or Out, and by the bytes of the files they leave. SetUp packs the folder first, so a test
// can read files such as mtil01.mpx or 1.agm, alter a copy in memory, write it back and run a
// command on it. The helpers move whole files as bytes, build small PNGs as input, and look into a
// resulting PNG through its header or its first decoded row. Exit code 0 stands for success
// (warnings included), 1 for refused input or output, 2 for a bad command line.
std::vector<uint8_t> ReadBytes(const std::string& path) {
  // A file that cannot be opened reads as no bytes, so two missing files compare equal: assert the
  // command's exit code before comparing what it wrote.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Binary mode keeps a byte 10 from becoming CR LF on Windows. The temporary stream closes at the
  // end of the statement, so the file is complete before the next command runs.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}
// Binary here too, so the line ends in the text reach the file exactly as the test wrote them.
void WriteText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// A PNG of the given colour type and bit depth, all pixels 0 (a palette PNG: up to 16 black
// entries).
std::vector<uint8_t> TestPng(int width, int height, int colourType, int bitDepth) {
  // Colour types other than RGB and RGB with alpha count as one channel.
  int channels = colourType == PNG_COLOR_TYPE_RGB ? 3 : colourType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 1;
  // Two bytes a sample, enough for a bit depth of 16; smaller depths need less than this.
  std::vector<uint8_t> samples(size_t(width) * size_t(height) * size_t(channels) * 2, 0);
  std::vector<uint8_t> palette;
  // Three bytes an entry: depth 1 gives 3 << 1 = 6 bytes, 2 entries; depth 8 is held to 3 << 4 =
  // 48 bytes, 16 entries. A PNG palette may not have more entries than its bit depth can address.
  if (colourType == PNG_COLOR_TYPE_PALETTE) palette.assign(size_t(3) << std::min(bitDepth, 4), 0);
  return MakePng({width, height, colourType, bitDepth, false, samples, palette, {}});
}

// The first row of an 8-bit PNG's pixels.
struct PngSource {
  // Borrowed: the vector must outlive the decoding.
  const std::vector<uint8_t>* Bytes;
  // The next byte to hand out; it moves on only after a read that fitted.
  size_t At;
};
// The read callback libpng calls for each piece of input it wants.
void SourceRead(png_structp png, png_bytep data, png_size_t size) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // png_error does not return: it jumps to the setjmp in DecodeFirstRow, so the copy below never
  // runs past the vector's end.
  if (source->At + size > source->Bytes->size()) png_error(png, "short");
  std::copy(source->Bytes->begin() + long(source->At), source->Bytes->begin() + long(source->At + size), data);
  source->At += size;
}
// Takes plain pointers and holds no object with a destructor, because libpng leaves by longjmp,
// which runs none. The two libpng pointers are set before setjmp and not changed until they are
// destroyed, so they are still valid in the error branch.
bool DecodeFirstRow(PngSource* source, png_bytep row, png_uint_32 capacity) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, source, SourceRead);
  png_read_info(png, info);
  // png_read_row writes a full row whatever the buffer's size, so a row that would not fit is
  // turned into an error first.
  if (png_get_rowbytes(png, info) > capacity) png_error(png, "wide");
  png_read_row(png, row, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}
std::vector<uint8_t> FirstRow(const std::vector<uint8_t>& png) {
  // Wide enough for the map picture's 4112 one-byte pixels; bytes past the image's width stay 0.
  std::vector<uint8_t> row(8192, 0);
  PngSource source{&png, 0};
  EXPECT_TRUE(DecodeFirstRow(&source, row.data(), png_uint_32(row.size())));
  return row;
}

// Width and height from a PNG's header.
std::pair<int, int> PngSize(const std::vector<uint8_t>& png) {
  // The 8-byte signature, the chunk's length and its type fill bytes 0 to 15; width and height
  // follow as big-endian words of four bytes at 16 and 20. Bytes 0, 0, 16, 16 give 16 << 8 | 16 =
  // 4112. Shorter input gives 0 x 0, which no test expects.
  if (png.size() < 24) return {0, 0};
  auto big = [&](size_t at) { return int(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]); };
  return {big(16), big(20)};
}

class AssetConvertTest : public AssetToolFolder {
 protected:
  void SetUp() override {
    // The skip returns from SetUp at once and the test body is not run.
    if (!IsRegularFile(AssetBinary())) GTEST_SKIP() << "vestrel-asset is not built";
    Dir = MakeTempDir("asset-convert");
    // A failure here is fatal, so no test body runs without the packed files.
    ASSERT_EQ(Run({"pack", "."}), 0) << Err;
  }
};

// Byte equality is the measure: header, record layout and pixels must all survive the trip through
// a PNG.
TEST_F(AssetConvertTest, ToPngAndBackGiveTheSameFile) {
  struct Case {
    const char* File;
    const char* Kind;
    int Width, Height;
  };
  // The tile sheet's 256 x 192 pixels are 16 x 12 = 192 cells of 16 x 16, room for the 179 tiles
  // numbered 0 to 178.
  for (const Case& c : {Case{"mfig01.mpx", "sprites", 80, 32}, Case{"mfig04.mpx", "sprites", 80, 32},
                        Case{"mtil01.mpx", "tiles", 256, 192}, Case{"triangle.mpx", "image", 16, 16}}) {
    SCOPED_TRACE(c.File);
    ASSERT_EQ(Run({"to-png", c.File, "sheet.png"}), 0) << Err;
    EXPECT_EQ(PngSize(ReadBytes(Path("sheet.png"))), std::make_pair(c.Width, c.Height));
    ASSERT_EQ(Run({"from-png", "sheet.png", "back.mpx", c.Kind}), 0) << Err;
    EXPECT_EQ(ReadBytes(Path("back.mpx")), ReadBytes(Path(c.File)));
  }
}

// What the game accepts, the tools bring out: a tile record of another size (the game draws it
// as its header says) and cells naming no tile.
TEST_F(AssetConvertTest, ATileRecordOfAnotherSizeIsDrawnAsTheGameDrawsIt) {
  std::vector<uint8_t> tiles = ReadBytes(Path("mtil01.mpx"));
  const size_t record = 7;  // tile 0, behind the file's header
  // The width word counts 8 for each pixel, so 64 with a height of 8 makes an 8 x 8 record.
  tiles[record] = 64, tiles[record + 1] = 0, tiles[record + 2] = 8, tiles[record + 3] = 0;  // width in bits
  // Values run from 1 to 200 and are never 0, so a drawn pixel can be told from the empty part of
  // the cell. An 8 x 8 record uses the first 64 bytes only, and its top row is 1 to 8.
  for (size_t k = 0; k < 256; ++k) tiles[record + 4 + k] = uint8_t(1 + k % 200);
  WriteBytes(Path("mtil01.mpx"), tiles);
  ASSERT_EQ(Run({"to-png", "mtil01.mpx", "tiles.png"}), 0) << Err;
  EXPECT_EQ(Err, "mtil01.mpx: warning: 1 tile record is not 16 x 16 (first: tile 0, 8 x 8): each is drawn as the game "
                 "draws it, from the top-left of its cell and clipped to the cell; from-png writes every record back "
                 "as 16 x 16\n");
  std::vector<uint8_t> row = FirstRow(ReadBytes(Path("tiles.png")));
  EXPECT_EQ(std::vector<uint8_t>(row.begin(), row.begin() + 16),
            std::vector<uint8_t>({1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Run({"map-png", ".", "map.png"}), 0) << Err;
  // A second export compares the tile sheet there as from-png would read both back.
  ASSERT_EQ(Run({"map-tmx", ".", "world.tmx"}), 0) << Err;
  EXPECT_EQ(Run({"map-tmx", ".", "world.tmx"}), 0) << Err;
}

TEST_F(AssetConvertTest, CellsNamingNoTileGoThroughCsvAndBack) {
  std::vector<uint8_t> piece = ReadBytes(Path("1.agm"));
  // Cells (0, 0), (1, 0) and (2, 0): 500, the game's -1 and 179, none of them a tile.
  const uint8_t cells[] = {0xF4, 0x01, 0xFF, 0xFF, 179, 0};
  // Cells start behind the 7-byte header, two bytes each, low byte first: F4 01 is 0x01F4 = 500,
  // and FF FF comes out as 65535, since the CSV holds unsigned numbers. 179 is the first number
  // past the last tile.
  std::copy(std::begin(cells), std::end(cells), piece.begin() + 7);
  WriteBytes(Path("1.agm"), piece);
  ASSERT_EQ(Run({"map-csv", ".", "map.csv"}), 0) << Err;
  std::vector<uint8_t> csv = ReadBytes(Path("map.csv"));
  EXPECT_EQ(std::string(csv.begin(), csv.begin() + 14), "500,65535,179,");
  // A folder of its own, so the altered originals stay there to compare with.
  ASSERT_TRUE(NewFolder(Path("back")));
  ASSERT_EQ(Run({"map-from-csv", "map.csv", "back"}), 0) << Err;
  EXPECT_EQ(Err, "map.csv: warning: 3 cells name no tile (first: cell (0, 0) is 500; the tiles are 0 to 178): the "
                 "walkaround leaves them black\n");
  for (const char* name : {"1.agm", "1a.agm", "1b.agm"}) EXPECT_EQ(ReadBytes(Path(std::string("back/") + name)), ReadBytes(Path(name))) << name;
}

TEST_F(AssetConvertTest, PaletteFileBecomesASwatchGridInItsOwnColours) {
  // The last two bytes, low byte first, are 0x03FF = 1023, the number of bytes that follow this
  // 7-byte header.
  std::vector<uint8_t> pal = {0xFD, 0, 0, 0, 0, 0xFF, 0x03};
  // Four bytes an entry, the fourth 0, and & 63 keeps each component to 6 bits. 256 entries would
  // take 1024 bytes, so the size test leaves out the last one, the padding of entry 255, and the
  // file ends at 7 + 1023 = 1030.
  for (int c = 0; c < 256; ++c)
    for (int part = 0; part < 4; ++part)
      if (pal.size() < 1030) pal.push_back(part == 3 ? 0 : uint8_t((c + part * 20) & 63));
  WriteBytes(Path("test.pal"), pal);
  ASSERT_EQ(Run({"to-png", "test.pal", "pal.png"}), 0) << Err;
  std::vector<uint8_t> png = ReadBytes(Path("pal.png"));
  EXPECT_EQ(PngSize(png), std::make_pair(256, 256));
  // The PLTE chunk holds the file's colours, 6 bits widened to 8: entry 5 is (5, 25, 45).
  std::string text(png.begin(), png.end());
  size_t plte = text.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  // The colours start 4 bytes after the chunk's name begins, and entry 5 is 3 * 5 = 15 bytes
  // further. Widening repeats the top two bits at the bottom: 5 becomes 20, 25 becomes 101, 45
  // becomes 182.
  EXPECT_EQ(png[plte + 4 + 15], uint8_t((5 << 2) | (5 >> 4)));
  EXPECT_EQ(png[plte + 4 + 16], uint8_t((25 << 2) | (25 >> 4)));
  EXPECT_EQ(png[plte + 4 + 17], uint8_t((45 << 2) | (45 >> 4)));
}

TEST_F(AssetConvertTest, MapCsvAndBackGiveTheSameMapFiles) {
  ASSERT_EQ(Run({"map-csv", ".", "map.csv"}), 0) << Err;
  std::string csv;
  for (uint8_t b : ReadBytes(Path("map.csv"))) csv += char(b);
  // 257 lines with 256 commas each: 257 values a line and no comma at the end.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 257);
  EXPECT_EQ(std::count(csv.begin(), csv.end(), ','), 257 * 256);
  // LF and CR LF line ends read alike.
  std::string crlf;
  for (char c : csv) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  WriteText(Path("crlf.csv"), crlf);
  for (const char* input : {"map.csv", "crlf.csv"}) {
    SCOPED_TRACE(input);
    // One output folder per input, so the second run cannot pass on the first one's files.
    ASSERT_TRUE(NewFolder(Path(std::string("out-") + input)));
    ASSERT_EQ(Run({"map-from-csv", input, std::string("out-") + input}), 0) << Err;
    for (const char* piece : {"1.agm", "1a.agm", "1b.agm"})
      EXPECT_EQ(ReadBytes(Path(std::string("out-") + input + "/" + piece)), ReadBytes(Path(piece))) << piece;
  }
}

TEST_F(AssetConvertTest, MapPngDrawsTheWholeMap) {
  ASSERT_EQ(Run({"map-png", ".", "map.png"}), 0) << Err;
  // 257 cells of 16 pixels make 4112 each way.
  EXPECT_EQ(PngSize(ReadBytes(Path("map.png"))), std::make_pair(4112, 4112));
  // A tile number the tile set does not have is drawn as colour 0 instead of being looked up.
  std::vector<uint8_t> piece = ReadBytes(Path("1.agm"));
  // Cell (0, 0) becomes 0x7FFF = 32767, far above the last tile, 178.
  piece[7] = 0xFF;
  piece[8] = 0x7F;
  WriteBytes(Path("1.agm"), piece);
  EXPECT_EQ(Run({"map-png", ".", "odd.png"}), 0) << Err;
  std::vector<uint8_t> normal = FirstRow(ReadBytes(Path("map.png"))), odd = FirstRow(ReadBytes(Path("odd.png")));
  // The first 16 columns belong to the altered cell; every column after them must be as before.
  for (int x = 0; x < 16; ++x) EXPECT_EQ(odd[size_t(x)], 0) << x;
  for (int x = 16; x < 4112; ++x) ASSERT_EQ(odd[size_t(x)], normal[size_t(x)]) << x;
  // Without this, a map that was black there from the start would pass the check for colour 0.
  EXPECT_NE(normal[0], 0);
}

TEST_F(AssetConvertTest, BadPngInputIsRefusedNamingTheFile) {
  std::vector<uint8_t> good;
  ASSERT_EQ(Run({"to-png", "mfig01.mpx", "good.png"}), 0) << Err;
  good = ReadBytes(Path("good.png"));
  std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
  std::vector<uint8_t> garbled = good;
  // An exclusive or with a value that is not 0 changes the byte whatever it held.
  garbled[good.size() / 2] ^= 0x5A;  // inside the image data: a bad CRC
  // A text chunk that claims 1.5 GB right after the header: refused without reserving it.
  std::vector<uint8_t> claiming(good.begin(), good.begin() + 33);
  // The length 60 00 00 00 is 1610612736, the number the message must name; only three bytes of
  // data and four for the CRC follow. The 33 bytes kept before it are the signature (8) and the
  // whole header chunk (25).
  for (uint8_t byte : std::vector<uint8_t>{0x60, 0x00, 0x00, 0x00, 't', 'E', 'X', 't', 'a', 0, 'b', 0, 0, 0, 0}) claiming.push_back(byte);
  struct Case {
    const char* Name;
    std::vector<uint8_t> Bytes;
    const char* Kind;
    const char* Says;
  };
  // Each input breaks one rule for the kind it is given as: 17 x 16 is 272 pixels, over the image
  // limit of 256, and sheet.png is a sound 80 x 32 sprite sheet offered as tiles.
  const Case cases[] = {
      {"huge.png", TestPng(2000, 8, PNG_COLOR_TYPE_PALETTE, 8), "sprites", "larger than 1024 x 1024"},
      {"small.png", TestPng(16, 16, PNG_COLOR_TYPE_PALETTE, 8), "tiles", "256 x 192"},
      {"big.png", TestPng(17, 16, PNG_COLOR_TYPE_PALETTE, 8), "image", "at most 256 pixels"},
      {"sheet.png", good, "tiles", "256 x 192"},
      {"cut.png", truncated, "sprites", "truncated"},
      {"claims.png", claiming, "sprites", "a chunk claims 1610612736 bytes"},
      {"bad.png", garbled, "sprites", "not a readable PNG"},
      {"text.png", {'h', 'e', 'l', 'l', 'o'}, "image", "not a PNG"},
      {"empty.png", {}, "image", "not a PNG"},
  };
  // An output from earlier stands in the way of every case, and each refusal must leave its text
  // as it was.
  WriteText(Path("old.mpx"), "the old file");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(Path(c.Name), c.Bytes);
    EXPECT_EQ(Run({"from-png", c.Name, "old.mpx", c.Kind}), 1);
    EXPECT_NE(Err.find(c.Name), std::string::npos) << Err;
    EXPECT_NE(Err.find(c.Says), std::string::npos) << Err;
    EXPECT_EQ(ReadBytes(Path("old.mpx")), std::vector<uint8_t>({'t', 'h', 'e', ' ', 'o', 'l', 'd', ' ', 'f', 'i', 'l', 'e'}));
  }
  EXPECT_EQ(Run({"from-png", "missing.png", "old.mpx", "image"}), 1);
  EXPECT_NE(Err.find("missing.png"), std::string::npos);
}

TEST_F(AssetConvertTest, BadCsvInputIsRefusedWithLineAndColumn) {
  ASSERT_EQ(Run({"map-csv", ".", "map.csv"}), 0) << Err;
  std::vector<std::string> lines;
  {
    std::ifstream in(Path("map.csv"));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 257u);
  auto joined = [](const std::vector<std::string>& rows) {
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
  };
  auto withValue = [&](int line, const std::string& value) {  // the first value of a line replaced
    std::vector<std::string> rows = lines;
    std::string& row = rows[size_t(line - 1)];
    row = value + row.substr(row.find(','));
    return joined(rows);
  };
  std::vector<std::string> fewer(lines.begin(), lines.end() - 1), more = lines, shortLine = lines, longLine = lines,
                           gap = lines;
  more.push_back(lines[0]);
  shortLine[4] = shortLine[4].substr(0, shortLine[4].rfind(','));
  longLine[6] += ",1";
  gap[9] = "1,,2" + gap[9].substr(gap[9].find(',', gap[9].find(',') + 1));
  struct Case {
    std::string Text;
    std::string Says;
  };
  const Case cases[] = {
      {withValue(3, "abc"), "cell (0, 2): 'abc' is not a number"},
      {withValue(12, "65536"), "cell (0, 11): tile number 65536 is out of range (0 to 65535"},
      {withValue(200, "-2"), "cell (0, 199): tile number -2 is out of range"},
      {withValue(2, "4x"), "cell (0, 1): '4x' is not a number"},
      {withValue(5, "4;5;6"), "cell (0, 4): '4;5;6' holds a ';' between values; the separator is ','"},
      {withValue(2, "4 5"), "cell (0, 1): a comma is missing"},
      {joined(fewer), "line 257: the file ends after 256 lines"},
      {joined(more), "line 258: more than 257 lines"},
      {joined(shortLine), "line 5: only 256 values"},
      {joined(longLine), "line 7: more than 257 values"},
      {joined(gap), "cell (1, 9): a value is missing"},
      {"", "line 1: the file ends after 0 lines"},
  };
  // The runs below write to the folder holding the real map files, so copies are taken before the
  // first one.
  for (const char* piece : {"1.agm", "1a.agm", "1b.agm"}) WriteBytes(Path(std::string(piece) + ".old"), ReadBytes(Path(piece)));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Says);
    WriteText(Path("bad.csv"), c.Text);
    EXPECT_EQ(Run({"map-from-csv", "bad.csv", "."}), 1);
    EXPECT_NE(Err.find("bad.csv: " + c.Says), std::string::npos) << Err;
  }
  EXPECT_NE(Err.find("bad.csv"), std::string::npos);
  // The map files were never touched.
  for (const char* piece : {"1.agm", "1a.agm", "1b.agm"})
    EXPECT_EQ(ReadBytes(Path(piece)), ReadBytes(Path(std::string(piece) + ".old"))) << piece;
}

#ifndef _WIN32
// Through a symbolic link and a hard link too: links as POSIX file systems have them (a
// Windows build's std::filesystem makes no symbolic link).
TEST_F(AssetConvertTest, NoCommandWritesOverItsInput) {
  ASSERT_EQ(Run({"to-png", "triangle.mpx", "logo.png"}), 0) << Err;
  std::error_code failure;
  // The relative target is resolved from the link's own folder, so alias.png leads to the logo.png
  // beside it.
  std::filesystem::create_symlink("logo.png", Path("alias.png"), failure);
  ASSERT_FALSE(failure) << failure.message();
  std::filesystem::create_hard_link(Path("mfig01.mpx"), Path("hard.mpx"), failure);
  ASSERT_FALSE(failure) << failure.message();
  std::vector<uint8_t> logo = ReadBytes(Path("logo.png")), sprites = ReadBytes(Path("mfig01.mpx")),
                       map = ReadBytes(Path("1a.agm"));
  ASSERT_EQ(Run({"map-csv", ".", "map.csv"}), 0) << Err;
  // The output is an input under the same name, through a link, or as a file the command reads
  // from the folder: map-png takes both 1a.agm and mtil01.mpx from ".". In the last one, the file
  // given as CSV is itself a map piece that would be written.
  const std::vector<std::vector<std::string>> commands = {
      {"from-png", "logo.png", "logo.png", "image"}, {"from-png", "logo.png", "alias.png", "image"},
      {"to-png", "mfig01.mpx", "hard.mpx"},          {"to-png", "mfig01.mpx", "mfig01.mpx"},
      {"map-png", ".", "1a.agm"},                    {"map-png", ".", "mtil01.mpx"},
      {"map-csv", ".", "1a.agm"},                    {"map-from-csv", "1a.agm", "."},
  };
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0] + " " + command[1] + " " + command[2]);
    EXPECT_EQ(Run(command), 1);
    // 1a.agm is no CSV either, but the refusal to overwrite is the message that must appear.
    EXPECT_NE(Err.find("refusing to write over an input"), std::string::npos) << Err;
  }
  EXPECT_EQ(ReadBytes(Path("logo.png")), logo);
  EXPECT_EQ(ReadBytes(Path("mfig01.mpx")), sprites);
  EXPECT_EQ(ReadBytes(Path("1a.agm")), map);
}
#endif

TEST_F(AssetConvertTest, BadCommandLinesAndHelp) {
  // No command, an unknown one, too few or too many arguments, an unknown kind or option, and an
  // option at the end without a value. a.png does not exist here, so exit code 2 rather than 1
  // shows that the command line is judged before the file.
  const std::vector<std::vector<std::string>> bad = {
      {},           {"paint"},          {"to-png", "mfig01.mpx"}, {"from-png", "a.png", "b.mpx"},
      {"from-png", "a.png", "b.mpx", "pictures"}, {"map-csv", "."}, {"map-from-csv", "a", "b", "c"},
      {"pack"},     {"pack", "-x"},     {"map-png", "--bogus", ".", "x.png"},
      {"map-tmx", "."}, {"map-from-tmx", "a.tmx"}, {"map-from-tmx", "a.tmx", ".", "--bogus"},
      {"check"},    {"check", ".", "."}, {"from-png", "a.png", "b.mpx", "image", "--palette"},
  };
  for (const auto& command : bad) {
    // An empty command has no element 0 to print.
    EXPECT_EQ(Run(command), 2) << (command.empty() ? "(none)" : command[0]);
    EXPECT_NE(Err.find("vestrel-asset"), std::string::npos);
  }
  EXPECT_EQ(Run({"--help"}), 0);
  for (const char* command : {"pack", "info", "to-png", "from-png", "map-png", "map-csv", "map-from-csv", "mcf",
                              "map-tmx", "map-from-tmx", "check"}) {
    EXPECT_NE(Out.find(command), std::string::npos) << command;
    // The command's own help run replaces Out, so the general help is kept and put back for the
    // next name to be looked up in.
    std::string overview = Out;
    EXPECT_EQ(Run({command, "--help"}), 0) << command;
    EXPECT_NE(Out.find(std::string("Usage: vestrel-asset ") + command), std::string::npos) << Out;
    Out = overview;
  }
}

}  // namespace
