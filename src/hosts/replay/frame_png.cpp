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
  // Through a temporary file and a rename, so an old frame of that name stays whole until the
  // new one is.
  OutputFile file;
  int failure = 0;
  OutputProblem problem = OutputWriteWhole(path, png.data(), png.size(), &file, &failure);
  if (problem == OutputOk) return true;
  *error = "cannot write " + path + ": " + OutputProblemText(problem, failure, file);
  return false;
}
