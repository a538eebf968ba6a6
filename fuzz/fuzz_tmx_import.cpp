// libFuzzer target: the content tool's Tiled map import on any file, as TMX (fuzz-tmx) or as
// Tiled's JSON (fuzz-tmj), by the target's name. A map that is accepted has every cell a
// tile of the tile set; it is written in the same form again, which must read back to the same
// cells and records, and its records, when they can be written as a map control file, must
// give text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "machine/formats.h"
#include "map_tmx.h"

namespace {

TiledFormat Form = TiledXml;

}  // namespace

// The form follows the target's name: fuzz-tmj reads Tiled's JSON, fuzz-tmx its XML.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  std::string_view name = *argc > 0 ? (*argv)[0] : "";
  if (name.ends_with("tmj")) Form = TiledJson;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<int16_t> cells(MapCells, -1);
  MapControlRecords records;
  bool hasRecords = false;
  std::string error;
  if (!ParseMapTmx(data, size, Form, true, cells.data(), &records, &hasRecords, &error)) {
    if (error.empty()) std::abort();  // every refusal says why
    return 0;
  }
  for (int16_t cell : cells)
    if (cell < 0 || cell >= TileSlots) std::abort();
  std::string tmx;
  if (!FormatMapTmx(cells.data(), hasRecords ? &records : nullptr, Form, &tmx, &error)) std::abort();
  std::vector<int16_t> again(cells.size(), -1);
  MapControlRecords recordsAgain;
  bool hasAgain = false;
  if (!ParseMapTmx(reinterpret_cast<const uint8_t*>(tmx.data()), tmx.size(), Form, true, again.data(), &recordsAgain,
                   &hasAgain, &error))
    std::abort();
  if (again != cells || hasAgain != hasRecords) std::abort();
  if (hasRecords) {
    if (recordsAgain.List1 != records.List1 || recordsAgain.List2.size() != records.List2.size()) std::abort();
    for (size_t k = 0; k < records.List2.size(); ++k)
      if (recordsAgain.List2[k].Fields != records.List2[k].Fields || recordsAgain.List2[k].Text != records.List2[k].Text)
        std::abort();
    std::string text;
    if (!FormatMapControlText(records, &text, &error) && error.empty()) std::abort();
  }
  return 0;
}
