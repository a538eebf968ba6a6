// libFuzzer target: the memory-image reader on any file, into a block of a store's size with
// guard bytes on both sides, checked against the byte codec on the same bytes, whose whole
// files must also come back unchanged through its writer. The first byte picks the store; the
// rest is the file.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "assets/memory_image.h"

namespace {

// The stores and rooms the program loads into, and a few small ones.
constexpr uint32_t StoreSizes[] = {2580, 132098, 66562, 1026, 46540, 260, 1024, 0, 1, 7, 65535, 65536};
constexpr uint32_t GuardBytes = 64;
constexpr uint8_t Guard = 0xA5;
constexpr uint8_t Untouched = 0x5A;

int MemoryFile() {
  static int descriptor = memfd_create("fuzz-memory-image", MFD_CLOEXEC);
  if (descriptor < 0) std::abort();
  return descriptor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  uint32_t storeSize = StoreSizes[data[0] % (sizeof StoreSizes / sizeof StoreSizes[0])];
  const uint8_t* file = data + 1;
  size_t fileSize = size - 1;

  int descriptor = MemoryFile();
  if (ftruncate(descriptor, 0) != 0) std::abort();
  if (fileSize > 0 && pwrite(descriptor, file, fileSize, 0) != ssize_t(fileSize)) std::abort();
  static const std::string name = "/proc/self/fd/" + std::to_string(descriptor);

  std::vector<uint8_t> memory(GuardBytes + storeSize + GuardBytes, Guard);
  std::memset(memory.data() + GuardBytes, Untouched, storeSize);
  MemoryImageHeader header{};
  FileFailure failure = ReadMemoryImage(name, MemoryBlock{memory.data() + GuardBytes, storeSize}, &header);

  for (uint32_t k = 0; k < GuardBytes; ++k)
    if (memory[k] != Guard || memory[GuardBytes + storeSize + k] != Guard) std::abort();
  // The byte codec on the same bytes says what the file holds; the file reader must agree.
  MemoryImageHeader parsed{};
  std::span<const uint8_t> payload;
  MemoryImageParse parse = ParseMemoryImage(std::span<const uint8_t>(file, fileSize), &parsed, &payload);
  bool hasHeader = parse != MemoryImageNoHeader;
  if (hasHeader && (parsed.Tag != header.Tag || parsed.Segment != header.Segment || parsed.Offset != header.Offset ||
                    parsed.Length != header.Length))
    std::abort();
  // What the store holds: the payload bytes that arrived, and nothing else changed.
  size_t arrived = hasHeader ? std::min<size_t>(fileSize - MemoryImageHeaderBytes, parsed.Length) : 0;
  bool fits = hasHeader && parsed.Length <= storeSize;
  bool whole = fits && parse == MemoryImageWhole;
  if (whole != failure.Message.empty()) std::abort();
  if (!failure.Message.empty() && failure.Message != "Bad file mode") std::abort();
  size_t stored = fits ? arrived : 0;
  if (stored > 0 && std::memcmp(memory.data() + GuardBytes, file + MemoryImageHeaderBytes, stored) != 0) std::abort();
  for (size_t k = stored; k < storeSize; ++k)
    if (memory[GuardBytes + k] != Untouched) std::abort();
  // A whole file's payload put behind a fresh header parses back to itself.
  if (parse == MemoryImageWhole) {
    std::vector<uint8_t> again;
    std::span<const uint8_t> payloadAgain;
    MemoryImageHeader headerAgain{};
    if (!MemoryImageBytes(payload, parsed.Segment, parsed.Offset, &again) ||
        again.size() != MemoryImageHeaderBytes + payload.size() ||
        ParseMemoryImage(again, &headerAgain, &payloadAgain) != MemoryImageWhole || headerAgain.Tag != MemoryImageTag ||
        headerAgain.Segment != parsed.Segment || headerAgain.Offset != parsed.Offset || headerAgain.Length != parsed.Length ||
        !std::equal(payload.begin(), payload.end(), payloadAgain.begin(), payloadAgain.end()))
      std::abort();
  }
  return 0;
}
