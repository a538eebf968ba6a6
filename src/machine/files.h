// The DOS file services the program relies on: open by name in the current directory, read or
// write blocks, close. Results are DOS error codes, so callers map them onto the system's own
// messages. Written files go through a temporary file that replaces the target only when it
// is closed after every byte was written.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum DosError : int {
  DosOk = 0,
  DosFileNotFound = 2,
  DosPathNotFound = 3,
  DosTooManyFiles = 4,
  DosAccessDenied = 5,
  DosInvalidHandle = 6,
  DosWriteFault = 0x1D,
  DosReadFault = 0x1E,
  DosSharingViolation = 0x20,
  DosDiskFull = 0x27,
};

inline constexpr int DosMaxHandles = 15;

// Opens an existing file for reading. A name without a file of that exact name falls back to
// a file of its directory whose name differs only in case, as DOS names do not tell case
// apart: of several such (MFIG01.MPX and Mfig01.mpx), the first in byte order. A directory in
// the file's place is "access denied".
DosError DosOpenRead(const char* name, int* handle);
// Creates (or replaces) a file for writing; a name that differs only in case from an existing
// file names that file. The bytes go to a temporary file beside it; the target is replaced by
// DosClose (the file and its directory synced), and left as it was by DosDiscard or a failure.
DosError DosCreate(const char* name, int* handle);
// The name a read of name opens: name itself when it exists (or fails for another reason than
// its absence), else the first in byte order of its directory's files whose name differs only
// in case, else name (the matching is the system level's FolderCaseMatches).
std::string DosFoldName(const std::string& name);
// The size of an open file, from the file system (nothing is read).
DosError DosFileSize(int handle, uint64_t* size);
// Reads up to count bytes; *got tells how many arrived (0 at the end of the file).
DosError DosRead(int handle, void* destination, uint32_t count, uint32_t* got);
// Writes count bytes; *written tells how many were taken. A short write is DosDiskFull.
DosError DosWrite(int handle, const void* source, uint32_t count, uint32_t* written);
// Closes a handle; for a created file this puts the finished file in place of the target.
DosError DosClose(int handle);
// Closes a created file without putting it in place: the temporary file is removed.
void DosDiscard(int handle);
// Closes every open handle (program end); created files not yet closed are discarded.
void DosCloseAll();
