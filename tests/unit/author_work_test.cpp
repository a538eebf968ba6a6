// Nothing an author made is lost and nothing changes without a word: map-tmx and pack keep
// files edited since, a failed map import leaves every old piece, round trips change no byte,
// from-png says what it changed, and the Tiled reader takes no loose or endless input.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "asset_test_files.h"
#include "asset_tool_folder.h"
#include "machine/machine.h"
#include "replay_harness.h"
#include "test_png.h"

namespace {

// Runs the command-line tools in a fresh temporary folder that starts as the built-in pack, and
// judges them by what an author would see: exit status, message text and the bytes left on disk.
// Each test exports or writes some files, spoils or edits them, runs the tool again and reads the
// folder back. Out and Err are looked at right after a run, before another one replaces them.
// Across these tests status 0 means done, perhaps with warnings, 1 means refused or failed, and 2
// means the command line itself was turned down.
class AuthorWorkTest : public AssetToolFolder {
 protected:
  // The check for the binary comes first, so a skipped test makes no folder. A fatal failure or a
  // skip here also keeps GoogleTest from running the test body, so the bodies may rely on a
  // freshly packed folder.
  void SetUp() override {
    if (access(AssetBinary().c_str(), X_OK) != 0) GTEST_SKIP() << "vestrel-asset is not built";
    Dir = MakeTempDir("author-work");
    ASSERT_EQ(Run({"pack", "."}), 0) << Err;
  }
  std::vector<uint8_t> Read(const std::string& name) { return ReadFileBytes(Path(name)); }
  // Goes through the raw bytes, so carriage returns and zero bytes survive. The tests compare
  // whole files with it, and PNG data passes through it too.
  std::string ReadText(const std::string& name) {
    std::vector<uint8_t> bytes = Read(name);
    return std::string(bytes.begin(), bytes.end());
  }
  void WriteText(const std::string& name, const std::string& text) { WriteFileText(Path(name), text); }
  // The text with its first `from` replaced by `to`; the test fails when there is none.
  static std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    size_t at = text.find(from);
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions need a function that
    // returns void. The text then comes back unchanged and the test goes on, already marked as
    // failed.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
  }
};

// The red, green and blue of colour c of the game's default palette.
std::vector<uint8_t> Colour(int c) {
  return {WidenComponent(DefaultPalette[c][0]), WidenComponent(DefaultPalette[c][1]), WidenComponent(DefaultPalette[c][2])};
}

// ---- map-tmx over files from an earlier export ----

