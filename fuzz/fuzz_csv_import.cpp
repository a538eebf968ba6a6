// libFuzzer target: the content tool's map CSV reader on any text. Text that is accepted reads
// back the same after being written out again; text that is refused says where: the line, or
// the cell (x, y) of a bad value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "map_csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<int16_t> cells(MapCells, -1);
  std::string error;
  if (!ParseMapCsv(data, size, cells.data(), &error)) {
    if (error.rfind("line ", 0) != 0 && error.rfind("cell (", 0) != 0) std::abort();
    return 0;
  }
  std::string text = FormatMapCsv(cells.data());
  std::vector<int16_t> again(MapCells, -1);
  if (!ParseMapCsv(reinterpret_cast<const uint8_t*>(text.data()), text.size(), again.data(), &error)) std::abort();
  if (again != cells) std::abort();
  return 0;
}
