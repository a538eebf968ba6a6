// Program entry: the stores exist from the start (static, zero-filled); switch to mode 13h and
// hand over to the title screen.
#include "flow/screens.h"
#include "video/display.h"

[[noreturn]] void RunProgram() {
  SetGraphicsMode();
  TitleScreen();
}
