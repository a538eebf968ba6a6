// The main menu: loads every asset once on the black screen, then loops over its three choices.
#include "assets/loaders.h"
#include "demos/demos.h"
#include "effects/text.h"
#include "flow/frame.h"
#include "flow/screens.h"
#include "flow/stores.h"
#include "video/display.h"

void SetKeyStringsAndNames() {
  // The scan codes of the arrow keys: each string equals what a key poll returns for its key.
  KeyUp = KeyString{'\0', char(72)};
  KeyDown = KeyString{'\0', char(80)};
  KeyLeft = KeyString{'\0', char(75)};
  KeyRight = KeyString{'\0', char(77)};
  CharacterNames[0] = "Billy";
  CharacterNames[1] = "Laura";
  CharacterNames[2] = "Danielle";
  CharacterNames[3] = "Jimmy";
}

[[noreturn]] void MainMenu() {
  LoadSpriteSets();
  LoadMapAndControl();
  LoadTileImages();
  SetKeyStringsAndNames();
  for (;;) {
    // Clear and show before restoring the palette, so the faded title never reappears.
    ClearBuffer();
    ShowBuffer();
    RestoreDefaultPalette();
    DrawText(FrameBufferBlock(), 0, 0, 0, "Main menu", 15, 15);
    DrawText(FrameBufferBlock(), 0, 8, 16, "1) Animation test", 12, 12);
    DrawText(FrameBufferBlock(), 0, 8, 24, "2) Walkaround engine", 9, 9);
    DrawText(FrameBufferBlock(), 0, 8, 32, "3) Quit", 5, 5);
    ShowBuffer();
    for (;;) {
      WaitKey();
      if (LastKey == KeyChoice1) {
        AnimationTest();
        break;
      }
      if (LastKey == KeyChoice2) {
        Walkaround();
        break;
      }
      if (LastKey == KeyChoice3) ExitScreen();
      // Any other key is ignored: nothing is redrawn.
    }
  }
}
