// The Allegro 4 peer: 8-bit memory bitmaps, draw_sprite and draw_rle_sprite (colour 0 is the
// mask colour of 8-bit bitmaps), textout_ex, clear_to_color, blit, and blit to a 32-bit bitmap
// with a selected palette for the picture.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench_content.h"
#include "flow/stores.h"
#include "machine/machine.h"
#include "peers.h"

// Allegro's headers come last: they define macros of their own.
#define ALLEGRO_NO_MAGIC_MAIN
#include <allegro.h>
#include <allegro/internal/aintern.h>

namespace {

BITMAP* Buffer;
BITMAP* Screen;
BITMAP* Frame;
BITMAP* TileBitmaps[TileSlots];
RLE_SPRITE* TileRle[TileSlots];
BITMAP* SpriteBitmaps[SpriteSlots];
RLE_SPRITE* SpriteRle[SpriteSlots];
PALETTE Colours;

// A font of the ROM font's glyphs, codes 32..127, drawn by the same mono-font vtable as
// Allegro's built-in font: the checks compare its output with Vestrel's pixel for pixel.
constexpr int RomFirst = 32;
constexpr int RomEnd = 128;
FONT_GLYPH* RomGlyphs[RomEnd - RomFirst];
FONT_MONO_DATA RomGlyphData;
FONT RomGlyphFont;

int AtExit(void (*function)()) { return std::atexit(function); }

BITMAP* BitmapOfRecord(const uint8_t* record) {
  int w = RecordWidth(record), h = RecordHeight(record);
  BITMAP* bitmap = create_bitmap_ex(8, w, h);
  if (!bitmap) return nullptr;
  for (int y = 0; y < h; ++y) std::memcpy(bitmap->line[y], record + 4 + y * w, size_t(w));
  return bitmap;
}

void MakeRomGlyphFont() {
  for (int c = RomFirst; c < RomEnd; ++c) {
    FONT_GLYPH* glyph = static_cast<FONT_GLYPH*>(std::malloc(sizeof(FONT_GLYPH) + 8));
    glyph->w = 8;
    glyph->h = 8;
    std::memcpy(glyph->dat, RomFont[c], 8);
    RomGlyphs[c - RomFirst] = glyph;
  }
  RomGlyphData.begin = RomFirst;
  RomGlyphData.end = RomEnd;
  RomGlyphData.glyphs = RomGlyphs;
  RomGlyphData.next = nullptr;
  RomGlyphFont.data = &RomGlyphData;
  RomGlyphFont.height = 8;
  RomGlyphFont.vtable = font_vtable_mono;
}

void DrawTilesInto(BITMAP* target, bool rle) {
  for (const ImagePut& put : Content.View) {
    if (put.Image < 0) continue;
    if (rle)
      draw_rle_sprite(target, TileRle[put.Image], put.X, put.Y);
    else
      draw_sprite(target, TileBitmaps[put.Image], put.X, put.Y);
  }
}

void ReadBitmap(BITMAP* bitmap, uint8_t* pixels) {
  for (int y = 0; y < ScreenHeight; ++y) std::memcpy(pixels + y * ScreenWidth, bitmap->line[y], ScreenWidth);
}

void WriteBitmap(BITMAP* bitmap, const uint8_t* pixels) {
  for (int y = 0; y < ScreenHeight; ++y) std::memcpy(bitmap->line[y], pixels + y * ScreenWidth, ScreenWidth);
}

}  // namespace

