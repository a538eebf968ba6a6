// Program entry: the stores exist from the start (static, zero-filled); switch to mode 13h and
// hand over to the title screen.
#include "demos/demos.h"
#include "flow/frame.h"
#include "flow/screens.h"
#include "flow/stores.h"
#include "video/display.h"

void ResetProgram() {
  ResetStores();
  ResetDemos();
  ResetFatalReport();
}

[[noreturn]] void RunProgram() {
  SetGraphicsMode();
  TitleScreen();
}