TEST_F(AuthorWorkTest, MapTmxKeepsWhatWasMadeInTiledSinceTheLastExport) {
  // The folder's tiles from a sheet of the test's own, and that sheet with a pixel drawn in
  // one of the 13 cells after tile 178, which hold no tile.
  std::vector<uint8_t> gamePalette;
  for (int c = 0; c < 256; ++c)
    for (uint8_t v : Colour(c)) gamePalette.push_back(v);
  std::vector<uint8_t> sheet(256 * 192, 0);
  sheet[0] = 3, sheet[16 * 256 + 17] = 40;
  WriteFileBytes(Path("mine.png"), MakePng({256, 192, PNG_COLOR_TYPE_PALETTE, 8, false, sheet, gamePalette, {0}}));
  ASSERT_EQ(Run({"from-png", "mine.png", "mtil01.mpx", "tiles"}), 0) << Err;
  sheet[size_t(180 * 256 + 60)] = 40;
  std::vector<uint8_t> spare = MakePng({256, 192, PNG_COLOR_TYPE_PALETTE, 8, false, sheet, gamePalette, {0}});
  ASSERT_EQ(mkdir(Path("t").c_str(), 0755), 0);
  ASSERT_EQ(Run({"map-tmx", ".", "t/world.tmx"}), 0) << Err;
  const std::string tmx = ReadText("t/world.tmx"), tsx = ReadText("t/mtil01.tsx");
  // A tile set as Tiled saves it after tile 3 got a property and an animation.
  const std::string tiledTsx = Replaced(
      tsx, "</tileset>",
      " <tile id=\"3\">\n  <properties>\n   <property name=\"solid\" type=\"bool\" value=\"true\"/>\n  </properties>\n"
      "  <animation>\n   <frame tileid=\"3\" duration=\"200\"/>\n   <frame tileid=\"4\" duration=\"200\"/>\n"
      "  </animation>\n </tile>\n</tileset>");
  std::string firstCell = tmx.substr(tmx.find("<data encoding=\"csv\">\n") + 22, 3);
  struct Case {
    const char* Name;
    const char* File;  // in t/, written before map-tmx runs again
    std::string Text;
    const char* Says;  // "" when map-tmx goes ahead
  };
  const Case cases[] = {
      {"an unchanged export", "world.tmx", tmx, ""},
      {"tile properties and an animation", "mtil01.tsx", tiledTsx, ""},
      {"a cell edited in Tiled", "world.tmx", Replaced(tmx, "\n" + firstCell, "\n7,"),
       "t/world.tmx: holds cells other than the folder's map (first: cell (0, 0) is tile 6"},
      {"layers, properties and names added in Tiled", "world.tmx",
       Replaced(Replaced(Replaced(tmx, "</map>", " <objectgroup id=\"9\" name=\"notes\">\n  <object id=\"900\" x=\"5\" y=\"5\"/>\n"
                                                 " </objectgroup>\n</map>"),
                         "<layer ", "<properties>\n  <property name=\"author\" value=\"me\"/>\n </properties>\n <layer "),
                "name=\"list1 0\"", "name=\"the well\""),
       ""},
      {"a record edited in Tiled", "world.tmx", Replaced(tmx, "name=\"f3\" type=\"int\" value=\"", "name=\"f3\" type=\"int\" value=\"9"),
       "t/world.tmx: holds map control records other than the folder's 1.mcf (first: list 1, record 0 is "},
      {"a tile drawn in a spare cell of the sheet", "mtil01.png", std::string(spare.begin(), spare.end()),
       "t/mtil01.png: 1 pixel is drawn in the 13 cells after tile 178 (first at (60, 180))"},
      {"some other file by that name", "world.tmx", "notes", "t/world.tmx: is no map map-tmx can compare"},
      {"a tile set of another picture", "mtil01.tsx", Replaced(tsx, "source=\"mtil01.png\"", "source=\"trees.png\""),
       "t/mtil01.tsx: is a tile set of another picture"},
      {"a tile set of 32 x 32 tiles", "mtil01.tsx", Replaced(tsx, "tilewidth=\"16\"", "tilewidth=\"32\""),
       "t/mtil01.tsx: is a tile set of tiles other than 16 x 16"},
      {"a tile entry past the game's tiles", "mtil01.tsx", Replaced(tsx, "</tileset>", " <tile id=\"200\" type=\"door\"/>\n</tileset>"),
       "t/mtil01.tsx: describes a tile outside the game's 179 (id 200)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(Run({"map-tmx", ".", "t/world.tmx", "--replace"}), 0) << Err;
    WriteText(std::string("t/") + c.File, c.Text);
    std::vector<uint8_t> png = Read("t/mtil01.png");
    int status = Run({"map-tmx", ".", "t/world.tmx"});
    if (*c.Says == '\0') {
      EXPECT_EQ(status, 0) << Err;
      EXPECT_EQ(ReadText(std::string("t/") + c.File), c.Text) << "kept byte for byte";
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Err.find(c.Says), 0u) << Err;
    EXPECT_NE(Err.find("--replace"), std::string::npos) << Err;
    EXPECT_EQ(ReadText(std::string("t/") + c.File), c.Text) << "kept";
    EXPECT_EQ(Read("t/mtil01.png"), png) << "nothing written";
  }
  // Records in the export and no 1.mcf in the folder any more: the records are the author's.
  ASSERT_EQ(Run({"map-tmx", ".", "t/world.tmx", "--replace"}), 0) << Err;
  ASSERT_EQ(rename(Path("1.mcf").c_str(), Path("1.mcf.away").c_str()), 0);
  EXPECT_EQ(Run({"map-tmx", ".", "t/world.tmx"}), 1);
  EXPECT_EQ(Err.find("t/world.tmx: holds map control records, and the folder has no 1.mcf"), 0u) << Err;
  EXPECT_EQ(ReadText("t/world.tmx"), tmx);
  ASSERT_EQ(rename(Path("1.mcf.away").c_str(), Path("1.mcf").c_str()), 0);
  // Tiled's additions stay, and only the image line and the counts are the tool's.
  WriteText("t/mtil01.tsx", Replaced(Replaced(tiledTsx, "tilecount=\"179\"", "tilecount=\"170\""), "height=\"192\"",
                                     "height=\"176\""));
  ASSERT_EQ(Run({"map-tmx", ".", "t/world.tmx"}), 0) << Err;
  std::string kept = ReadText("t/mtil01.tsx");
  for (const char* part : {"<property name=\"solid\" type=\"bool\" value=\"true\"", "<frame tileid=\"4\" duration=\"200\"",
                           "tilecount=\"179\"", "<image source=\"mtil01.png\" width=\"256\" height=\"192\""})
    EXPECT_NE(kept.find(part), std::string::npos) << part << "\n" << kept;
  // A tile set moved into a folder of its own (its image named from there) is the one kept;
  // none is written beside the map, and a tile set or image outside the map's folder is refused.
  ASSERT_EQ(Run({"map-tmx", ".", "t/world.tmx", "--replace"}), 0) << Err;
  ASSERT_EQ(mkdir(Path("t/tilesets").c_str(), 0755), 0);
  ASSERT_EQ(unlink(Path("t/mtil01.tsx").c_str()), 0);
  const std::string moved = Replaced(Replaced(tiledTsx, "source=\"mtil01.png\"", "source=\"../mtil01.png\""),
                                     "tilecount=\"179\"", "tilecount=\"192\"");
  WriteText("t/tilesets/mtil01.tsx", moved);
  const std::string movedTmx = Replaced(tmx, "source=\"mtil01.tsx\"", "source=\"tilesets/mtil01.tsx\"");
  WriteText("t/world.tmx", movedTmx);
  ASSERT_EQ(Run({"map-tmx", ".", "t/world.tmx"}), 0) << Err;
  EXPECT_EQ(ReadText("t/world.tmx"), movedTmx);
  EXPECT_EQ(ReadText("t/tilesets/mtil01.tsx"), Replaced(moved, "tilecount=\"192\"", "tilecount=\"179\""));
  EXPECT_NE(access(Path("t/mtil01.tsx").c_str(), F_OK), 0);
  WriteText("t/world.tmx", Replaced(tmx, "source=\"mtil01.tsx\"", "source=\"../../elsewhere.tsx\""));
  EXPECT_EQ(Run({"map-tmx", ".", "t/world.tmx"}), 1);
  EXPECT_EQ(Err.find("t/world.tmx: names its tile set '../../elsewhere.tsx', outside the map's folder"), 0u) << Err;
  WriteText("t/world.tmx", movedTmx);
  WriteText("t/tilesets/mtil01.tsx", Replaced(moved, "source=\"../mtil01.png\"", "source=\"../../mtil01.png\""));
  EXPECT_EQ(Run({"map-tmx", ".", "t/world.tmx"}), 1);
  EXPECT_EQ(Err.find("t/tilesets/mtil01.tsx: names its image '../../mtil01.png', outside the map's folder"), 0u) << Err;
  // The edited map is brought back as the message says, and then map-tmx runs again.
  WriteText("t/world.tmx", Replaced(tmx, "\n" + firstCell, "\n7,"));
  ASSERT_EQ(Run({"map-tmx", ".", "t/world.tmx"}), 1);
  EXPECT_NE(Err.find("purpose:\n  vestrel-asset map-from-tmx t/world.tmx . --mcf\n"), std::string::npos) << Err;
  ASSERT_EQ(Run({"map-from-tmx", "t/world.tmx", ".", "--mcf"}), 0) << Err;
  EXPECT_EQ(Run({"map-tmx", ".", "t/world.tmx"}), 0) << Err;
  // The command the message gives is the one a shell runs, whatever the names hold.
  const std::string odd = "it's a \"map\" $HOME";
  ASSERT_EQ(mkdir(Path(odd).c_str(), 0755), 0);
  ASSERT_EQ(Run({"map-tmx", ".", odd + "/world.tmx"}), 0) << Err;
  WriteText(odd + "/world.tmx", Replaced(ReadText(odd + "/world.tmx"), "\n" + firstCell, "\n8,"));
  ASSERT_EQ(Run({"map-tmx", ".", odd + "/world.tmx"}), 1);
  std::string suggested = Err.substr(Err.rfind("\n  ") + 3);
  suggested.pop_back();  // the line feed
  std::string out, err;
  std::string asset = AssetBinary();
  ASSERT_EQ(RunProgram(Dir, {"/bin/sh", "-c", "'" + asset + "'" + suggested.substr(std::strlen("vestrel-asset"))}, &out,
                       &err),
            0)
      << suggested << "\n" << err;
  EXPECT_EQ(Run({"map-tmx", ".", odd + "/world.tmx"}), 0) << Err;
  // The map may not take the name of the files written beside it.
  for (const char* name : {"t/mtil01.png", "t/MTIL01.TSX"}) {
    EXPECT_EQ(Run({"map-tmx", ".", name, "--replace"}), 1) << name;
    EXPECT_NE(Err.find("map-tmx writes beside the map"), std::string::npos) << Err;
  }
}

// What Tiled itself writes when an author opens the export and saves it unchanged (the real
// Tiled, skipped where it is not installed): the map, and the tile set with its tile count
// worked out from the image (192), are no edit; map-tmx goes ahead, keeps Tiled's map as it is
// and sets the tile count alone in Tiled's tile set.
TEST_F(AuthorWorkTest, MapTmxGoesAheadOverFilesTiledSavedUnchanged) {
  if (access("/usr/bin/tiled", X_OK) != 0) GTEST_SKIP() << "Tiled is not installed";
  ASSERT_EQ(Run({"map-tmx", ".", "world.tmx"}), 0) << Err;
  const std::string ours = ReadText("world.tmx");
  for (const std::vector<std::string>& export_ : {std::vector<std::string>{"--export-map", "tmx", "world.tmx", "saved.tmx"},
                                                  {"--export-tileset", "tsx", "mtil01.tsx", "saved.tsx"}}) {
    std::vector<std::string> argv = {"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + Dir, "/usr/bin/tiled"};
    argv.insert(argv.end(), export_.begin(), export_.end());
    std::string out, err;
    ASSERT_EQ(RunProgram(Dir, argv, &out, &err), 0) << err;
  }
  ASSERT_NE(ReadText("saved.tmx"), ours);  // Tiled's own layout
  EXPECT_NE(ReadText("saved.tsx").find("tilecount=\"192\""), std::string::npos) << ReadText("saved.tsx");
  const std::string savedTmx = ReadText("saved.tmx"), savedTsx = ReadText("saved.tsx");
  std::filesystem::rename(Path("saved.tmx"), Path("world.tmx"));
  std::filesystem::rename(Path("saved.tsx"), Path("mtil01.tsx"));
  ASSERT_EQ(Run({"map-tmx", ".", "world.tmx"}), 0) << Err;
  EXPECT_EQ(ReadText("world.tmx"), savedTmx);
  EXPECT_EQ(ReadText("mtil01.tsx"), Replaced(savedTsx, "tilecount=\"192\"", "tilecount=\"179\""));
}

TEST_F(AuthorWorkTest, PackKeepsAnEditedFolderUnlessToldToReplaceIt) {
  ASSERT_EQ(Run({"pack", "."}), 0) << Err;  // over itself: the same bytes
  std::vector<uint8_t> tiles = Read("mtil01.mpx");
  // 7 is the length of the file's header, so byte 300 of the payload changes. Flipping one bit
  // gives a different value whatever the byte held.
  tiles[7 + 300] ^= 1;
  WriteFileBytes(Path("mtil01.mpx"), tiles);
  WriteText("1.mcf", "0\r\n0\r\n");
  EXPECT_EQ(Run({"pack", "."}), 1);
  // One file is named and the other only counted, so two edited files give "and 1 more".
  EXPECT_EQ(Err.find("./mtil01.mpx: differs from the built-in pack (and 1 more); pack writes over an edited folder "
                     "only with --replace"),
            0u)
      << Err;
  // Both edits must survive the refusal, including the one the message did not name.
  EXPECT_EQ(Read("mtil01.mpx"), tiles);
  EXPECT_EQ(ReadText("1.mcf"), "0\r\n0\r\n");
  ASSERT_EQ(Run({"pack", "--replace", "."}), 0) << Err;
  // Shows that --replace really wrote the file and did not just silence the message.
  EXPECT_NE(Read("mtil01.mpx"), tiles);
  // An unknown option ends with status 2, which keeps a mistyped command apart from a refusal over
  // edited files.
  EXPECT_EQ(Run({"pack", "--frob", "."}), 2);
}

// ---- Imports write all map pieces or none, and change only what they must ----

TEST_F(AuthorWorkTest, AFailedMapImportLeavesEveryPieceAsItWas) {
  ASSERT_EQ(Run({"map-csv", ".", "map.csv"}), 0) << Err;
  ASSERT_EQ(Run({"map-tmx", ".", "map.tmx"}), 0) << Err;
  std::string csv = ReadText("map.csv");
  // Gives cell (0, 0) the tile number 7. Without a change in the map, a half-finished import could
  // leave the same bytes as before and the comparison below would miss it.
  csv.replace(0, csv.find(','), "7");
  WriteText("edited.csv", csv);
  ASSERT_EQ(Run({"map-from-csv", "edited.csv", "out"}), 1);  // no folder yet
  std::string tmx = ReadText("map.tmx");
  size_t first = tmx.find("<data encoding=\"csv\">\n") + 22;
  // Ids in the TMX are one higher than in the CSV, so 8 here is the same tile 7.
  WriteText("edited.tmx", tmx.replace(first, tmx.find(',', first) - first, "8"));
  struct Case {
    const char* Name;
    std::vector<std::string> Arguments;
    const char* Blocked;  // made a folder, so it cannot be replaced
  };
  // Each case blocks a later file of the set, so the files before it are those a careless import
  // would already have replaced. In the last case all three map pieces come before the blocked
  // control file.
  const Case cases[] = {
      {"map-from-csv, second piece", {"map-from-csv", "edited.csv", "."}, "1a.agm"},
      {"map-from-tmx, third piece", {"map-from-tmx", "edited.tmx", "."}, "1b.agm"},
      {"map-from-tmx --mcf, the control file", {"map-from-tmx", "edited.tmx", ".", "--mcf"}, "1.mcf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ASSERT_EQ(Run({"pack", "--replace", "."}), 0) << Err;
    std::vector<std::vector<uint8_t>> before;
    for (const char* name : {"1.agm", "1a.agm", "1b.agm", "1.mcf"}) before.push_back(Read(name));
    // A file cannot be renamed over a folder, so this forces a failure in the middle of the set
    // without relying on permissions, which would not stop a test run as root.
    std::filesystem::rename(Path(c.Blocked), Path("kept"));
    ASSERT_EQ(mkdir(Path(c.Blocked).c_str(), 0755), 0);
    EXPECT_EQ(Run(c.Arguments), 1);
    EXPECT_NE(Err.find(std::string("./") + c.Blocked + ": "), std::string::npos) << Err;
    // rmdir only takes an empty folder, so this also fails if the import left something inside it.
    ASSERT_EQ(rmdir(Path(c.Blocked).c_str()), 0);
    std::filesystem::rename(Path("kept"), Path(c.Blocked));
    int k = 0;
    // The blocked file has its own bytes back by now, so all four are compared in the order they
    // were read.
    for (const char* name : {"1.agm", "1a.agm", "1b.agm", "1.mcf"}) EXPECT_EQ(Read(name), before[size_t(k++)]) << name;
    ASSERT_EQ(Run({"check", "."}), 0) << Out;
    // A failed import must also clear away its temporary files, whose names hold ".tmp-".
    for (const auto& entry : std::filesystem::directory_iterator(Dir))
      EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
  }
}

TEST_F(AuthorWorkTest, ARoundTripThroughEveryImportChangesNoByte) {
  // Headers as another tool or the original program may have left them: segment and offset set.
  const char* files[] = {"mfig01.mpx", "mtil01.mpx", "triangle.mpx", "1.agm", "1a.agm", "1b.agm"};
  for (const char* name : files) {
    std::vector<uint8_t> bytes = Read(name);
    // Stored low byte first, these are segment 0x1234 and offset 0x5678. Values other than zero
    // make the test notice an import that writes a fresh header over an old one.
    bytes[1] = 0x34, bytes[2] = 0x12, bytes[3] = 0x78, bytes[4] = 0x56;
    WriteFileBytes(Path(name), bytes);
  }
  std::vector<std::vector<uint8_t>> before;
  for (const char* name : files) before.push_back(Read(name));
  // The steps come in pairs: an export, then an import of the result over the file it came from.
  // The order matters, as each import reads the file made just before it.
  const std::vector<std::vector<std::string>> trips = {
      {"to-png", "mfig01.mpx", "s.png"}, {"from-png", "s.png", "mfig01.mpx", "sprites"},
      {"to-png", "mtil01.mpx", "t.png"}, {"from-png", "t.png", "mtil01.mpx", "tiles"},
      {"to-png", "triangle.mpx", "l.png"}, {"from-png", "l.png", "triangle.mpx", "image"},
      {"map-csv", ".", "m.csv"},       {"map-from-csv", "m.csv", "."},
      {"map-tmx", ".", "m.tmx"},       {"map-from-tmx", "m.tmx", ".", "--mcf"},
  };
  for (const auto& trip : trips) ASSERT_EQ(Run(trip), 0) << trip[0] << ": " << Err;
  // Compared only after all trips, so a later import that disturbs an earlier file is caught as
  // well.
  for (size_t k = 0; k < std::size(files); ++k) EXPECT_EQ(Read(files[k]), before[k]) << files[k];
  // A new file gets the fresh header.
  ASSERT_EQ(Run({"from-png", "l.png", "new.mpx", "image"}), 0) << Err;
  std::vector<uint8_t> fresh = Read("new.mpx");
  ASSERT_GE(fresh.size(), 5u);
  // There is no old file to take a header from, so segment and offset are zero. The comparison
  // stops before the length field, which depends on the picture.
  EXPECT_EQ(std::vector<uint8_t>(fresh.begin(), fresh.begin() + 5), std::vector<uint8_t>({0xFD, 0, 0, 0, 0}));
}

// ---- from-png: what it changed is said, what it cannot mean is refused ----

TEST_F(AuthorWorkTest, FromPngWarnsOfPixelsItChangedAndRefusesNumbersWithoutAColour) {
  ASSERT_EQ(Run({"to-png", "mfig01.mpx", "sprites.png"}), 0) << Err;
  ASSERT_EQ(Run({"to-png", "mtil01.mpx", "tiles.png"}), 0) << Err;
  // An 80 x 32 RGB sprite sheet, black (colour 0 and 16) except a white outline row, with a
  // tRNS colour key of black as ImageMagick's PNG24: writes.
  std::vector<uint8_t> rgb;
  // The first 80 of the 2560 pixels are row 0, in white. The other 2480 are black and start at (0,
  // 1), the count and place the warning must give.
  for (int p = 0; p < 80 * 32; ++p)
    for (uint8_t v : Colour(p < 80 ? 15 : 0)) rgb.push_back(v);
  PngPicture keyed{80, 32, PNG_COLOR_TYPE_RGB, 8, false, rgb, {}, {}};
  std::vector<uint8_t> keyedPng = MakePng(keyed);
  // tRNS for RGB: the key's red, green, blue as 16-bit words; it goes before IDAT.
  std::string keyedText(keyedPng.begin(), keyedPng.end());
  // A chunk is its length, type, data and checksum: the length is 6, the six data bytes are zero
  // for black, and the last four bytes are filled in below.
  uint8_t trns[18] = {0, 0, 0, 6, 't', 'R', 'N', 'S', 0, 0, 0, 0, 0, 0};
  // The checksum covers type and data but not the length, 4 + 6 = 10 bytes. PNG stores it high
  // byte first.
  uLong crc = crc32(0L, trns + 4, 10);
  for (int k = 0; k < 4; ++k) trns[14 + k] = uint8_t(crc >> (24 - 8 * k));
  // The search finds the chunk's type, and its length field starts four bytes earlier, so the new
  // chunk goes in at that point.
  keyedText.insert(keyedText.find("IDAT") - 4, std::string(reinterpret_cast<const char*>(trns), 18));
  WriteText("keyed.png", keyedText);
  // The same picture flattened: black is opaque everywhere, nothing is colour 0.
  WriteFileBytes(Path("flat.png"), MakePng(keyed));
  // A tile sheet in the game's palette with a pixel drawn in the cell after tile 178.
  std::vector<uint8_t> gamePalette;
  for (int c = 0; c < 256; ++c)
    for (uint8_t v : Colour(c)) gamePalette.push_back(v);
  std::vector<uint8_t> sheet(256 * 192, 0);
  // The sheet has 16 cells in a row, so tile 178 is in column 2 of row 11, and cell 179 covers x
  // 48..63 and y 176..191. The two pixels at x = 60 fall in that cell. The third, at (0, 0),
  // belongs to tile 0 and must not be counted.
  sheet[size_t(180 * 256 + 60)] = 40, sheet[size_t(181 * 256 + 60)] = 40, sheet[0] = 3;
  WriteFileBytes(Path("spare.png"), MakePng({256, 192, PNG_COLOR_TYPE_PALETTE, 8, false, sheet, gamePalette, {0}}));
  // The game's palette in its own order, cut to 8 entries: number 9 has no colour; and with a
  // tRNS that makes entry 2 half transparent.
  std::vector<uint8_t> spritePixels(80 * 32, 0);
  // Pixel (5, 0) uses number 9, while eight entries give colours to 0..7 only.
  spritePixels[5] = 9;
  // Three bytes for each entry, so 24 bytes are eight colours.
  std::vector<uint8_t> eight(gamePalette.begin(), gamePalette.begin() + 24);
  WriteFileBytes(Path("past.png"), MakePng({80, 32, PNG_COLOR_TYPE_PALETTE, 8, false, spritePixels, eight, {0}}));
  spritePixels[5] = 2;
  WriteFileBytes(Path("half.png"), MakePng({80, 32, PNG_COLOR_TYPE_PALETTE, 8, false, spritePixels, gamePalette, {0, 255, 128}}));
  struct Case {
    const char* File;
    const char* Kind;
    int Status;
    std::string Says;  // on stderr; "" for nothing at all
  };
  const Case cases[] = {
      {"sprites.png", "sprites", 0, ""},
      {"tiles.png", "tiles", 0, ""},
      {"keyed.png", "sprites", 0,
       "keyed.png: warning: the PNG's transparent colour key is #000000, which the palette also holds as colour 16: "
       "all 2480 pixels of that colour became colour 0, transparent (first: (0, 1))"},
      {"flat.png", "sprites", 0,
       "flat.png: warning: no pixel is transparent (colour 0, the colour the game leaves out when it draws): 80 pixels "
       "have the colour of pixel (0, 0), colour 15"},
      {"flat.png", "image", 1, "flat.png: is 80 x 32; a single image"},
      {"spare.png", "tiles", 0,
       "spare.png: warning: 2 pixels are drawn in the 13 cells after tile 178 (first: (60, 180)); the tile set holds "
       "tiles 0..178 only, so they are dropped"},
      {"past.png", "sprites", 1, "past.png: pixel (5, 0) is colour number 9, past the PNG's palette of 8 entries"},
      {"half.png", "sprites", 1, "half.png: pixel (5, 0) is colour number 2, #00AA00 at alpha 128 (partly transparent)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.File) + " " + c.Kind);
    WriteText("out.mpx", "old");
    // Warnings leave the status at 0, so a script sees a changed picture as a success and only
    // stderr tells of the change.
    EXPECT_EQ(Run({"from-png", c.File, "out.mpx", c.Kind}), c.Status) << Err;
    if (c.Says.empty())
      EXPECT_EQ(Err, "");
    else
      EXPECT_EQ(Err.find(c.Says), 0u) << Err;
    if (c.Status != 0) {
      EXPECT_EQ(ReadText("out.mpx"), "old");
    }
  }
}

// ---- Inputs that would cost far more than they hold are refused at once ----

std::string PngChunk(const std::string& type, const std::string& data) {
  std::string chunk;
  for (int k = 3; k >= 0; --k) chunk += char(data.size() >> (8 * k));
  chunk += type + data;
  uLong crc = crc32(crc32(0L, nullptr, 0), reinterpret_cast<const Bytef*>(chunk.data() + 4), uInt(chunk.size() - 4));
  for (int k = 3; k >= 0; --k) chunk += char(crc >> (8 * k));
  return chunk;
}

// Returns a zlib stream that inflates to the given number of zero bytes. Deflate packs such data
// about a thousand to one, so 60 MB become a text of some 60 KB. The output buffer has the size
// compressBound gives, which is enough for any input, and is then cut to the size compress2
// reports.
std::string Compressed(size_t zeros) {
  std::vector<uint8_t> in(zeros, 0), out(compressBound(uLong(zeros)));
  uLongf size = uLongf(out.size());
  EXPECT_EQ(compress2(out.data(), &size, in.data(), uLong(in.size()), 9), Z_OK);
  return std::string(out.begin(), out.begin() + long(size));
}

TEST_F(AuthorWorkTest, InputsThatWouldInflateFarBeyondTheirNeedAreRefusedAtOnce) {
  ASSERT_EQ(Run({"to-png", "mtil01.mpx", "tiles.png"}), 0) << Err;
  std::string png = ReadText("tiles.png");
  // The offset of the first image chunk's length field. The picture is cut here, so added chunks
  // stand before the image data and those around them stay whole.
  size_t idat = png.find("IDAT") - 4;
  struct Case {
    const char* Name;
    std::string Png;
    const char* Says;
  };
  // The compressed text takes far less than 1 MB in the file, so the limit has to count what it
  // inflates to. Strings with a zero byte inside are given an explicit length, such as 8 + 1 + 4 =
  // 13 for the small text, because a plain literal would end at that byte. The small text shows
  // that text chunks as such are accepted.
  const Case cases[] = {
      {"2 MB of text", png.substr(0, idat) + PngChunk("tEXt", "Comment" + std::string(1, '\0') + std::string(2 << 20, 'x')) +
                          png.substr(idat),
       "holds more than 1 MB of text chunks, which no picture needs"},
      {"a compressed text of 60 MB",
       png.substr(0, idat) + PngChunk("zTXt", std::string("Comment\0\0", 9) + Compressed(60u << 20)) + png.substr(idat),
       "holds more than 1 MB of text chunks"},
      {"image data of 100 MB", png.substr(0, idat) + PngChunk("IDAT", Compressed(100u << 20)) + PngChunk("IEND", ""),
       "holds image data that inflates to more than twice the 50744 bytes a 256 x 192 picture needs"},
      {"a small text is fine", png.substr(0, idat) + PngChunk("tEXt", std::string("Software\0GIMP", 13)) + png.substr(idat),
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteText("in.png", c.Png);
    if (*c.Says == '\0') {
      EXPECT_EQ(Run({"from-png", "in.png", "out.mpx", "tiles"}), 0) << Err;
      continue;
    }
    EXPECT_EQ(Run({"from-png", "in.png", "out.mpx", "tiles"}), 1);
    EXPECT_EQ(Err.find(std::string("in.png: ") + c.Says), 0u) << Err;
  }
}

TEST_F(AuthorWorkTest, TiledMessagesShowNamesEscapedAndCut) {
  ASSERT_EQ(Run({"map-tmx", ".", "map.tmx"}), 0) << Err;
  std::string tmx = Replaced(ReadText("map.tmx"), "name=\"map\"", "name=\"&#x1b;[31m" + std::string(100000, 'n') + "\"");
  // The encoding that cannot be read is what makes the import fail, and its message then has to
  // quote both the odd layer name and the odd encoding.
  WriteText("bad.tmx", Replaced(tmx, "<data encoding=\"csv\">", "<data encoding=\"x&#9;y\">"));
  EXPECT_EQ(Run({"map-from-tmx", "bad.tmx", "."}), 1);
  // The whole of stderr is compared, so no raw control byte can reach a terminal. The name is cut
  // after 40 shown characters: 4 for the escape written as \x1b, 4 for "[31m" and 32 of the
  // 100,000 letters.
  EXPECT_EQ(Err, "bad.tmx: tile layer '\\x1b[31m" + std::string(32, 'n') +
                     "...': layer data in the encoding \"x\\x09y\" is not read (CSV or base64)\n");
}

// ---- The Tiled reader: strict with <tile> elements, and no end of groups ----

TEST_F(AuthorWorkTest, TileElementLayersAreReadAsStrictlyAsTheOtherForms) {
  ASSERT_EQ(Run({"map-csv", ".", "map.csv"}), 0) << Err;
  std::string csv = ReadText("map.csv");
  std::vector<std::string> gids;
  std::string number;
  // Turns the CSV's tile numbers into TMX ids by adding 1. A number is taken when a comma or line
  // feed ends it, so the last cell counts only because the text ends in a line feed.
  for (char c : csv) {
    if (c == ',' || c == '\n') {
      gids.push_back(std::to_string(std::stoi(number) + 1));
      number.clear();
    } else {
      number += c;
    }
  }
  ASSERT_EQ(gids.size(), 257u * 257u);
  // Builds a map whose layer is one <tile> element per cell. Id "0" is written with no gid at all,
  // the short form of an empty cell. Other ids go in unescaped, so a character reference in a case
  // reaches the reader as such.
  auto tmx = [](const std::vector<std::string>& ids, const std::string& more) {
    std::string data;
    for (const std::string& id : ids) data += id == "0" ? "   <tile/>\n" : "   <tile gid=\"" + id + "\"/>\n";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.10\" orientation=\"orthogonal\" width=\"257\" "
           "height=\"257\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n <tileset firstgid=\"1\" "
           "source=\"mtil01.tsx\"/>\n <layer id=\"1\" name=\"map\" width=\"257\" height=\"257\">\n  <data>\n" +
           data + more + "  </data>\n </layer>\n</map>\n";
  };
  // An empty Gid means that no cell is changed, so a case that wants an empty id spells it as two
  // quote marks, which the loop turns into an empty string.
  struct Case {
    const char* Name;
    size_t Cell;
    std::string Gid;
    std::string More;  // after the 66049 tiles
    const char* Says;  // "" when read
  };
  // Cells count from 0 and the message counts tiles from 1, so cell 3 is "<tile> 4". The id
  // 4294967301 is 2^32 + 5: cut to 32 bits it would pass as the ordinary id 5, so the range has to
  // be checked before the value is narrowed.
  const Case cases[] = {
      {"every tile as it is", 0, "", "", ""},
      {"an empty cell", 10, "0", "", ""},
      {"a word", 3, "banana", "", "<tile> 4 has gid=\"banana\"; a tile id is a number 0..4294967295"},
      {"a negative id", 3, "-5", "", "<tile> 4 has gid=\"-5\""},
      {"an id past 32 bits", 3, "4294967301", "", "<tile> 4 has gid=\"4294967301\""},
      {"an empty id", 3, "\"\"", "", "<tile> 4 has gid="},
      {"a control byte shown escaped", 3, "1&#x1b;[2J", "", "<tile> 4 has gid=\"1\\x1b[2J\""},
      {"70,000 tiles", 0, "", "more", "the layer data holds more than 66049 cells"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    std::vector<std::string> ids = gids;
    if (!c.Gid.empty()) ids[c.Cell] = c.Gid == "\"\"" ? "" : c.Gid;
    std::string more = c.More;
    // More serves only as a mark here. It is replaced by 70000 - 66049 = 3951 further tiles.
    if (!more.empty()) {
      more.clear();
      for (int k = 0; k < 70000 - 257 * 257; ++k) more += "   <tile gid=\"1\"/>\n";
    }
    WriteText("tiles.tmx", tmx(ids, more));
    int status = Run({"map-from-tmx", "tiles.tmx", "."});
    if (*c.Says == '\0') {
      ASSERT_EQ(status, 0) << Err;
      ASSERT_EQ(Run({"map-csv", ".", "back.csv"}), 0) << Err;
      std::string expected = csv;
      if (c.Gid == "0") {
        size_t at = 0;
        // Each pass steps over one comma, so ten passes reach the start of cell 10. This works
        // because the cell lies in the first row, before any line feed takes the place of a comma.
        for (size_t k = 0; k < c.Cell; ++k) at = expected.find(',', at) + 1;
        // An empty cell comes back as tile 0, since the game's map has no value for "nothing
        // here".
        expected.replace(at, expected.find(',', at) - at, "0");
      }
      EXPECT_EQ(ReadText("back.csv"), expected);
      // Puts the first map back, so the next case does not start from the emptied cell.
      ASSERT_EQ(Run({"map-from-csv", "map.csv", "."}), 0) << Err;
      continue;
    }
    EXPECT_EQ(status, 1);
    EXPECT_EQ(Err.find("tiles.tmx: tile layer 'map': " + std::string(c.Says)), 0u) << Err;
  }
}

TEST_F(AuthorWorkTest, GroupsNestedWithoutEndAreRefusedNotACrash) {
  ASSERT_EQ(Run({"map-tmx", ".", "map.tmx"}), 0) << Err;
  std::string tmx = ReadText("map.tmx");
  // 8 is the length of the closing tag, so the slice from layer to end is the whole tile layer and
  // can be wrapped in groups.
  size_t layer = tmx.find(" <layer "), end = tmx.find("</layer>") + 8;
  struct Case {
    int Depth;
    int Status;
  };
  // 100 and 101 stand on either side of the limit. 40000 is a depth that could exhaust the stack
  // of a reader that calls itself once for each level.
  for (const Case& c : {Case{40000, 1}, Case{101, 1}, Case{100, 0}}) {
    SCOPED_TRACE(c.Depth);
    std::string open, close;
    // The ids start at 10 and go up by one, so no two of the added groups share an id. Opening and
    // closing tags grow together, which keeps the document well formed at any depth.
    for (int k = 0; k < c.Depth; ++k) open += "<group id=\"" + std::to_string(k + 10) + "\">", close += "</group>";
    WriteText("deep.tmx", tmx.substr(0, layer) + open + tmx.substr(layer, end - layer) + close + tmx.substr(end));
    EXPECT_EQ(Run({"map-from-tmx", "deep.tmx", "."}), c.Status) << Err;
    if (c.Status == 1) {
      EXPECT_EQ(Err, "deep.tmx: nests group layers more than 100 deep\n");
    }
  }
}

// Small files that nest without end, hold millions of values or are far larger than a map
// are refused before anything walks them, and a kept tile set is never written anew.
TEST_F(AuthorWorkTest, HostileTiledFilesAreRefusedWithinTheReadersLimits) {
  ASSERT_EQ(mkdir(Path("t").c_str(), 0755), 0);
  ASSERT_EQ(Run({"map-tmx", ".", "t/world.tmx"}), 0) << Err;
  ASSERT_EQ(Run({"map-tmx", ".", "t/world.tmj"}), 0) << Err;
  const std::string tsx = ReadText("t/mtil01.tsx"), tsj = ReadText("t/mtil01.tsj");
  const std::string head =
      "{\"type\": \"map\", \"orientation\": \"orthogonal\", \"width\": 257, \"height\": 257, \"tilewidth\": 16, "
      "\"tileheight\": 16, \"infinite\": false, \"tilesets\": [{\"firstgid\": 1, \"source\": \"mtil01.tsj\"}], \"layers\": [";
  auto repeated = [](const std::string& text, size_t times) {
    std::string all;
    all.reserve(text.size() * times);
    for (size_t k = 0; k < times; ++k) all += text;
    return all;
  };
  std::string empties = repeated("{},", 600000);
  empties.pop_back();
  struct Case {
    const char* Name;
    const char* File;  // in t/
    std::string Text;
    std::vector<std::string> Command;
    std::string Says;
  };
  const Case cases[] = {
      {"tile data nested 70,000 deep", "deep.tmj",
       head + "{\"type\": \"tilelayer\", \"data\": " + repeated("[", 70000) + repeated("]", 70000) + "}]}",
       {"map-from-tmx", "t/deep.tmj", "."}, "t/deep.tmj: nests its JSON more than 220 levels deep"},
      {"600,000 empty objects", "empty.tmj", head + "{\"type\": \"objectgroup\", \"objects\": [" + empties + "]}]}",
       {"map-from-tmx", "t/empty.tmj", "."}, "t/empty.tmj: holds more than 500000 JSON values"},
      {"600,000 elements", "many.tmx",
       "<map orientation=\"orthogonal\" width=\"257\" height=\"257\" tilewidth=\"16\" tileheight=\"16\">" +
           repeated("<a/>", 600000) + "</map>",
       {"map-from-tmx", "t/many.tmx", "."}, "t/many.tmx: holds more than 500000 elements"},
      {"9 MB of map", "big.tmx", "<map>" + std::string(9u << 20, ' ') + "</map>", {"map-from-tmx", "t/big.tmx", "."},
       "t/big.tmx: is 9437195 bytes, more than the 8388608 this command reads"},
      {"a kept tile set nested 70,000 deep", "mtil01.tsj",
       Replaced(tsj, "{", "{\"x\": " + repeated("[", 70000) + repeated("]", 70000) + ","), {"map-tmx", ".", "t/world.tmj"},
       "t/mtil01.tsj: nests its JSON more than 220 levels deep"},
      {"a kept tile set of 20,000 nested elements", "mtil01.tsx",
       Replaced(tsx, "</tileset>", repeated("<a>", 20000) + repeated("</a>", 20000) + "</tileset>"),
       {"map-tmx", ".", "t/world.tmx"}, "t/mtil01.tsx: nests its elements more than 256 deep"},
      {"a kept tile set naming a tile by a deep value", "mtil01.tsj",
       Replaced(tsj, "{", "{\"tiles\": [{\"id\": " + repeated("[", 200) + repeated("]", 200) + "}],"),
       {"map-tmx", ".", "t/world.tmj"}, "t/mtil01.tsj: describes a tile outside the game's 179 (id an array)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteText(std::string("t/") + c.File, c.Text);
    EXPECT_EQ(Run(c.Command), 1);
    EXPECT_EQ(Err.find(c.Says), 0u) << Err.substr(0, 300);
    EXPECT_EQ(ReadText(std::string("t/") + c.File), c.Text) << "kept";
    WriteText("t/mtil01.tsx", tsx);
    WriteText("t/mtil01.tsj", tsj);
  }
}

// ---- Hand-written map control files: every slip reported with what it reads as ----

TEST_F(AuthorWorkTest, CheckAndInfoSayWhatAHandWrittenMapControlFileReadsAs) {
  struct Case {
    const char* Name;
    std::string Text;
    std::vector<std::string> Says;  // warnings, in order; none for a file that reads as it looks
  };
  const Case cases[] = {
      {"as the pack lays it out", "1\r\n1,2,3,4,5,6\r\n1\r\n7,8,9,10,11,\"hi\"\r\n", {}},
      {"a blank line between records", "1\r\n1,2,3,4,5,6\r\n\r\n1\r\n7,8,9,10,11,hi\r\n",
       {"line 3 is blank: the reader takes it as the second count (read as 0), so every field after it moves one place "
        "on (remove the blank line)",
        "line 4 and what follows it are never read: the reader stops after the records the second count (0) asks for "
        "(the file reads as 1 record in list 1 and 0 in list 2)"}},
      {"a count larger than its records", "3\r\n1,2,3,4,5,6\r\n1,2,3,4,5,6\r\n1\r\n7,8,9,10,11,hello\r\n",
       {"line 5, column 13: the second count is 'hello', not a number: read as 0",
        "the second count is read from the middle of line 5 (column 13: 'hello', read as 0): the fields before it do "
        "not match the first count, 3 (a count larger than the records that follow takes its last records from the "
        "lines after them) (the file reads as 3 records in list 1 and 0 in list 2)"}},
      {"a heading line before the first count", "Doors and signs\r\n1\r\n1,2,3,4,5,6\r\n0\r\n",
       {"line 1, column 1: the first count is 'Doors', not a number: read as 0; 2 fields that are no number in all",
        "the second count is read from the middle of line 1 (column 7: 'and', read as 0)",
        "line 1 and what follows it are never read: the reader stops after the records the second count (0) asks for "
        "(the file reads as 0 records in list 1 and 0 in list 2)"}},
      {"records after the last one counted", "0\r\n1\r\n7,8,9,10,11,a\r\n7,8,9,10,11,b\r\n",
       {"line 4 and what follows it are never read: the reader stops after the records the second count (1) asks for "
        "(the file reads as 0 records in list 1 and 1 in list 2)"}},
      {"a word where a number belongs", "1\r\n1,2,three,4,5,6\r\n0\r\n",
       {"line 2, column 5: list 1, record 0, field 3 is 'three', not a number: read as 0"}},
      {"a byte above 127 shown by number", "1\r\n1,2,3\x82,4,5,6\r\n0\r\n",
       {"line 2, column 5: list 1, record 0, field 3 is '3\\x82', not a number: read as 3"}},
      {"texts saved as UTF-8", "0\r\n2\r\n1,2,3,4,5,\"caf\xC3\xA9\"\r\n1,2,3,4,5,\xE2\x82\xAC\r\n",
       {"line 3, column 11: list 2, record 0, its text 'caf\\xc3\\xa9' holds bytes above 127, which the game's font "
        "does not hold: it draws codes 0 to 127 (ASCII) only, and byte 0xC3 shows as code 0x43 (the text is UTF-8 for "
        "'caf\xC3\xA9': write it in ASCII); 2 texts with bytes above 127 in all"}},
      {"a byte of code page 437's upper half", "0\r\n1\r\n1,2,3,4,5,caf\x82\r\n",
       {"line 3, column 11: list 2, record 0, its text 'caf\\x82' holds bytes above 127, which the game's font does not hold: it draws codes 0 to 127 "
        "(ASCII) only, and byte 0x82 shows as code 0x02\n"}},
      {"carriage returns alone as line ends", "1\r1,2,3,4,5,6\r1\r7,8,9,10,11,\"hi\"\r", {}},
      {"a UTF-8 byte order mark", "\xEF\xBB\xBF" "0\r\n1\r\n7,8,9,10,11,\"hi\"\r\n",
       {"the file starts with a UTF-8 byte order mark (bytes EF BB BF), which the reader takes as part of the first "
        "count, so it reads as 0 (save the file without a byte order mark, as ASCII) (the file reads "
        "as 0 records in list 1 and 1 in list 2)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteText("1.mcf", c.Text);
    EXPECT_EQ(Run({"check", "."}), 0) << Out;
    std::string check = Out;
    EXPECT_EQ(Run({"info", "1.mcf"}), 0) << Err;
    size_t inCheck = 0, inInfo = 0;
    for (const std::string& warning : c.Says) {
      size_t found = check.find("./1.mcf: warning: " + warning, inCheck);
      EXPECT_NE(found, std::string::npos) << warning << "\n" << check;
      inCheck = found == std::string::npos ? inCheck : found;
      found = Out.find("1.mcf\twarning\t" + warning, inInfo);
      EXPECT_NE(found, std::string::npos) << warning << "\n" << Out;
      inInfo = found == std::string::npos ? inInfo : found;
    }
    if (c.Says.empty()) {
      EXPECT_EQ(check.find("1.mcf: warning"), std::string::npos) << check;
      EXPECT_EQ(Out.find("\twarning\t"), std::string::npos) << Out;
    }
  }
  // A byte order mark that stops the game gets its hint line, as a lone line feed does.
  WriteText("1.mcf", "\xEF\xBB\xBF" "1\r\n9,9,9,9,9,9\r\n0\r\n");  // the second count reads as 9
  EXPECT_EQ(Run({"mcf", "1.mcf"}), 1);
  EXPECT_NE(Err.find("\n1.mcf: hint: the file starts with a UTF-8 byte order mark"), std::string::npos) << Err;
  ReplayRun run = RunReplay(Dir, "x");
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Stderr.find("\nvestrel: 1.mcf: hint: the file starts with a UTF-8 byte order mark"), std::string::npos)
      << run.Stderr;
}

TEST_F(AuthorWorkTest, TextsTheFontCannotDrawAreNamedAndRefused) {
  // The font holds codes 0 to 127: ASCII travels to Tiled and back as it is.
  const std::string control = "0\r\n1\r\n1,2,3,4,5,\"caf~ [x] \x7F\"\r\n";
  WriteText("1.mcf", control);
  ASSERT_EQ(Run({"map-tmx", ".", "world.tmx"}), 0) << Err;
  EXPECT_EQ(Err, "");
  std::string tmx = ReadText("world.tmx");
  ASSERT_EQ(Run({"map-from-tmx", "world.tmx", ".", "--mcf"}), 0) << Err;
  EXPECT_EQ(ReadText("1.mcf"), control);
  // A letter beyond ASCII typed in Tiled is refused, naming the character and the record.
  const std::pair<const char*, const char*> refused[] = {
      {"caf\xC3\xA9", "'\xC3\xA9' (U+00E9)"},
      {"\xE2\x82\xAC", "'\xE2\x82\xAC' (U+20AC)"},
      {"\xF0\x9F\x99\x82", "'\xF0\x9F\x99\x82' (U+1F642)"},
  };
  for (const auto& [typed, named] : refused) {
    SCOPED_TRACE(named);
    WriteText("typed.tmx", Replaced(tmx, "caf~", typed));
    EXPECT_EQ(Run({"map-from-tmx", "typed.tmx", ".", "--mcf"}), 1);
    EXPECT_TRUE(Err.rfind("typed.tmx: list 2, record 0: ", 0) == 0 ||
                Err.rfind("typed.tmx: map control object 1 (id ", 0) == 0)
        << Err;
    EXPECT_NE(Err.find(std::string("its text holds ") + named +
                       ", which the game's font cannot draw: it holds codes 0 to 127 (ASCII) only"),
              std::string::npos)
        << Err;
    EXPECT_EQ(ReadText("1.mcf"), control);
  }
  // A byte above 127 already in 1.mcf goes out (as code page 437's letter) with a warning that
  // it will not come back.
  WriteText("1.mcf", "0\r\n1\r\n1,2,3,4,5,\"caf\x82\"\r\n");
  ASSERT_EQ(Run({"map-tmx", ".", "high.tmx"}), 0) << Err;
  EXPECT_EQ(Err, "./1.mcf: warning: list 2, record 0: its text holds byte 0x82, which the game's font does not hold "
                 "(it draws codes 0 to 127, ASCII, only); Tiled shows it as '\xC3\xA9' (U+00E9), which map-from-tmx "
                 "--mcf refuses\n");
  EXPECT_EQ(Run({"map-from-tmx", "high.tmx", ".", "--mcf"}), 1);
  EXPECT_EQ(Err, "high.tmx: list 2, record 0: its text holds '\xC3\xA9' (U+00E9), which the game's font cannot draw: "
                 "it holds codes 0 to 127 (ASCII) only (nothing was written)\n");
  // The export itself compares as unchanged the next time.
  EXPECT_EQ(Run({"map-tmx", ".", "high.tmx"}), 0) << Err;
}

// ---- Names that differ only in case, and what stands in a file's place ----

std::string UpperCase(std::string name) {
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
  return name;
}

TEST_F(AuthorWorkTest, CheckSaysWhichFileTheGameOpensAndWhatStandsInAFilesPlace) {
  enum Setup { ExactAndUpper, TwoOtherCases, LinkLoop, Socket, SparseTerabyte };
  struct Case {
    const char* Name;
    Setup Make;
    int Status;
    std::vector<std::string> Says;  // lines of the report, in order
  };
  // Byte order puts MFIG01.MPX before Mfig01.mpx because 'F' (0x46) is less than 'f' (0x66). The
  // copy in capitals holds empty images, so the warning about them shows that the check read the
  // very file it names. For the terabyte, 2^40 less the 7-byte header and the 260-byte payload
  // leaves 1099511627509.
  const Case cases[] = {
      {"the exact name and an upper-case copy", ExactAndUpper, 0,
       {"./mfig01.mpx: warning: 2 files answer to mfig01.mpx (names differ only in case): the game opens ./mfig01.mpx "
        "(the name exactly as it asks) and never reads ./MFIG01.MPX"}},
      {"two other cases: the first in byte order", TwoOtherCases, 0,
       {"./MFIG01.MPX: warning: 2 files answer to mfig01.mpx (names differ only in case): the game opens ./MFIG01.MPX "
        "(the first in byte order) and never reads ./Mfig01.mpx",
        "./MFIG01.MPX: warning: every image is empty"}},
      {"a loop of links", LinkLoop, 1,
       {"./mfig02.mpx: error: the game stops with \"File not found\" (it is a loop of symbolic links"}},
      {"a socket", Socket, 1, {"./triangle.mpx: error: the game stops with \"File not found\" (it is a socket, not a file)"}},
      {"a sparse terabyte", SparseTerabyte, 0, {"./triangle.mpx: warning: 1099511627509 bytes behind the 260-byte payload"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Empties the folder so that pack meets no leftovers. Removing a link takes the link itself
    // and does not follow it, so the loop from an earlier case goes too.
    for (const auto& entry : std::filesystem::directory_iterator(Dir)) std::filesystem::remove(entry.path());
    ASSERT_EQ(Run({"pack", "."}), 0) << Err;
    std::vector<uint8_t> blank = Read("mfig01.mpx");
    // Keeps the 7-byte header and clears the rest, so the file still loads but every image in it
    // has to be given a size again.
    std::fill(blank.begin() + 7, blank.end(), 0);
    // An image takes 516 bytes: two 16-bit sizes and 16 x 32 pixels, 4 + 512. The width is stored
    // in bits, so 128 stands for 16 pixels of 8 bits. Only the low bytes are set, as the high ones
    // are already zero.
    for (int k = 0; k < 5; ++k) blank[7 + 516 * k] = 128, blank[7 + 516 * k + 2] = 32;  // 16 x 32, no pixel
    switch (c.Make) {
      case ExactAndUpper:
        WriteFileBytes(Path("MFIG01.MPX"), blank);
        break;
      case TwoOtherCases:
        std::filesystem::rename(Path("mfig01.mpx"), Path("Mfig01.mpx"));
        WriteFileBytes(Path("MFIG01.MPX"), blank);
        break;
      case LinkLoop:
        std::filesystem::remove(Path("mfig02.mpx"));
        // The link's target is its own name, so following it never arrives at a file.
        ASSERT_EQ(symlink("mfig02.mpx", Path("mfig02.mpx").c_str()), 0);
        break;
      case Socket: {
        std::filesystem::remove(Path("triangle.mpx"));
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::string where = Path("triangle.mpx");
        // The path must fit with a zero byte behind it, hence >= and not >. The address was zeroed
        // when it was made, so that byte is already there.
        if (where.size() >= sizeof address.sun_path) GTEST_SKIP() << "the folder's name is too long for a socket";
        std::copy(where.begin(), where.end(), address.sun_path);
        // bind is what creates the socket's entry in the folder. The entry stays after close, so
        // the check finds it there.
        ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(fd);
        break;
      }
      case SparseTerabyte:
        // Growing a file this way writes no data, so it takes almost no disk space. A file system
        // that cannot hold such a size makes the call fail, and the test is skipped. The check has
        // to give its answer from the size, without reading a terabyte.
        if (truncate(Path("triangle.mpx").c_str(), off_t(1) << 40) != 0) GTEST_SKIP() << "no sparse file here";
        break;
    }
    EXPECT_EQ(Run({"check", "."}), c.Status) << Out;
    size_t at = 0;
    for (const std::string& line : c.Says) {
      size_t found = Out.find(line, at);
      EXPECT_NE(found, std::string::npos) << line << "\n" << Out;
      at = found == std::string::npos ? at : found;
    }
  }
}

// In a folder copied from a DOS disk, an output named like a data file in lower case would
// be the file the game opens next time: it is refused as the data file itself is.
TEST_F(AuthorWorkTest, OutputsNamedLikeADataFileInAnotherCaseAreRefused) {
  // Gives every file the name it would have on a DOS disk, so none of the outputs below matches an
  // existing name exactly.
  for (const auto& entry : std::filesystem::directory_iterator(Dir))
    std::filesystem::rename(entry.path(), Path(UpperCase(entry.path().filename().string())));
  std::vector<uint8_t> map = Read("1.AGM");
  const std::string window = VESTREL_WINDOW_PATH;
  struct Case {
    std::vector<std::string> Arguments;
    std::string Output;
  };
  // Covers three kinds of output from two programs. Two names are all lower case and one is mixed,
  // so the refusal cannot rest on a single spelling.
  const Case cases[] = {
      {{ReplayBinary(), "--keys", "x", "--gif", "1.agm"}, "1.agm"},
      {{ReplayBinary(), "--keys", "x", "--digests", "Mfig01.mpx"}, "Mfig01.mpx"},
      {{window, "--record", "1.mcf"}, "1.mcf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Output);
    std::string out, err;
    EXPECT_EQ(RunProgram(Dir, c.Arguments, &out, &err), 2) << err;
    EXPECT_NE(err.find(c.Output), std::string::npos) << err;
    bool written = false;
    // Compares names from the folder's listing, so 1.AGM does not count as 1.agm even on a file
    // system that would open one for the other.
    for (const auto& entry : std::filesystem::directory_iterator(Dir)) written |= entry.path().filename() == c.Output;
    EXPECT_FALSE(written) << c.Output;
  }
  EXPECT_EQ(Read("1.AGM"), map);
  std::string out, err;
  // An ordinary name is accepted in the same folder, which shows that the refusals came from the
  // names and that the game runs with its files in capitals.
  EXPECT_EQ(RunProgram(Dir, {ReplayBinary(), "--keys", "x", "--gif", "tour.gif"}, &out, &err), 0) << err;
}

}  // namespace
