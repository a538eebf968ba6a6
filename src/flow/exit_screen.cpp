// The exit screen: thanks, the maker's name and addresses, the triangle logo, then the end.
#include "effects/text.h"
#include "flow/frame.h"
#include "flow/screens.h"
#include "flow/stores.h"
#include "video/display.h"
#include "video/sprites.h"

[[noreturn]] void ExitScreen() {
  ClearBuffer();
  ShowBuffer();
  DrawText(FrameBufferBlock(), 0, 0, 0, "Thanks for playing!", 31, 31);
  DrawText(FrameBufferBlock(), 0, 0, 24, "Quillmark Software", 12, 12);
  DrawText(FrameBufferBlock(), 0, 0, 32, "Web: www.quillmark.example", 9, 9);
  DrawText(FrameBufferBlock(), 0, 0, 40, "E-mail: games@quillmark.example", 13, 13);
  PutSprite(BlockOf(TriangleImage), 0, 0, 64, FrameBufferBlock(), 0);
  DrawText(FrameBufferBlock(), 0, 0, 192, "Press any key to end.", 31, 31);
  ShowBuffer();
  WaitKey();
  EndProgram();
}
