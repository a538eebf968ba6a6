// The memory-image container: reading a header and its payload into a block, writing a block
// behind a fresh header, and the program's forms that end through FatalError.
#include "assets/memory_image.h"

#include <string>

#include "flow/frame.h"
#include "machine/files.h"

std::string OpenReadMessage(DosError error) {
  switch (error) {
    case DosPathNotFound:
      return "Path not found";
    case DosAccessDenied:
      return "Path/File access error";
    case DosSharingViolation:
      return "Permission denied";
    case DosTooManyFiles:
      return "Too many files";
    default:
      return "File not found";
  }
}

namespace {

FileFailure Failure(const std::string& message, const std::string& detail = "") { return FileFailure{message, detail}; }

// DOS's answer to a create, or to the close that puts the written file in place. A create
// that finds no room is short of a directory entry, which DOS reports as too many files.
std::string WriteMessage(DosError error, bool creating) {
  switch (error) {
    case DosPathNotFound:
    case DosAccessDenied:
    case DosSharingViolation:
    case DosTooManyFiles:
      return OpenReadMessage(error);
    case DosFileNotFound:
      // A name that cannot be created (too long, or in a place that holds no files) is a path
      // the system cannot make; "File not found" belongs to reading.
      return "Path not found";
    case DosDiskFull:
      return creating ? "Too many files" : "Disk full";
    default:
      return "Disk full";
  }
}

std::string WhereOf(const std::string& name, const FileFailure& failure) {
  return failure.Detail.empty() ? name : name + " (" + failure.Detail + ")";
}

}  // namespace

FileFailure ReadMemoryImage(const std::string& name, MemoryBlock destination, MemoryImageHeader* header) {
  int handle;
  DosError opened = DosOpenRead(name.c_str(), &handle);
  if (opened != DosOk) return Failure(OpenReadMessage(opened));

  uint8_t bytes[MemoryImageHeaderBytes];
  uint32_t got = 0;
  DosError read = DosRead(handle, bytes, MemoryImageHeaderBytes, &got);
  if (read != DosOk || got < MemoryImageHeaderBytes) {
    DosClose(handle);
    if (read != DosOk) return Failure("Bad file mode", "read error in the header");
    return Failure("Bad file mode", "the file holds " + std::to_string(got) + " bytes, less than the 7-byte header");
  }
  MemoryImageHeader fields = ParseMemoryImageHeader(bytes);
  if (header) *header = fields;

  // Only the length decides how much is read; the tag, segment and offset are not looked at.
  uint32_t length = fields.Length;
  // A payload larger than its store fails before a byte is stored; the original read it
  // over whatever lay behind the store (mended).
  if (length > destination.Size) {
    DosClose(handle);
    return Failure("Bad file mode", "payload of " + std::to_string(length) + " bytes does not fit its store of " +
                                        std::to_string(destination.Size) + " bytes");
  }
  read = DosRead(handle, destination.Bytes, length, &got);
  DosClose(handle);
  if (read != DosOk) return Failure("Bad file mode", "read error in the payload");
  if (got < length)
    return Failure("Bad file mode",
                   "payload of " + std::to_string(length) + " bytes, only " + std::to_string(got) + " present");
  return Failure("");
}

FileFailure WriteMemoryImage(const std::string& name, const uint8_t* source, uint16_t length) {
  int handle;
  DosError created = DosCreate(name.c_str(), &handle);
  if (created != DosOk) return Failure(WriteMessage(created, true), created == DosDiskFull ? "no room for a new file" : "");

  uint8_t headerBytes[MemoryImageHeaderBytes];
  PutMemoryImageHeader(headerBytes, length);
  uint32_t written = 0;
  DosError wrote = DosWrite(handle, headerBytes, MemoryImageHeaderBytes, &written);
  uint32_t total = written;
  if (wrote == DosOk && length > 0) {
    wrote = DosWrite(handle, source, length, &written);
    total += written;
  }
  if (wrote != DosOk) {
    // The target stays as it was: the partial file is thrown away.
    DosDiscard(handle);
    return Failure("Disk full", "wrote " + std::to_string(total) + " of " +
                                    std::to_string(MemoryImageHeaderBytes + length) + " bytes");
  }
  DosError closed = DosClose(handle);
  if (closed != DosOk) return Failure(WriteMessage(closed, false), "the written file could not be put in place");
  return Failure("");
}

void LoadMemoryImage(const std::string& name, MemoryBlock destination) {
  FileFailure failure = ReadMemoryImage(name, destination, nullptr);
  if (!failure.Message.empty()) FatalError(failure.Message, WhereOf(name, failure));
}

void SaveMemoryImage(const std::string& name, const uint8_t* source, uint16_t length) {
  FileFailure failure = WriteMemoryImage(name, source, length);
  if (!failure.Message.empty()) FatalError(failure.Message, WhereOf(name, failure));
}
