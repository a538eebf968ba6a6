// The title screen: seven lines on black, any key, then the fade to black and the main menu.
#include "effects/text.h"
#include "flow/frame.h"
#include "flow/screens.h"
#include "flow/stores.h"
#include "video/fades.h"

[[noreturn]] void TitleScreen() {
  // The frame buffer is not cleared first: it is still all colour 0 from start-up.
  DrawText(FrameBufferBlock(), 0, 0, 0, "Vestrel", 2, 2);
  DrawText(FrameBufferBlock(), 0, 0, 8, "Alpha test 1 (ver. 0.1)", 31, 31);
  DrawText(FrameBufferBlock(), 0, 0, 16, "Programming and art: the Vestrel team", 31, 31);
  DrawText(FrameBufferBlock(), 0, 0, 24, "(c) 1998 Quillmark Software", 31, 31);
  DrawText(FrameBufferBlock(), 0, 0, 48, "Press any key to start.", 31, 31);
  DrawText(FrameBufferBlock(), 0, 0, 192, "November 7, 1998", 31, 31);
  DrawText(FrameBufferBlock(), 0, 296, 192, "0.1", 31, 31);
  ShowBuffer();
  WaitKey();
  // 101 passes: the screen is black after the 63rd, and the last 38 passes only wait.
  FadeToBlack(100);
  MainMenu();
}
