// The picture the hosts show: the test whether screen memory or the colour registers changed
// since a picture was last taken (the replay's frames, the window's and the page's present),
// and screen memory through the 256 colour registers as 32-bit pixels, converted only then.
#pragma once
#include <cstdint>

#include "machine/machine.h"

// Screen memory and the colour registers as they were when a picture was last taken.
struct PictureSnapshot {
  uint8_t Screen[ScreenBytes];
  uint8_t Registers[256][3];
  bool Taken;  // false until the first picture (and after ForgetPicture, for the conversion's)
};

// Whether screen memory or the colour registers differ from `snapshot`, or none was taken yet.
bool PictureChangedSince(const PictureSnapshot& snapshot);
// Takes screen memory and the colour registers into *snapshot.
void TakePictureSnapshot(PictureSnapshot* snapshot);

// The last picture converted: 320 x 200 pixels, row-major, 0xAARRGGBB with alpha 255, each
// 6-bit component v of a colour register (only its low 6 bits count) widened to
// (v << 2) | (v >> 4). Zero until the first conversion.
extern uint32_t PicturePixels[ScreenBytes];

// Converts ScreenMemory through ColourRegisters into PicturePixels and returns true when either
// differs from its copy taken at the last conversion, or when there has been no conversion
// since the start or the last ForgetPicture; otherwise returns false and changes nothing
// (two comparisons, about a screen's worth of reads).
bool UpdatePicture();
// Whether screen memory or the colour registers differ from the last conversion (or there has
// been none): what UpdatePicture would find, without converting.
bool PictureChangedSinceUpdate();
// Forgets the last conversion: the next UpdatePicture converts whatever it finds (a host whose
// texture was lost shows the picture anew).
void ForgetPicture();
