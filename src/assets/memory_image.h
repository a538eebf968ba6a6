// Memory-image files (their layout and codec: machine/formats.h) read into and written from
// the program's memory through the DOS files, with the system's messages for failures.
#pragma once
#include <cstdint>
#include <string>

#include "machine/files.h"
#include "machine/formats.h"
#include "machine/machine.h"

// A failed file operation: one of the system's fixed messages ("File not found", "Path not
// found", "Path/File access error", "Permission denied", "Too many files", "Bad file mode",
// "Disk full"), and a sentence for the person reading stderr. Message is empty on success.
struct FileFailure {
  std::string Message;
  std::string Detail;
};

// The system's message for a failed open for reading: "Path not found", "Path/File access
// error", "Permission denied" (a sharing or lock violation), "Too many files", else "File not found".
std::string OpenReadMessage(DosError error);

// Reads the header and then exactly `length` payload bytes to destination.Bytes; bytes behind
// the payload are never read. A payload longer than destination.Size fails with "Bad file
// mode" before anything is stored; a short payload fails after the bytes that came are stored.
// *header (when not null) is filled as soon as the 7 header bytes have arrived, so also when
// the payload then fails. The tag, segment and offset are reported, never used.
FileFailure ReadMemoryImage(const std::string& name, MemoryBlock destination, MemoryImageHeader* header);
// Writes a fresh header (tag 0xFD, segment and offset 0, the length) and `length` bytes from
// source; the file is exactly 7 + length bytes. The old file is replaced only when every byte
// is written, and stays as it was on failure; no partial file is left behind.
FileFailure WriteMemoryImage(const std::string& name, const uint8_t* source, uint16_t length);

// The program's forms: a failure ends the program through FatalError with the message, the
// file's name and the detail ("mfig03.mpx: File not found").
void LoadMemoryImage(const std::string& name, MemoryBlock destination);
void SaveMemoryImage(const std::string& name, const uint8_t* source, uint16_t length);
