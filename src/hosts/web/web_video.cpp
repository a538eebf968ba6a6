// The web host's picture: screen memory through the colour registers, as the canvas's RGBA
// pixels, put on the canvas only when the screen or the registers changed.
#include "machine/machine.h"
#include "hosts/session/picture.h"
#include "hosts/web/web.h"

namespace {

uint32_t CanvasPixels[ScreenBytes];

}  // namespace

void VideoShowIfChanged() {
  if (!UpdatePicture()) return;
  // 0xAARRGGBB words to the canvas's byte order red, green, blue, alpha (0xAABBGGRR in a
  // little-endian word): red and blue change places.
  for (uint32_t at = 0; at < ScreenBytes; ++at) {
    uint32_t argb = PicturePixels[at];
    CanvasPixels[at] = (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16);
  }
  PagePutPicture(reinterpret_cast<const uint8_t*>(CanvasPixels));
}
