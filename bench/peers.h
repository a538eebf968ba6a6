// The peers: the same work done with Allegro 4 and with SDL2 surfaces, each kept in its own
// file so that neither library's headers meet the other's or Vestrel's. Every peer draws into
// its own 8-bit back buffer and shows it on its own 8-bit screen, both 320 x 200, and presents
// that screen into its own 32-bit frame. The images are made once from TileSet and SpriteSet1.
#pragma once
#include <cstdint>
#include <string>

#if VESTREL_BENCH_ALLEGRO
// install_allegro(SYSTEM_NONE), the bitmaps, sprites, RLE sprites and the palette; "" on
// success, else what failed.
std::string AllegroStart();
void AllegroTiles(bool rle);
void AllegroClippedPuts(bool rle);
// romGlyphs: a font of the ROM font's glyphs drawn by Allegro's own mono-font code, for the
// comparison with Vestrel; otherwise Allegro's built-in 8 x 8 font, as a programmer would use it.
void AllegroText(bool romGlyphs);
void AllegroClear();
void AllegroShow();
void AllegroRedraw(bool rle, bool romGlyphs);
void AllegroPresent();
// Reading and setting the peer's surfaces, outside the timing.
void AllegroReadBuffer(uint8_t* pixels);
void AllegroWriteBuffer(const uint8_t* pixels);
void AllegroReadScreen(uint8_t* pixels);
void AllegroWriteScreen(const uint8_t* pixels);
void AllegroReadPresented(uint32_t* pixels);
#endif

#if VESTREL_BENCH_SDL2
std::string SdlStart();
void SdlTiles(bool rle);
void SdlClippedPuts(bool rle);
// 8 x 8 glyph surfaces cut from an atlas of the ROM font in TextColour, colour-keyed on 0.
void SdlText(bool rle);
void SdlClear();
void SdlShow();
void SdlRedraw(bool rle);
void SdlPresent();
void SdlReadBuffer(uint8_t* pixels);
void SdlWriteBuffer(const uint8_t* pixels);
void SdlReadScreen(uint8_t* pixels);
void SdlWriteScreen(const uint8_t* pixels);
void SdlReadPresented(uint32_t* pixels);
#endif
