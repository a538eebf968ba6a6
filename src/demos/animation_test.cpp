// The animation test: the choice of a background tile, then the four characters in two rows,
// each row switching between two sprite frames every 15 retraces until Esc, "Q" or "q".
#include <cstdint>

#include "demos/demos.h"
#include "effects/text.h"
#include "flow/frame.h"
#include "flow/stores.h"
#include "video/display.h"
#include "video/sprites.h"
#include "video/surface.h"

namespace {

constexpr int16_t FirstBackgroundTile = 1;
constexpr int16_t LastBackgroundTile = 177;  // tiles 0 and 178 cannot be chosen
constexpr int16_t TextColour = 15;
constexpr int16_t PreviewX = 128;
constexpr int16_t PreviewY = 48;
constexpr int16_t FrameRetraces = 15;

// The chosen TileSet image, 1..177, and the sprite frame the animation draws, 0 or 1.
int16_t BackgroundTile;
int16_t FrameCounter;

void PutTile(int16_t tile, int16_t x, int16_t y) {
  PutSprite(BlockOf(TileSet), uint16_t(TileRecordBytes * uint32_t(tile)), x, y, FrameBufferBlock(), 0);
}

void PutCharacter(uint8_t (&spriteSet)[SpriteSlots * SpriteRecordBytes], int16_t image, int16_t x, int16_t y) {
  PutSprite(BlockOf(spriteSet), uint16_t(SpriteRecordBytes * uint32_t(image)), x, y, FrameBufferBlock(), 0);
}

void DrawChoiceScreen() {
  DrawText(FrameBufferBlock(), 0, 0, 0, "Animation test", TextColour, TextColour);
  DrawText(FrameBufferBlock(), 0, 0, 16, "Choose background.  Use + and -", TextColour, TextColour);
  DrawText(FrameBufferBlock(), 0, 0, 24, "to select.  Press Enter to choose.", TextColour, TextColour);
  DrawText(FrameBufferBlock(), 0, 0, 32, "[Q] quits.", TextColour, TextColour);
}

// 20 columns by 11 rows of the background tile, rows 16 to 191; columns outer, rows inner.
void DrawBackground() {
  for (int16_t x = 0; x <= 304; x = int16_t(x + 16))
    for (int16_t y = 16; y <= 176; y = int16_t(y + 16)) PutTile(BackgroundTile, x, y);
}

void DrawAnimationFrame() {
  ClearBuffer();
  DrawBackground();
  DrawText(FrameBufferBlock(), 0, 0, 0, "Press Esc to stop.", TextColour, TextColour);
  auto& topSet = FrameCounter == 0 ? SpriteSet1 : SpriteSet2;
  auto& bottomSet = FrameCounter == 0 ? SpriteSet3 : SpriteSet4;
  for (int16_t image = 0; image < 4; ++image) PutCharacter(topSet, image, int16_t(112 + 16 * image), 64);
  for (int16_t image = 0; image < 4; ++image) PutCharacter(bottomSet, image, int16_t(112 + 16 * image), 96);
  ShowBuffer();
}

// The choice phase; true when Enter starts the animation, false on "Q" or "q".
bool ChooseBackground() {
  ClearBuffer();
  ShowBuffer();
  DrawChoiceScreen();
  BackgroundTile = FirstBackgroundTile;
  PutTile(BackgroundTile, PreviewX, PreviewY);
  ShowBuffer();
  for (;;) {
    WaitKey();
    if (LastKey == KeyPlus || LastKey == KeyEquals) {
      if (++BackgroundTile > LastBackgroundTile) BackgroundTile = FirstBackgroundTile;
    } else if (LastKey == KeyMinus || LastKey == KeyUnderscore) {
      if (--BackgroundTile < FirstBackgroundTile) BackgroundTile = LastBackgroundTile;
    } else if (LastKey == KeyUpperQ || LastKey == KeyLowerQ) {
      return false;
    } else if (LastKey == KeyEnter) {
      return true;
    } else {
      continue;  // any other key: no redraw
    }
    // The new preview goes over the old one without a clear, so the old tile shows through the
    // new one's colour-0 pixels: kept as the original draws it.
    PutTile(BackgroundTile, PreviewX, PreviewY);
    ShowBuffer();
  }
}

void RunAnimation() {
  ClearBuffer();
  ShowBuffer();
  DrawBackground();
  DrawText(FrameBufferBlock(), 0, 0, 0, "Press Esc to stop.", TextColour, TextColour);
  ShowBuffer();
  // One poll throws away a key that was waiting when the animation started.
  LastKey = PollKey();
  FrameCounter = 0;
  for (;;) {
    LastKey = PollKey();
    if (++FrameCounter > 1) FrameCounter = 0;  // the first frame draws with FrameCounter 1
    DrawAnimationFrame();
    WaitRetraces(FrameRetraces);
    // The key polled for this frame acts only once the frame's wait has passed; "Q" and "q"
    // stop it as Esc does, though the screen names only Esc: both kept as the original has them.
    if (LastKey == KeyEsc || LastKey == KeyUpperQ || LastKey == KeyLowerQ) return;
  }
}

}  // namespace

void ResetDemos() {
  BackgroundTile = 0;
  FrameCounter = 0;
}

void AnimationTest() {
  if (ChooseBackground()) RunAnimation();
}
