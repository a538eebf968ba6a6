// A frame's PNG: encoded in memory, then written out in one piece.
#include "machine/replay/frame_png.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "machine/machine.h"
#include "png_io.h"

bool WriteScreenPng(const std::string& path, const uint8_t* pixels, const uint8_t* palette, std::string* error) {
  std::vector<uint8_t> png;
  // Speed over size: the frames are many and small, and indexed pictures gain nothing from filters.
  if (!EncodeIndexedPngRows(pixels, ScreenWidth, ScreenHeight, palette, PngFastest, &png, error)) {
    *error = "cannot write " + path + ": " + *error;
    return false;
  }
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    *error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool written = std::fwrite(png.data(), 1, png.size(), file) == png.size();
  if (std::fclose(file) != 0) written = false;
  if (!written) *error = "cannot write " + path;
  return written;
}
