// PresentFrame, the window host's picture path without the texture upload: the change test
// against copies of the screen and registers last shown, then the conversion, written as the
// window host writes it (window/window_video.cpp, UploadPicture), so the figure is the host's.
#include "present.h"

#include <cstring>

namespace {

uint8_t ShownScreen[ScreenBytes];
uint8_t ShownRegisters[256][3];
bool PictureUploaded;

void ConvertPicture(uint32_t* pixels) {
  std::memcpy(ShownScreen, ScreenMemory, sizeof ShownScreen);
  std::memcpy(ShownRegisters, ColourRegisters, sizeof ShownRegisters);
  uint32_t colours[256];
  for (int entry = 0; entry < 256; ++entry) {
    uint32_t rgb = 0xFF000000;
    for (int component = 0; component < 3; ++component) {
      uint32_t v = ShownRegisters[entry][component] & 0x3F;
      rgb |= ((v << 2) | (v >> 4)) << (16 - 8 * component);
    }
    colours[entry] = rgb;
  }
  for (uint32_t at = 0; at < ScreenBytes; ++at) pixels[at] = colours[ShownScreen[at]];
  PictureUploaded = true;
}

}  // namespace

bool PresentFrame(uint32_t* pixels) {
  bool changed = !PictureUploaded || std::memcmp(ShownScreen, ScreenMemory, sizeof ShownScreen) != 0 ||
                 std::memcmp(ShownRegisters, ColourRegisters, sizeof ShownRegisters) != 0;
  if (!changed) return false;
  ConvertPicture(pixels);
  return true;
}

void ForgetPresentedFrame() { PictureUploaded = false; }
