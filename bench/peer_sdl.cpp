// The SDL2 peer: INDEX8 surfaces sharing one palette, colour-keyed on 0, with and without
// SDL's RLE acceleration; SDL_BlitSurface for puts, glyphs and the show, SDL_FillRect for the
// clear, and a blit of the INDEX8 screen to an ARGB8888 surface for the picture.
#include <cstdint>
#include <cstring>
#include <string>

#include "bench_content.h"
#include "flow/stores.h"
#include "machine/machine.h"
#include "peers.h"

#define SDL_MAIN_HANDLED
#include <SDL.h>

namespace {

SDL_Palette* Colours;
SDL_Surface* Buffer;
SDL_Surface* Screen;
SDL_Surface* Frame;
SDL_Surface* Tiles[2][TileSlots];  // [rle]
SDL_Surface* Sprites[2][SpriteSlots];
SDL_Surface* Glyphs[2][128];

SDL_Surface* IndexedSurface(int w, int h, bool keyed, bool rle) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  if (!surface) return nullptr;
  SDL_SetSurfacePalette(surface, Colours);
  if (keyed) SDL_SetColorKey(surface, SDL_TRUE, 0);
  if (rle) SDL_SetSurfaceRLE(surface, 1);
  return surface;
}

SDL_Surface* SurfaceOfRecord(const uint8_t* record, bool rle) {
  int w = RecordWidth(record), h = RecordHeight(record);
  SDL_Surface* surface = IndexedSurface(w, h, true, rle);
  if (!surface) return nullptr;
  for (int y = 0; y < h; ++y) std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, record + 4 + y * w, size_t(w));
  return surface;
}

// The ROM font as one atlas, codes 0..127 side by side, in TextColour on colour 0.
SDL_Surface* MakeAtlas() {
  SDL_Surface* atlas = IndexedSurface(128 * 8, 8, false, false);
  if (!atlas) return nullptr;
  for (int c = 0; c < 128; ++c)
    for (int row = 0; row < 8; ++row)
      for (int bit = 0; bit < 8; ++bit)
        static_cast<uint8_t*>(atlas->pixels)[row * atlas->pitch + c * 8 + bit] = (RomFont[c][row] & (0x80 >> bit)) ? uint8_t(TextColour) : 0;
  return atlas;
}

// Glyph c cut out of the atlas into a surface of its own. An RLE surface blitted from a source
// rectangle decodes its rows from the left edge on every blit, so the glyphs are not drawn
// straight from a shared atlas.
SDL_Surface* CutGlyph(SDL_Surface* atlas, int c, bool rle) {
  SDL_Surface* glyph = IndexedSurface(8, 8, false, false);
  if (!glyph) return nullptr;
  SDL_Rect from{c * 8, 0, 8, 8};
  SDL_BlitSurface(atlas, &from, glyph, nullptr);
  SDL_SetColorKey(glyph, SDL_TRUE, 0);
  if (rle) SDL_SetSurfaceRLE(glyph, 1);
  return glyph;
}

// SDL_BlitSurface clips the destination rectangle it is given, so each put passes a fresh one.
void Put(SDL_Surface* image, int x, int y) {
  SDL_Rect at{x, y, 0, 0};
  SDL_BlitSurface(image, nullptr, Buffer, &at);
}

void PutText(const std::string& text, int x, int y, bool rle) {
  for (size_t i = 0; i < text.size(); ++i) Put(Glyphs[rle][uint8_t(text[i]) & 0x7F], x + 8 * int(i), y);
}

void DrawTiles(bool rle) {
  for (const ImagePut& put : Content.View)
    if (put.Image >= 0) Put(Tiles[rle][put.Image], put.X, put.Y);
}

void ReadSurface(SDL_Surface* surface, uint8_t* pixels) {
  for (int y = 0; y < ScreenHeight; ++y) std::memcpy(pixels + y * ScreenWidth, static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, ScreenWidth);
}

void WriteSurface(SDL_Surface* surface, const uint8_t* pixels) {
  for (int y = 0; y < ScreenHeight; ++y) std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch, pixels + y * ScreenWidth, ScreenWidth);
}

}  // namespace

