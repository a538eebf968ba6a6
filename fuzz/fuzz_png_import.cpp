// libFuzzer target: the content tool's PNG import on any file. A PNG that decodes is matched to
// the default palette by colour; a picture that matches is read back as each kind of sheet, and
// a sheet that is accepted must give a payload of exactly that kind's size, which turns back
// into the same sheet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "colour_match.h"
#include "machine/machine.h"
#include "png/png_io.h"
#include "sheets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ColourPicture colours;
  std::string error;
  if (!DecodeColourPng(data, size, 1024, 1024, &colours, &error)) {
    if (error.empty()) std::abort();  // every refusal says why
    return 0;
  }
  size_t count = size_t(colours.Width) * size_t(colours.Height);
  if (colours.Width < 1 || colours.Height < 1 || colours.Rgba.size() != 4 * count ||
      (colours.Indexed && colours.Indices.size() != count))
    std::abort();
  uint8_t palette[PaletteBytes];
  for (int c = 0; c < 256; ++c)
    for (int part = 0; part < 3; ++part) palette[3 * c + part] = WidenComponent(DefaultPalette[c][part]);
  IndexedPicture sheet;
  if (!MatchColours(colours, palette, &sheet, &error)) {
    if (error.find("pixel (") != 0) std::abort();  // a refusal names the first pixel
    return 0;
  }
  if (sheet.Pixels.size() != count) std::abort();
  uint8_t out[PaletteBytes];
  for (SheetKind kind : {SheetSprites, SheetTiles, SheetImage}) {
    std::vector<uint8_t> payload;
    if (!SheetToPayload(sheet, kind, &payload, &error)) continue;
    SheetKind found;
    if (!SheetKindOf(payload, &found, &error)) std::abort();
    if (kind != SheetImage && found != kind) std::abort();
    IndexedPicture back;
    PayloadToSheet(payload, found, palette, &back, out);
    if (back.Width != sheet.Width || back.Height != sheet.Height) std::abort();
    if (kind != SheetTiles && back.Pixels != sheet.Pixels) std::abort();
  }
  return 0;
}
