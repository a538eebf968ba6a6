// libFuzzer target: the map control file reader on any bytes, read through the file layer by
// name as the program reads "1.mcf" (the bytes lie in an in-memory file).
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "assets/map_control.h"
#include "flow/stores.h"

namespace {

int MemoryFile() {
  static int descriptor = memfd_create("fuzz-map-control", MFD_CLOEXEC);
  if (descriptor < 0) std::abort();
  return descriptor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int descriptor = MemoryFile();
  if (ftruncate(descriptor, 0) != 0) std::abort();
  if (size > 0 && pwrite(descriptor, data, size, 0) != ssize_t(size)) std::abort();
  static const std::string name = "/proc/self/fd/" + std::to_string(descriptor);

  ResetStores();
  MapControlFailure failure = ReadMapControlFrom(name);
  // Only the reader's own messages can come out of bytes that open; every failure names a place.
  if (!failure.Message.empty()) {
    if (failure.Message != "Input past end of file" && failure.Message != "Overflow") std::abort();
    if (failure.Detail.rfind("line ", 0) != 0) std::abort();
  }
  // A string is made of the file's bytes, so it is never longer than the file.
  for (const std::string& text : MapControlStrings2)
    if (text.size() > size) std::abort();
  return 0;
}