std::string SdlStart() {
  SDL_SetMainReady();
  Colours = SDL_AllocPalette(256);
  if (!Colours) return std::string("SDL_AllocPalette: ") + SDL_GetError();
  SDL_Color colours[256];
  for (int entry = 0; entry < 256; ++entry) {
    uint8_t rgb[3];
    for (int component = 0; component < 3; ++component) rgb[component] = WidenComponent(ColourRegisters[entry][component]);
    colours[entry] = SDL_Color{rgb[0], rgb[1], rgb[2], 255};
  }
  SDL_SetPaletteColors(Colours, colours, 0, 256);
  Buffer = IndexedSurface(ScreenWidth, ScreenHeight, false, false);
  Screen = IndexedSurface(ScreenWidth, ScreenHeight, false, false);
  Frame = SDL_CreateRGBSurfaceWithFormat(0, ScreenWidth, ScreenHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!Buffer || !Screen || !Frame) return std::string("SDL_CreateRGBSurfaceWithFormat: ") + SDL_GetError();
  for (int rle = 0; rle < 2; ++rle) {
    for (int tile = 0; tile < TileSlots; ++tile)
      if (!(Tiles[rle][tile] = SurfaceOfRecord(TileSet + TileRecordBytes * tile, rle))) return "a tile surface could not be made";
    for (int image = 0; image < SpriteSlots; ++image)
      if (!(Sprites[rle][image] = SurfaceOfRecord(SpriteSet1 + SpriteRecordBytes * image, rle))) return "a sprite surface could not be made";
  }
  SDL_Surface* atlas = MakeAtlas();
  if (!atlas) return "the glyph atlas could not be made";
  for (int rle = 0; rle < 2; ++rle)
    for (int c = 0; c < 128; ++c)
      if (!(Glyphs[rle][c] = CutGlyph(atlas, c, rle))) return "a glyph surface could not be made";
  SDL_FreeSurface(atlas);
  // SDL encodes an RLE surface at its first blit: do that here, outside every timing.
  for (int tile = 0; tile < TileSlots; ++tile) Put(Tiles[1][tile], 0, 0);
  for (int image = 0; image < SpriteSlots; ++image) Put(Sprites[1][image], 0, 0);
  for (int c = 0; c < 128; ++c) Put(Glyphs[1][c], 0, 0);
  SDL_FillRect(Buffer, nullptr, 0);
  return "";
}

void SdlTiles(bool rle) { DrawTiles(rle); }

void SdlClippedPuts(bool rle) {
  for (const ImagePut& put : Content.Clipped) Put(Sprites[rle][put.Image], put.X, put.Y);
}

void SdlText(bool rle) {
  for (int k = 0; k < TextLines; ++k) PutText(Content.Lines[k], 0, 8 * k, rle);
}

void SdlClear() { SDL_FillRect(Buffer, nullptr, 0); }

void SdlShow() { SDL_BlitSurface(Buffer, nullptr, Screen, nullptr); }

void SdlRedraw(bool rle) {
  SDL_FillRect(Buffer, nullptr, 0);
  DrawTiles(rle);
  Put(Sprites[rle][Content.Character], CharacterX, CharacterY);
  PutText(Content.HelpLine, 0, HelpLineY, rle);
  PutText(Content.Name, 0, 0, rle);
  SDL_BlitSurface(Buffer, nullptr, Screen, nullptr);
}

void SdlPresent() { SDL_BlitSurface(Screen, nullptr, Frame, nullptr); }

void SdlReadBuffer(uint8_t* pixels) { ReadSurface(Buffer, pixels); }
void SdlWriteBuffer(const uint8_t* pixels) { WriteSurface(Buffer, pixels); }
void SdlReadScreen(uint8_t* pixels) { ReadSurface(Screen, pixels); }
void SdlWriteScreen(const uint8_t* pixels) { WriteSurface(Screen, pixels); }

void SdlReadPresented(uint32_t* pixels) {
  for (int y = 0; y < ScreenHeight; ++y)
    std::memcpy(pixels + y * ScreenWidth, static_cast<uint8_t*>(Frame->pixels) + y * Frame->pitch, ScreenWidth * 4);
}
