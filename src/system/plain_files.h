// Plain files by descriptor: opened for reading (a regular file only, never blocking on a pipe),
// read and written whole, their size and identity. Errors are errno values (ENOENT, EACCES,
// ENOSPC, ...) on every system, so callers map one set of codes onto their own messages.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

enum FileOpening {
  FileOpened,
  FileOpenFailed,  // no such file, no permission, ...: the errno value in *error
  FileIsFolder,    // a folder in the file's place
  FileNotRegular,  // a pipe, a device or a socket in the file's place (or its kind not known)
};

// Opens an existing file for reading. The open itself never blocks, so that a pipe in a file's
// place cannot hang the program; anything but a regular file is closed again and refused.
FileOpening OpenForReading(const std::string& path, int* descriptor, int* error);
// Opens a file for writing, made (0666 less the umask) when missing and not emptied: never
// blocking, and anything but a regular file refused before a byte of it changes.
FileOpening OpenForWriting(const std::string& path, int* descriptor, int* error);
// Cuts (or extends) an open file to size bytes.
bool TruncateFile(int descriptor, uint64_t size, int* error);
// Puts the file's position at offset bytes from its start.
bool SeekFile(int descriptor, uint64_t offset, int* error);
// Whether this process may write the file at path (a folder: make and remove files in it);
// false with *error set. On Windows a read-only file is one that may not be written.
bool MayWrite(const std::string& path, int* error);
// Renames from to to, replacing a file that has that name; false with *error set.
bool RenameReplacing(const std::string& from, const std::string& to, int* error);
// The size of an open file, from the file system (nothing is read); false when it cannot tell.
bool FileSizeOf(int descriptor, uint64_t* size);
// Reads up to count bytes from the file's position, an interrupted read retried; the count read
// (less than asked at the end of the file), or -1 with *error set.
long long ReadBytes(int descriptor, void* destination, size_t count, int* error);
// Whether count bytes at offset were read, the file's position left as it was.
bool ReadBytesAt(int descriptor, uint64_t offset, void* destination, size_t count);
// Writes all count bytes, an interrupted write retried; false with *error set (a write that
// takes nothing is ENOSPC), *written telling how many were taken.
bool WriteBytes(int descriptor, const void* source, size_t count, size_t* written, int* error);
// Closes a descriptor; false with *error set when the system reports the close failed.
bool CloseFile(int descriptor, int* error);
// Copies the regular file from to a new file to, with from's permission bits (less the umask);
// a file already called to is kept (EEXIST). False with *error set, no part of a copy left.
bool CopyPlainFile(const std::string& from, const std::string& to, int* error);
// Removes a file (not a folder); false when it could not.
bool RemoveFile(const std::string& path);
// Whether a and b name the same file (links followed); false when either is not there.
bool SameFileIdentity(const std::string& a, const std::string& b);
