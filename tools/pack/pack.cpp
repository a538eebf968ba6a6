// The pack command: builds the ten files of the content pack and writes them into a directory.
#include "pack.h"


#include <cerrno>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "figures.h"
#include "help.h"
#include "machine/files.h"
#include "system/output_file.h"
#include "map_files.h"
#include "tiles.h"
#include "tool_files.h"
#include "world.h"

namespace {

// Each record is a header made from the width and height, then the pixels row by row, one byte
// each. Records follow one another without an index, so the order of the calls is the order of the
// images in the file. A 16 x 32 figure adds ImageHeaderBytes + 512 bytes.
void AppendRecord(std::vector<uint8_t>* payload, const Picture& picture) {
  uint8_t header[ImageHeaderBytes];
  PutRecordHeader(header, uint16_t(picture.Width), uint16_t(picture.Height));
  payload->insert(payload->end(), header, header + ImageHeaderBytes);
  payload->insert(payload->end(), picture.Pixels.begin(), picture.Pixels.end());
}

}  // namespace

// The files gather in a local list that reaches *files only at the end, so a failure sets *error
// and leaves the caller's list as it was.
bool BuildPack(std::vector<PackFile>* files, std::string* error) {
  std::vector<PackFile> made;
  std::vector<std::vector<Picture>> sets = DrawSpriteSets();
  for (int set = 0; set < 4; ++set) {
    // Set 0 becomes mfig01.mpx and set 3 mfig04.mpx. The flag true marks a payload that
    // PackCommand still has to pass through ImageFileFor.
    PackFile file{"mfig0" + std::to_string(set + 1) + ".mpx", true, {}};
    for (const Picture& figure : sets[size_t(set)]) AppendRecord(&file.Bytes, figure);
    made.push_back(file);
  }
  PackFile tiles{"mtil01.mpx", true, {}};
  for (const Picture& tile : DrawTileSet()) AppendRecord(&tiles.Bytes, tile);
  made.push_back(tiles);
  PackFile logo{"triangle.mpx", true, {}};
  AppendRecord(&logo.Bytes, DrawTriangleLogo());
  made.push_back(logo);
  World world = BuildWorld();
  // This check stands before the map pieces are cut from world.Cells, so a map with such cells
  // fails the whole build.
  if (world.UnjoinedCells > 0) {
    *error = "internal error: " + std::to_string(world.UnjoinedCells) + " map cells have no tile that joins their corners";
    return false;
  }
  for (int piece = 0; piece < 3; ++piece)
    made.push_back(PackFile{MapPieces[piece].Name, true, MapPiecePayload(world.Cells.data(), piece)});
  std::string control = MapControlText(world);
  // The flag is false because this is plain text: its bytes go to disk as they are.
  made.push_back(PackFile{"1.mcf", false, std::vector<uint8_t>(control.begin(), control.end())});
  *files = made;
  return true;
}

// The whole pack is built in memory before the directory is made, so a failed build leaves nothing
// on disk.
int PackCommand(int argc, char** argv) {
  if (AsksForHelp(argc, argv)) {
    PrintCommandHelp("pack");
    return 0;
  }
  std::vector<std::string> operands;
  bool replace = false;
  for (int k = 1; k < argc; ++k) {
    if (std::strcmp(argv[k], "--replace") == 0)
      replace = true;
    else if (argv[k][0] == '-' && argv[k][1] != '\0')
      return ReportBadCommandLine("pack", std::string("unknown option '") + argv[k] + "'");
    else
      operands.push_back(argv[k]);
  }
  if (operands.size() != 1) return ReportBadCommandLine("pack", "pack takes one argument, the directory DIR");
  std::string dir = operands[0], error;
  std::vector<PackFile> files;
  if (!BuildPack(&files, &error)) {
    std::fprintf(stderr, "vestrel-asset: %s\n", error.c_str());
    return 1;
  }
  if (!MakeDirectories(dir, &error)) return ReportBadFile(dir, error);
  std::vector<std::string> paths;
  std::vector<std::vector<uint8_t>> contents;
  for (const PackFile& file : files) {
    // The pack's own bytes every time (fresh headers); like the game, a name that differs only
    // in case from an existing file is that file.
    paths.push_back(DosFoldName(JoinPath(dir, file.Name)));
    // paths and contents grow in step, and index k means the same file in both. A memory image's
    // entry starts as the bare payload and is the place ImageFileFor puts its result.
    contents.push_back(file.Bytes);
    if (file.MemoryImage && !ImageFileFor("", file.Bytes, &contents.back(), &error)) return ReportBadFile(paths.back(), error);
  }
  // A folder an author has worked in holds files other than the pack's: they are kept unless
  // the author asks for the pack over them.
  if (!replace) {
    std::vector<std::string> edited;
    for (size_t k = 0; k < paths.size(); ++k) {
      std::vector<uint8_t> old;
      // Only differing bytes count as an edit, so a second run over an untouched pack passes
      // without --replace.
      if (ReadWholeFile(paths[k], 16u << 20, &old, &error) && old != contents[k]) edited.push_back(paths[k]);
    }
    // All edited files are gathered first so the message can count them: with three, it names the
    // first and adds "(and 2 more)".
    if (!edited.empty())
      return ReportBadFile(edited[0], "differs from the built-in pack" +
                                          (edited.size() > 1 ? " (and " + std::to_string(edited.size() - 1) + " more)"
                                                             : std::string()) +
                                          "; pack writes over an edited folder only with --replace (nothing was written)");
  }
  std::string badPath;
  if (!WriteFilesReplacing(paths, contents, &badPath, &error)) return ReportBadFile(badPath, error);
  return 0;
}
