// What kind of file the author handed a command, told by name and content, so that a command
// that cannot take it can say which command does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum AuthorFileKind { FileOther, FileMapControl, FileMapPiece, FilePng, FileCsv, FileTmx, FileMemoryImage };

// The map control file: named *.mcf, or text whose first field is a number (the first count),
// with no NUL byte and not starting with the memory-image tag 0xFD.
bool LooksLikeMapControlFile(const std::string& path, const std::vector<uint8_t>& bytes);

// The kind of a file: map control file, map piece (1.agm, 1a.agm, 1b.agm by name), PNG (by its
// signature), CSV and Tiled maps (.tmx, .tmj by name), memory-image file (tag 0xFD and a whole header), else other.
AuthorFileKind AuthorFileKindOf(const std::string& path, const std::vector<uint8_t>& bytes);

// A sentence saying what the file is and which command serves it, for a command that cannot
// take that kind; "" for FileOther.
std::string CommandThatServes(AuthorFileKind kind);

// The KIND of from-png that one of the game's image files holds, told by its name in any case
// as the game loads each by name: "sprites" for mfig01.mpx..mfig04.mpx, "tiles" for
// mtil01.mpx, "image" for triangle.mpx; nullptr for any other name.
const char* ImageKindByName(const std::string& path);

// The file name of path in lower case, without its directories.
std::string LowerBaseName(const std::string& path);
