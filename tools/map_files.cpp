// Reading and writing the tile map's three pieces.
#include "map_files.h"

#include <algorithm>

#include "machine/files.h"
#include "tool_files.h"

// Moves the tile map between its 257 x 257 cells and the three files that hold it as little-endian
// words. Reading lays the payloads into one zeroed byte image of the map and decodes that; writing
// encodes the same image and cuts the payloads from it by the MapPieces table. Failures return
// false with the file in *badFile.
bool ReadMapPieces(const std::string& dir, int16_t* cells, std::string* badFile, std::string* error) {
  std::vector<uint8_t> bytes(MapBytes, 0);
  for (const MapPiece& piece : MapPieces) {
    std::string path = JoinPath(dir, piece.Name);
    ImageFile file;
    if (!ReadImageFile(path, &file, error)) {
      *badFile = path;
      return false;
    }
    // Must come before the copy: a longer payload would run past its piece's place in the image.
    if (file.Payload.size() > piece.Room) {
      *badFile = path;
      *error = "payload of " + std::to_string(file.Payload.size()) + " bytes is larger than its piece of the map (" +
               std::to_string(piece.Room) + " bytes from map byte " + std::to_string(piece.Start) + ")";
      return false;
    }
    std::copy(file.Payload.begin(), file.Payload.end(), bytes.begin() + piece.Start);
  }
  // Decoded after the last piece has loaded, so a failed read leaves cells as they were.
  for (int k = 0; k < MapCells; ++k) cells[k] = int16_t(LittleWord(bytes.data() + 2 * size_t(k)));
  return true;
}

std::vector<uint8_t> MapPiecePayload(const int16_t* cells, int piece) {
  std::vector<uint8_t> bytes(MapBytes);
  for (int k = 0; k < MapCells; ++k) PutLittleWord(bytes.data() + 2 * size_t(k), uint16_t(cells[k]));
  // piece is an unchecked index and has to be 0, 1 or 2.
  const MapPiece& wanted = MapPieces[piece];
  return std::vector<uint8_t>(bytes.begin() + wanted.Start, bytes.begin() + wanted.Start + wanted.Room);
}

bool MapPieceFiles(const std::string& dir, const int16_t* cells, std::vector<std::string>* paths,
                   std::vector<std::vector<uint8_t>>* contents, std::string* badFile, std::string* error) {
  for (int piece = 0; piece < 3; ++piece) {
    // Like the game, a name that differs only in case from an existing file writes over it.
    paths->push_back(DosFoldName(JoinPath(dir, MapPieces[piece].Name)));
    contents->emplace_back();
    if (!ImageFileFor(paths->back(), MapPiecePayload(cells, piece), &contents->back(), error)) {
      *badFile = paths->back();
      return false;
    }
  }
  return true;
}

bool WriteMapPieces(const std::string& dir, const int16_t* cells, std::string* badFile, std::string* error) {
  std::vector<std::string> paths;
  std::vector<std::vector<uint8_t>> contents;
  // The && lets writing start only once all three contents are made.
  return MapPieceFiles(dir, cells, &paths, &contents, badFile, error) &&
         WriteFilesReplacing(paths, contents, badFile, error);
}