std::string AllegroStart() {
  if (install_allegro(SYSTEM_NONE, &errno, AtExit) != 0) return std::string("install_allegro: ") + allegro_error;
  set_color_depth(8);
  Buffer = create_bitmap(ScreenWidth, ScreenHeight);
  Screen = create_bitmap(ScreenWidth, ScreenHeight);
  Frame = create_bitmap_ex(32, ScreenWidth, ScreenHeight);
  if (!Buffer || !Screen || !Frame) return "create_bitmap failed";
  for (int tile = 0; tile < TileSlots; ++tile) {
    TileBitmaps[tile] = BitmapOfRecord(TileSet + TileRecordBytes * tile);
    if (!TileBitmaps[tile] || !(TileRle[tile] = get_rle_sprite(TileBitmaps[tile]))) return "a tile bitmap could not be made";
  }
  for (int image = 0; image < SpriteSlots; ++image) {
    SpriteBitmaps[image] = BitmapOfRecord(SpriteSet1 + SpriteRecordBytes * image);
    if (!SpriteBitmaps[image] || !(SpriteRle[image] = get_rle_sprite(SpriteBitmaps[image]))) return "a sprite bitmap could not be made";
  }
  for (int entry = 0; entry < 256; ++entry) {
    Colours[entry].r = ColourRegisters[entry][0];
    Colours[entry].g = ColourRegisters[entry][1];
    Colours[entry].b = ColourRegisters[entry][2];
  }
  // The 32-bit layout of the other pictures, ARGB: without a display Allegro keeps its own
  // default order, so it is set before the palette's colour table is made.
  _rgb_r_shift_32 = 16;
  _rgb_g_shift_32 = 8;
  _rgb_b_shift_32 = 0;
  _rgb_a_shift_32 = 24;
  // No display is set up: select_palette is Allegro's way to give its colour conversions a
  // palette without touching any hardware.
  select_palette(Colours);
  MakeRomGlyphFont();
  return "";
}

void AllegroTiles(bool rle) { DrawTilesInto(Buffer, rle); }

void AllegroClippedPuts(bool rle) {
  for (const ImagePut& put : Content.Clipped) {
    if (rle)
      draw_rle_sprite(Buffer, SpriteRle[put.Image], put.X, put.Y);
    else
      draw_sprite(Buffer, SpriteBitmaps[put.Image], put.X, put.Y);
  }
}

void AllegroText(bool romGlyphs) {
  const FONT* face = romGlyphs ? &RomGlyphFont : font;
  for (int k = 0; k < TextLines; ++k) textout_ex(Buffer, face, Content.Lines[k].c_str(), 0, 8 * k, TextColour, -1);
}

void AllegroClear() { clear_to_color(Buffer, 0); }

void AllegroShow() { blit(Buffer, Screen, 0, 0, 0, 0, ScreenWidth, ScreenHeight); }

void AllegroRedraw(bool rle, bool romGlyphs) {
  const FONT* face = romGlyphs ? &RomGlyphFont : font;
  clear_to_color(Buffer, 0);
  DrawTilesInto(Buffer, rle);
  if (rle)
    draw_rle_sprite(Buffer, SpriteRle[Content.Character], CharacterX, CharacterY);
  else
    draw_sprite(Buffer, SpriteBitmaps[Content.Character], CharacterX, CharacterY);
  textout_ex(Buffer, face, Content.HelpLine.c_str(), 0, HelpLineY, TextColour, -1);
  textout_ex(Buffer, face, Content.Name.c_str(), 0, 0, TextColour, -1);
  blit(Buffer, Screen, 0, 0, 0, 0, ScreenWidth, ScreenHeight);
}

void AllegroPresent() { blit(Screen, Frame, 0, 0, 0, 0, ScreenWidth, ScreenHeight); }

void AllegroReadBuffer(uint8_t* pixels) { ReadBitmap(Buffer, pixels); }
void AllegroWriteBuffer(const uint8_t* pixels) { WriteBitmap(Buffer, pixels); }
void AllegroReadScreen(uint8_t* pixels) { ReadBitmap(Screen, pixels); }
void AllegroWriteScreen(const uint8_t* pixels) { WriteBitmap(Screen, pixels); }

void AllegroReadPresented(uint32_t* pixels) {
  for (int y = 0; y < ScreenHeight; ++y) std::memcpy(pixels + y * ScreenWidth, Frame->line[y], ScreenWidth * 4);
}
