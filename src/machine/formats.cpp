// The memory-image codec over bytes: the header's fields, a whole file taken apart, a payload
// put behind a fresh header.
#include "machine/formats.h"

MemoryImageHeader ParseMemoryImageHeader(const uint8_t* bytes) {
  // The values follow the struct's field order; the caller must supply all 7 bytes.
  return MemoryImageHeader{bytes[0], LittleWord(bytes + 1), LittleWord(bytes + 3), LittleWord(bytes + 5)};
}

// Length comes first among the arguments but last in the header.
void PutMemoryImageHeader(uint8_t* bytes, uint16_t length, uint16_t segment, uint16_t offset) {
  bytes[0] = MemoryImageTag;
  PutLittleWord(bytes + 1, segment);
  PutLittleWord(bytes + 3, offset);
  PutLittleWord(bytes + 5, length);
}

MemoryImageParse ParseMemoryImage(std::span<const uint8_t> file, MemoryImageHeader* header,
                                  std::span<const uint8_t>* payload) {
  *payload = {};
  if (file.size() < MemoryImageHeaderBytes) return MemoryImageNoHeader;
  *header = ParseMemoryImageHeader(file.data());
  // The size check above keeps this subtraction from wrapping. A 10-byte file leaves 3 bytes:
  // length 3 is whole, length 4 short.
  if (file.size() - MemoryImageHeaderBytes < header->Length) return MemoryImageShortPayload;
  *payload = file.subspan(MemoryImageHeaderBytes, header->Length);
  return MemoryImageWhole;
}

bool MemoryImageBytes(std::span<const uint8_t> payload, uint16_t segment, uint16_t offset, std::vector<uint8_t>* file) {
  file->clear();
  // Tested before the cast to 16 bits, which would turn 65536 into 0. The payload must not view
  // *file, already cleared here.
  if (payload.size() > MemoryImagePayloadLimit) return false;
  file->resize(MemoryImageHeaderBytes);
  PutMemoryImageHeader(file->data(), uint16_t(payload.size()), segment, offset);
  file->insert(file->end(), payload.begin(), payload.end());
  return true;
}
