// A frame's PNG: encoded in memory, then written out in one piece through the replacing writer.
#include "hosts/replay/frame_png.h"

#include <vector>

#include "machine/machine.h"
#include "system/output_file.h"
#include "png/png_io.h"

bool WriteScreenPng(const std::string& path, const uint8_t* pixels, const uint8_t* palette, std::string* error) {
  std::vector<uint8_t> png;
  // Speed over size: the frames are many and small, and indexed pictures gain nothing from filters.
  if (!EncodeIndexedPngRows(pixels, ScreenWidth, ScreenHeight, palette, PngFastest, &png, error)) {
    *error = "cannot write " + path + ": " + *error;
    return false;
  }
  // Straight into the run's own folder of new frames, which holds no other file: the frames are
  // synced all at once and moved out of it only when the run ends well.
  int failure = 0;
  OutputProblem problem = OutputWriteInOwnFolder(path, png.data(), png.size(), &failure);
  if (problem == OutputOk) return true;
  OutputFile file;
  file.Target = path;
  *error = "cannot write " + path + ": " + OutputProblemText(problem, failure, file);
  return false;
}
