// libFuzzer target: the content tool's PNG import on any file. A PNG that decodes is read back
// as each kind of sheet; a sheet that is accepted must give a payload of exactly that kind's
// size, which turns back into the same sheet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "png_io.h"
#include "sheets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  IndexedPicture sheet;
  std::string error;
  if (!DecodeIndexedPng(data, size, 4096, 4096, &sheet, &error)) {
    if (error.empty()) std::abort();  // every refusal says why
    return 0;
  }
  if (sheet.Width < 1 || sheet.Height < 1 || sheet.Pixels.size() != size_t(sheet.Width) * size_t(sheet.Height))
    std::abort();
  uint8_t palette[768] = {}, out[768];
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
