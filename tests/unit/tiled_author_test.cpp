// The map through Tiled as an author uses it: records standing on their cells, the object
// types beside the map, Tiled's JSON form, and round trips through the real Tiled (skipped
// where it is not installed) that change no byte of the folder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "asset_test_files.h"
#include "asset_tool_folder.h"
#include "replay_harness.h"

namespace {

// Runs the asset tool on a packed data folder, writes its map out in Tiled's forms, edits that
// text as an author might, and reads it back. The fixture packs the folder afresh for each test
// and makes "out", where maps brought back are written apart from the originals. A test then
// compares bytes of the two, or the tool's messages in Err, which belong to the latest Run. The
// order of these names matters: the CSV round trip compares the first three and leaves out the map
// control file, so that one stays last.
const char* const FolderFiles[] = {"1.agm", "1a.agm", "1b.agm", "1.mcf"};

class TiledAuthorTest : public AssetToolFolder {
 protected:
  void SetUp() override {
    // Skipping or failing an ASSERT in SetUp keeps googletest from running the test's body, so a
    // body can rely on the packed folder and "out" being there.
    if (!IsRegularFile(AssetBinary())) GTEST_SKIP() << "vestrel-asset is not built";
    Dir = MakeTempDir("tiled-author");
    ASSERT_EQ(Run({"pack", "."}), 0) << Err;
    ASSERT_TRUE(NewFolder(Path("out")));
  }
  // The file's bytes unchanged, so comparisons see line ends too: the control files expected below
  // end their lines in \r\n.
  std::string Text(const std::string& name) {
    std::vector<uint8_t> bytes = ReadFileBytes(Path(name));
    return std::string(bytes.begin(), bytes.end());
  }
  // map-from-tmx FILE into a copy of the folder, which must then equal the folder.
  void ExpectSameFolderFrom(const std::string& file) {
    // Stale text first: a file the tool leaves unwritten then fails the comparison, where a right
    // copy from an earlier call would hide it.
    for (const char* name : FolderFiles) WriteFileText(Path("out/") + name, "old");
    ASSERT_EQ(Run({"map-from-tmx", file, "out", "--mcf"}), 0) << Err;
    for (const char* name : FolderFiles) EXPECT_EQ(Text(std::string("out/") + name), Text(name)) << name;
  }
  // The text with the first `from` after `after` replaced by `to`.
  static std::string Replaced(std::string text, const std::string& after, const std::string& from, const std::string& to) {
    // The search for `from` starts where `after` begins, not past its end, so the two may overlap
    // or be equal: "{" with "{" edits the first brace. A missing `after` makes the inner find give
    // npos, the outer one then finds nothing, and the text comes back as it was.
    size_t at = text.find(from, text.find(after));
    EXPECT_NE(text.find(after), std::string::npos) << after;
    // A missing `from` changes nothing and is not reported here; the caller's own expectations
    // have to show it. An empty `to` deletes.
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
  }
};

TEST_F(TiledAuthorTest, RecordsStandOnTheCellTheirFirstFieldsName) {
  // Two records that name a cell, and two that do not (x -5, y 300), which keep their fields
  // as properties in the margin left of the map.
  WriteFileText(Path("1.mcf"), "2\r\n84,77,1,2,3,4\r\n-5,0,1,2,3,4\r\n2\r\n10,256,0,0,0,\"sign\"\r\n3,300,0,0,0,\"far\"\r\n");
  // The file's extension chooses the form, XML for .tmx and JSON for .tmj; both must carry the
  // same records back. The world.tmx left by the first round is examined below.
  for (const char* form : {"world.tmx", "world.tmj"}) {
    SCOPED_TRACE(form);
    ASSERT_EQ(Run({"map-tmx", ".", form}), 0) << Err;
    ExpectSameFolderFrom(form);
  }
  std::string tmx = Text("world.tmx");
  // A cell's place is its column and row times the 16-pixel tile: (84, 77) gives 1344 and 1232.
  // For list2, (10, 256) gives 160 and 4096, on the last row of a map 257 cells high.
  EXPECT_NE(tmx.find("name=\"list1 0\" type=\"list1\" x=\"1344\" y=\"1232\""), std::string::npos) << tmx;
  EXPECT_NE(tmx.find("name=\"list1 1\" type=\"list1\" x=\"-32\" y=\"16\""), std::string::npos);
  EXPECT_NE(tmx.find("name=\"list2 0\" type=\"list2\" x=\"160\" y=\"4096\""), std::string::npos);
  EXPECT_NE(tmx.find("name=\"list2 1\" type=\"list2\" x=\"-16\" y=\"16\""), std::string::npos);
  EXPECT_EQ(tmx.find("name=\"f1\" type=\"int\" value=\"84\""), std::string::npos);  // the place says it
  // A record in the margin has no cell to speak for it, so its number must be written out or it
  // would be lost on the way back.
  EXPECT_NE(tmx.find("name=\"f1\" type=\"int\" value=\"-5\""), std::string::npos);
  // Moved in Tiled (to a point inside cell (9, 3)), onto the map (the margin record), and a
  // new object drawn with the type alone: their places become the fields.
  struct Case {
    std::string After, From, To;
  };
  // Places are divided by 16 and the fraction dropped: 151.5 and 63 give (9, 3), 32 and 48 give
  // (2, 3), 4111 and 0 give (256, 0). The second record still carries its old property f1 of -5,
  // and the cell must win over it. The third edit puts the object just before the layer's closing
  // tag, after the others.
  const Case moves[] = {
      {"name=\"list1 0\"", "x=\"1344\" y=\"1232\"", "x=\"151.5\" y=\"63\""},
      {"name=\"list1 1\"", "x=\"-32\" y=\"16\"", "x=\"32\" y=\"48\""},
      {"<objectgroup", "</objectgroup>", "<object id=\"99\" type=\"list2\" x=\"4111\" y=\"0\"/></objectgroup>"},
  };
  // The edits pile up in one text, so a single conversion has to deal with all three.
  for (const Case& move : moves) tmx = Replaced(tmx, move.After, move.From, move.To);
  WriteFileText(Path("moved.tmx"), tmx);
  ASSERT_EQ(Run({"map-from-tmx", "moved.tmx", "out", "--mcf"}), 0) << Err;
  // The second count grows from 2 to 3 for the drawn object. It has no properties, so the fields
  // its cell doesn't give come back as 0 and its text as empty.
  EXPECT_EQ(Text("out/1.mcf"),
            "2\r\n9,3,1,2,3,4\r\n2,3,1,2,3,4\r\n3\r\n10,256,0,0,0,\"sign\"\r\n3,300,0,0,0,\"far\"\r\n256,0,0,0,0,\"\"\r\n");
}

TEST_F(TiledAuthorTest, EveryObjectOrPropertyNoRecordTakesIsNamed) {
  // The same four records as in the test above: one on the map and one off it in each list, so
  // that an edit can aim at either sort.
  const std::string mcf = "2\r\n84,77,1,2,3,4\r\n-5,0,1,2,3,4\r\n2\r\n10,256,0,0,0,\"sign\"\r\n3,300,0,0,0,\"far\"\r\n";
  WriteFileText(Path("1.mcf"), mcf);
  ASSERT_EQ(Run({"map-tmx", ".", "world.tmx"}), 0) << Err;
  const std::string tmx = Text("world.tmx");
  struct Case {
    const char* Name;
    std::string After, From, To;
    std::string Says;  // the warning; "" for none
    std::string Mcf;   // what comes back
  };
  // The tile object moves its y from 1232 to 1248, one tile lower, because its place is its bottom
  // edge; 1248 - 16 = 1232 is row 77 again, so nothing changes and nothing is said. The object
  // dragged to x -100 had no f1 or f2 written, its cell having given them, so both read as 0.
  // Extra layers are put before </map> and so come after the real one, which makes the second "map
  // control" the one passed over.
  const Case cases[] = {
      {"an object in another object layer", "</objectgroup>", "</map>",
       "<objectgroup id=\"7\" name=\"notes\"><object id=\"50\" name=\"spawn\" x=\"0\" y=\"0\"/></objectgroup></map>",
       "layer 'notes', object id 50 ('spawn'): not read, as records come from the layer \"map control\" alone", mcf},
      {"a second layer of the name", "</objectgroup>", "</map>",
       "<objectgroup id=\"8\" name=\"map control\"><object id=\"51\" type=\"list1\" x=\"16\" y=\"16\"/></objectgroup></map>",
       "layer 'map control', object id 51: not read, as the records come from the first layer of that name", mcf},
      {"a tile object, placed by its bottom-left corner", "name=\"list1 0\"", "y=\"1232\"", "y=\"1248\" gid=\"5\"", "", mcf},
      {"an object dragged off the map", "name=\"list1 0\"", "x=\"1344\" y=\"1232\"", "x=\"-100\" y=\"5\"",
       "layer 'map control', object id 1 ('list1 0'): stands off the map (x -100, y 5) with no property f1 and f2, "
       "which read as 0; move it onto the cell it names",
       "2\r\n0,0,1,2,3,4\r\n-5,0,1,2,3,4\r\n2\r\n10,256,0,0,0,\"sign\"\r\n3,300,0,0,0,\"far\"\r\n"},
      {"a misspelled property", "name=\"list2 0\"", "name=\"text\"", "name=\"txet\"",
       "layer 'map control', object id 3 ('list2 0'): its property 'txet' is not read (a list2 record reads f1..f5 and text)",
       "2\r\n84,77,1,2,3,4\r\n-5,0,1,2,3,4\r\n2\r\n10,256,0,0,0,\"\"\r\n3,300,0,0,0,\"far\"\r\n"},
      {"f1 overruled by the cell", "name=\"list1 0\"", "<properties>", "<properties><property name=\"f1\" value=\"3\"/>",
       "layer 'map control', object id 1 ('list1 0'): its property f1 ('3') is not read; the cell the object stands on, "
       "(84, 77), gives f1 and f2",
       mcf},
      {"a property of the layer", "name=\"map control\"", "<properties>", "<properties><property name=\"cuont1\" value=\"3\"/>",
       "layer 'map control': its property 'cuont1' is not read (the layer's are count1 and count2)", mcf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case starts from the unedited map, so no case sees another's change.
    WriteFileText(Path("edited.tmx"), Replaced(tmx, c.After, c.From, c.To));
    // A warning does not fail the conversion: the exit status is 0 in the cases with a message as
    // well.
    ASSERT_EQ(Run({"map-from-tmx", "edited.tmx", "out", "--mcf"}), 0) << Err;
    // The whole of Err is compared, not searched, so a second warning or a stray line fails the
    // case too.
    EXPECT_EQ(Err, c.Says.empty() ? "" : "edited.tmx: warning: " + c.Says + "\n");
    EXPECT_EQ(Text("out/1.mcf"), c.Mcf);
  }
}

TEST_F(TiledAuthorTest, TheObjectTypesComeBesideTheMapAndAnAuthorsOwnAreKept) {
  ASSERT_EQ(Run({"map-tmx", ".", "out/world.tmx"}), 0) << Err;
  std::string types = Text("out/objecttypes.xml");
  EXPECT_NE(types.find("<objecttype name=\"list1\""), std::string::npos) << types;
  // A list1 record has six numbers, a list2 record five and a text, so f6 can come from the list1
  // type alone and text from list2.
  EXPECT_NE(types.find("<property name=\"f6\" type=\"int\" default=\"0\""), std::string::npos);
  EXPECT_NE(types.find("<property name=\"text\" type=\"string\""), std::string::npos);
  std::string project = Text("out/vestrel.tiled-project");
  EXPECT_NE(project.find("\"objectTypesFile\": \"objecttypes.xml\""), std::string::npos) << project;
  EXPECT_NE(project.find("\"useAs\": [\n                \"object\""), std::string::npos) << project;
  // Text that is no object types file at all, so a rewrite or a merge by the second run would
  // show.
  WriteFileText(Path("out/objecttypes.xml"), "mine");
  ASSERT_EQ(Run({"map-tmx", ".", "out/world.tmx"}), 0) << Err;
  EXPECT_EQ(Text("out/objecttypes.xml"), "mine");
  // Without a map control file there are no records, and no types to offer.
  ASSERT_TRUE(RemoveFile(Path("1.mcf")));
  // A new folder, because "out" still holds the objecttypes.xml from above and its absence could
  // not be checked there.
  ASSERT_TRUE(NewFolder(Path("bare")));
  ASSERT_EQ(Run({"map-tmx", ".", "bare/world.tmj"}), 0) << Err;
  EXPECT_FALSE(PathExists(Path("bare/objecttypes.xml")));
  EXPECT_TRUE(PathExists(Path("bare/mtil01.tsj")));
}

TEST_F(TiledAuthorTest, AJsonTileSetKeepsWhatTiledAddedToIt) {
  ASSERT_EQ(Run({"map-tmx", ".", "out/world.tmj"}), 0) << Err;
  std::string tsj = Text("out/mtil01.tsj");
  // Id 178 is the last one allowed, as ids run from 0 to 178 for the 179 tiles; id 179 is refused
  // further down.
  std::string tiles = "\"tiles\": [{\"id\": 178, \"properties\": [{\"name\": \"solid\", \"type\": \"bool\", \"value\": true}]}],";
  // Kept byte for byte; a tile count as Tiled works it out from the image (192) is the one
  // member set, where it stands.
  const std::string added = Replaced(tsj, "{", "{", "{" + tiles);
  WriteFileText(Path("out/mtil01.tsj"), added);
  ASSERT_EQ(Run({"map-tmx", ".", "out/world.tmj"}), 0) << Err;
  EXPECT_EQ(Text("out/mtil01.tsj"), added);
  // The image is 16 columns wide, and 12 full rows make the 192 that Tiled counts, while the
  // game's 179 tiles end three into the last row. The tool must put 179 back and leave the added
  // "tiles" member alone.
  WriteFileText(Path("out/mtil01.tsj"), Replaced(added, "\"tilecount\"", "179", "192"));
  ASSERT_EQ(Run({"map-tmx", ".", "out/world.tmj"}), 0) << Err;
  EXPECT_EQ(Text("out/mtil01.tsj"), added);
  // A member the tool owns that is missing is added at the end.
  WriteFileText(Path("out/mtil01.tsj"), Replaced(added, "{", "\"columns\": 16,", ""));
  ASSERT_EQ(Run({"map-tmx", ".", "out/world.tmj"}), 0) << Err;
  // The comma before and the brace after pin the place: the member is appended as the last one,
  // not put back where it was cut out.
  EXPECT_NE(Text("out/mtil01.tsj").find(",\n    \"columns\": 16\n}"), std::string::npos) << Text("out/mtil01.tsj");
  const std::pair<std::string, const char*> refused[] = {
      {Replaced(tsj, "\"image\"", "\"mtil01.png\"", "\"trees.png\""), "out/mtil01.tsj: is a tile set of another picture"},
      {Replaced(tsj, "{", "{", "{\"tiles\": [{\"id\": 179}],"), "out/mtil01.tsj: describes a tile outside the game's 179 (id 179)"},
      {"[]", "out/mtil01.tsj: is not a Tiled tile set"},
  };
  for (const auto& [text, says] : refused) {
    SCOPED_TRACE(says);
    WriteFileText(Path("out/mtil01.tsj"), text);
    EXPECT_EQ(Run({"map-tmx", ".", "out/world.tmj"}), 1);
    // Position 0 means the message opens with the file's name; anything printed ahead of it fails.
    EXPECT_EQ(Err.find(says), 0u) << Err;
    // A refused tile set must stay as it was, since it may hold an author's work.
    EXPECT_EQ(Text("out/mtil01.tsj"), text);
  }
}

TEST_F(TiledAuthorTest, TheJsonFormReadsWhatTiledWritesAndRefusesTheRest) {
  ASSERT_EQ(Run({"map-tmx", ".", "world.tmj"}), 0) << Err;
  std::string json = Text("world.tmj");
  EXPECT_NE(json.find("\"source\": \"mtil01.tsj\""), std::string::npos);
  EXPECT_NE(Text("mtil01.tsj").find("\"image\": \"mtil01.png\""), std::string::npos);
  // The first row of ids, to put in a layer of a file of the test's own.
  std::string data = json.substr(json.find("\"data\": [") + 8);
  // The text starts on the '[' itself, as the 8 added above stops one short of the match's end,
  // and it runs to the first ']'. Ids hold no brackets, so this is the layer's whole array of 257
  // x 257 ids, ready to stand as a JSON value.
  data = data.substr(0, data.find(']') + 1);
  // Wraps one layer's JSON in a map of the right size and tile set, so that a case differs from a
  // readable map just in what it changes; `top` lets a case give another type.
  auto map = [&](const std::string& layer, const std::string& top = "\"type\": \"map\", ") {
    return "{" + top +
           "\"orientation\": \"orthogonal\", \"width\": 257, \"height\": 257, \"tilewidth\": 16, \"tileheight\": 16, "
           "\"infinite\": false, \"tilesets\": [{\"firstgid\": 1, \"source\": \"mtil01.tsj\"}], \"layers\": [" +
           layer + "]}";
  };
  auto tiles = [&](const std::string& ids) { return "{\"type\": \"tilelayer\", \"name\": \"ground\", \"data\": " + ids + "}"; };
  // After the loop `nested` is the layer inside 101 groups and `deepest`, saved before the last
  // wrap, inside 100: the two sides of the limit of 100.
  std::string nested = tiles(data), deepest;
  for (int k = 0; k < 101; ++k) {
    deepest = nested;
    nested = "{\"type\": \"group\", \"layers\": [" + nested + "]}";
  }
  // From the '[' through the first comma, so replacing it swaps the first id and keeps the rest of
  // the array.
  std::string first = data.substr(0, data.find(',') + 1);
  // The same ids in an infinite map's chunks of 16 x 16, from (0, 0) past the map's edge.
  std::vector<std::string> ids;
  // Starts past the '[' and cuts at each comma and at the closing ']'. That bracket is the text's
  // last character, so the next start equals the size and the loop ends.
  for (size_t at = 1, end; at < data.size(); at = end + 1) {
    end = data.find_first_of(",]", at);
    std::string id = data.substr(at, end - at);
    // Line breaks or spaces around an id are trimmed, the leading ones here and the trailing ones
    // by the substr below.
    id.erase(0, id.find_first_not_of(" \n"));
    ids.push_back(id.substr(0, id.find_first_of(" \n")));
  }
  // A wrong count would have the chunk loop read past the vector's end, so the test stops here.
  ASSERT_EQ(ids.size(), 257u * 257u);
  std::string chunks;
  // 257 cells need 17 chunks of 16 each way, which is where 272 comes from; the last chunk in a
  // row has a single column inside the map.
  for (int y = 0; y < 272; y += 16)
    for (int x = 0; x < 272; x += 16) {
      chunks += std::string(chunks.empty() ? "" : ", ") + "{\"x\": " + std::to_string(x) + ", \"y\": " + std::to_string(y) +
                ", \"width\": 16, \"height\": 16, \"data\": [";
      for (int k = 0; k < 256; ++k) {
        int cx = x + k % 16, cy = y + k / 16;
        // Cells past the edge hold 0, Tiled's number for an empty cell. In the chunk at x 256, k =
        // 0 gives column 256, still on the map, and k = 1 gives 257, which gets the 0.
        chunks += (k ? "," : "") + (cx < 257 && cy < 257 ? ids[size_t(cx + 257 * cy)] : std::string("0"));
      }
      chunks += "]}";
    }
  std::string infinite = map("{\"type\": \"tilelayer\", \"name\": \"ground\", \"chunks\": [" + chunks + "]}");
  // The 17 characters are the whole of the matched member, so the map says it is infinite and its
  // chunks are to be read.
  infinite.replace(infinite.find("\"infinite\": false"), 17, "\"infinite\": true");
  struct Case {
    std::string Text;
    std::string Says;  // "" for a map that reads
  };
  // 4294967295 has all 32 bits set: without the top four, Tiled's flip and rotation flags,
  // 268435455 remains, and taking off firstgid 1 gives tile 268435454. Dropping the first id
  // leaves 257 * 257 - 1 = 66048 cells. 4294967301 is 2^32 + 5, which would pass for 5 if cut to
  // 32 bits, so it has to be refused by its full value. Chunks in a map not marked infinite are
  // refused, unlike the infinite map above.
  const Case cases[] = {
      {map(tiles(data)), ""},
      {map("{\"type\": \"group\", \"layers\": [" + tiles(data) + "]}"), ""},
      {infinite, ""},
      {map(tiles(data)).replace(map(tiles(data)).find("\"width\": 257"), 12, "\"width\": 257.5"), "is a map of 257.5 x 257"},
      {map(tiles(Replaced(data, "[", first, "[4294967295,"))), "cell (0, 0) holds tile 268435454 of mtil01 flipped or rotated"},
      {map(tiles("[" + data.substr(data.find(',') + 1))), "the layer data holds 66048 cells"},
      {map(tiles(Replaced(data, "[", first, "[\"banana\","))), "tile layer 'ground': its data holds \"banana\" at index 0"},
      {map(tiles(Replaced(data, "[", first, "[-5,"))), "its data holds -5 at index 0"},
      {map(tiles(Replaced(data, "[", first, "[4294967301,"))), "its data holds 4294967301 at index 0"},
      {map(tiles(Replaced(data, "[", first, "[2.5,"))), "its data holds 2.5 at index 0"},
      {map("{\"type\": \"tilelayer\", \"chunks\": []}"), "stored in chunks (an infinite map)"},
      {map(nested), "nests group layers more than 100 deep"},
      {map(deepest), ""},
      {map(tiles(data), "\"type\": \"tileset\", "), "is a Tiled tile set (.tsj), not a map"},
      {"[1, 2]", "is JSON but not a Tiled map"},
      {"{\"type\": \"map\", ", "is not well-formed JSON (at byte"},
      {Text("mtil01.tsj"), "is a Tiled tile set (.tsj), not a map"},
      {"<?xml version=\"1.0\"?><map/>", "holds XML, not JSON: a map saved in Tiled's XML format (TMX) is read from a file named .tmx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Says);
    WriteFileText(Path("in.tmj"), c.Text);
    EXPECT_EQ(Run({"map-from-tmx", "in.tmj", "out"}), c.Says.empty() ? 0 : 1) << Err;
    if (!c.Says.empty()) {
      // rfind from position 0 can match just at the start, so the message must open with the
      // file's name; the reason may follow anywhere after it.
      EXPECT_EQ(Err.rfind("in.tmj: ", 0), 0u) << Err;
      EXPECT_NE(Err.find(c.Says), std::string::npos) << Err;
    }
  }
}

TEST_F(TiledAuthorTest, ImportBringsAWholeTiledFolderBack) {
  ASSERT_EQ(Run({"map-tmx", ".", "tiled/world.tmx"}), 0) << Err;  // the folder is made
  std::string project = Text("tiled/vestrel.tiled-project");
  EXPECT_NE(project.find("\"name\": \"Import and play\""), std::string::npos) << project;
  // The data folder as the system names it absolutely (on Windows with backslashes, which
  // JSON escapes).
  auto json = [](const std::string& name) {
    // A backslash becomes two, as in a JSON string; other characters pass through unchanged.
    std::string text;
    for (char letter : name) text += letter == '\\' ? std::string("\\\\") : std::string(1, letter);
    return text;
  };
  EXPECT_NE(project.find("\"arguments\": \"import \\\"%mappath\\\" \\\"" + json(AbsolutePath(Dir))), std::string::npos) << project;
  // The command is the tool's own file as the system names it: on Windows with .exe (in a
  // cross build on Linux the file itself, not the emulator's script that runs it).
  EXPECT_NE(project.find("\"command\": \"" + json(ResolvedPath(AssetProgramFile())) + "\""), std::string::npos) << project;
  // Unchanged, the folder comes back byte for byte; a tile drawn in the sheet comes back too.
  for (const char* name : FolderFiles) WriteFileText(Path("out/") + name, "old");
  ASSERT_EQ(Run({"import", "tiled", "out"}), 0) << Err;
  for (const char* name : FolderFiles) EXPECT_EQ(Text(std::string("out/") + name), Text(name)) << name;
  EXPECT_EQ(Text("out/mtil01.mpx"), Text("mtil01.mpx"));
  std::vector<uint8_t> tiles = ReadFileBytes(Path("mtil01.mpx"));
  tiles[7 + 4 + 100] ^= 1;
  // One changed bit stands for the drawing. The sheet made from it replaces the picture in the
  // Tiled folder, so the next import has to bring the tiles back as well as the map.
  WriteFileBytes(Path("drawn.mpx"), tiles);
  ASSERT_EQ(Run({"to-png", "drawn.mpx", "tiled/mtil01.png"}), 0) << Err;
  ASSERT_EQ(Run({"import", "tiled", "out"}), 0) << Err;
  EXPECT_EQ(ReadFileBytes(Path("out/mtil01.mpx")), tiles);
  // check names a Tiled folder whose project imports into the data and whose map holds work
  // not brought back, and is quiet once it is.
  std::string out, err;
  // The drawn tile has so far reached "out" alone. Importing into the data folder itself brings
  // the two level, so check has no reason to mention the map.
  ASSERT_EQ(Run({"import", "tiled", "."}), 0) << Err;
  ASSERT_EQ(RunProgram(Dir, {AssetBinary(), "check", "."}, &out, &err), 0) << err;
  EXPECT_EQ(out.find("tiled/world.tmx"), std::string::npos) << out;
  std::string tmx = Text("tiled/world.tmx");
  // The 22 characters are the tag and its line break, so `cell` is where the first id starts.
  size_t cell = tmx.find("<data encoding=\"csv\">\n") + 22;
  // The id 8 is tile 7 because ids in the map start at firstgid 1; the warning below names tile 7.
  // The text from the next comma on is kept.
  WriteFileText(Path("tiled/world.tmx"), tmx.substr(0, cell) + "8" + tmx.substr(tmx.find(',', cell)));
  // Work not brought back is a warning, so check still ends with 0.
  ASSERT_EQ(RunProgram(Dir, {AssetBinary(), "check", "."}, &out, &err), 0) << err;
  EXPECT_NE(out.find("tiled/world.tmx: warning: holds cells other than the folder's map (first: cell (0, 0) is tile 7"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("bring it back with 'vestrel-asset import "), std::string::npos) << out;
  // Put back so that the refusals below come from their own causes.
  WriteFileText(Path("tiled/world.tmx"), tmx);
  // What cannot come back leaves every file as it was.
  std::vector<uint8_t> before = ReadFileBytes(Path("out/1.agm"));
  // Two maps leave it open which one to import; the message names both, and the file's content
  // does not come into it.
  WriteFileText(Path("tiled/other.tmj"), "{}");
  EXPECT_EQ(Run({"import", "tiled", "out"}), 1);
  EXPECT_EQ(Err.find("tiled: holds 2 Tiled maps (other.tmj, world.tmx)"), 0u) << Err;
  // Gone before the next case, or the import would stop at the two maps and never reach the
  // encoding.
  ASSERT_TRUE(RemoveFile(Path("tiled/other.tmj")));
  WriteFileText(Path("tiled/world.tmx"), Replaced(Text("tiled/world.tmx"), "<data", "encoding=\"csv\"", "encoding=\"hex\""));
  EXPECT_EQ(Run({"import", "tiled", "out"}), 1);
  EXPECT_EQ(Err.find("tiled/world.tmx: tile layer 'map': layer data in the encoding \"hex\""), 0u) << Err;
  // Both refused imports had "out" as their target, so the map and the tiles there must equal what
  // the last good import left.
  EXPECT_EQ(ReadFileBytes(Path("out/1.agm")), before);
  EXPECT_EQ(ReadFileBytes(Path("out/mtil01.mpx")), tiles);
  ASSERT_TRUE(NewFolder(Path("empty")));
  EXPECT_EQ(Run({"import", "empty", "out"}), 1);
  EXPECT_EQ(Err, "empty: holds no Tiled map (a .tmx or .tmj file)\n");
}

TEST_F(TiledAuthorTest, ACellTiledLeftEmptyInItsCsvIsTileZero) {
  ASSERT_EQ(Run({"map-csv", ".", "map.csv"}), 0) << Err;
  std::string csv = Text("map.csv");
  // The first number gives way to -1, which Tiled writes for an empty cell in CSV; the comma after
  // it is kept, so the row has as many cells as before.
  WriteFileText(Path("map.csv"), "-1" + csv.substr(csv.find(',')));
  ASSERT_EQ(Run({"map-from-csv", "map.csv", "out"}), 0) << Err;
  std::vector<uint8_t> piece = ReadFileBytes(Path("out/1.agm")), pack = ReadFileBytes(Path("1.agm"));
  // Cell (0, 0) takes the two bytes after the first seven of the file, and both must be zero.
  EXPECT_EQ(piece[7], 0);
  EXPECT_EQ(piece[8], 0);
  // With the same two bytes cleared in the packed file, equality shows that no other cell or
  // header byte moved.
  pack[7] = pack[8] = 0;
  EXPECT_EQ(piece, pack);
}

#ifndef _WIN32
// Through the Linux build of Tiled, where it is installed.
TEST_F(TiledAuthorTest, ARoundTripThroughTiledChangesNoByteOfTheFolder) {
  if (!IsRegularFile("/usr/bin/tiled")) GTEST_SKIP() << "Tiled is not installed";
  struct Case {
    const char* Ours;
    const char* Format;
    const char* Tiled;
    const char* Back;  // the command that brings Tiled's file back
  };
  // Both of the tool's forms go through both of Tiled's, so a loss in either writer or reader
  // shows; the last row takes the CSV way.
  const Case cases[] = {
      {"world.tmx", "tmx", "tiled.tmx", "map-from-tmx"},
      {"world.tmx", "json", "tiled.tmj", "map-from-tmx"},
      {"world.tmj", "tmx", "tiled.tmx", "map-from-tmx"},
      {"world.tmj", "json", "tiled.tmj", "map-from-tmx"},
      {"world.tmx", "csv", "tiled.csv", "map-from-csv"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Ours) + " through Tiled as " + c.Format);
    ASSERT_EQ(Run({"map-tmx", ".", c.Ours}), 0) << Err;
    std::string out, err;
    // The offscreen platform lets Qt start without a display, and the test's own folder serves as
    // the runtime folder, so the run does not depend on a desktop session.
    ASSERT_EQ(RunProgram(Dir, {"/usr/bin/env", "QT_QPA_PLATFORM=offscreen", "XDG_RUNTIME_DIR=" + Dir, "/usr/bin/tiled",
                               "--export-map", c.Format, c.Ours, c.Tiled},
                         &out, &err),
              0)
        << err;
    if (std::string(c.Back) == "map-from-csv") {
      for (const char* name : FolderFiles) WriteFileText(Path("out/") + name, "old");
      ASSERT_EQ(Run({"map-from-csv", c.Tiled, "out"}), 0) << Err;
      // CSV carries tile numbers and no objects, so the three map pieces are compared and 1.mcf,
      // the fourth name, is left out.
      for (int k = 0; k < 3; ++k) EXPECT_EQ(Text(std::string("out/") + FolderFiles[k]), Text(FolderFiles[k]));
    } else {
      ExpectSameFolderFrom(c.Tiled);
    }
  }
}

#endif

}  // namespace
