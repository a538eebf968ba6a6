// Plain files over Win32: opened with CreateFileW (UTF-8 names made wide), then handed to the C
// runtime as descriptors (_open_osfhandle), so every level reads and writes by descriptor on
// both systems. Windows has no FIFOs; its counterparts in a file's place are the devices (CON,
// NUL, COM1 and the rest, a name in any folder) and named pipes, which GetFileType tells
// from a disk file: they are refused as a FIFO is on POSIX systems, before any byte is read.
// (plain_files_common.cpp makes whole reads and writes of ReadSome and WriteSome.)
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <climits>

#include "system/plain_files.h"
#include "system/system_steps.h"
#include "system/win32_support.h"

namespace {

HANDLE OpenForLooking(const std::string& path) {
  // Backup semantics: a folder opens too, so that it can be told from a file.
  return CreateFileW(WideName(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                     OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// Hands an open file to the C runtime as a descriptor (binary, with the access of flags); when
// the runtime has no descriptor left, the file is closed again and refused with EMFILE.
FileOpening HandOver(HANDLE handle, int flags, int* descriptor, int* error) {
  *descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
  if (*descriptor < 0) {
    *error = EMFILE;
    CloseHandle(handle);
    return FileOpenFailed;
  }
  return FileOpened;
}

}  // namespace

FileOpening OpenForReading(const std::string& path, int* descriptor, int* error) {
  *descriptor = -1;
  HANDLE handle = CreateFileW(WideName(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = ErrnoFromWin32(GetLastError());
    return FileOpenFailed;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  bool disk = GetFileType(handle) == FILE_TYPE_DISK;
  if (!disk || !GetFileInformationByHandle(handle, &info) || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    bool folder = disk && (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    CloseHandle(handle);
    *error = folder ? EISDIR : EINVAL;
    return folder ? FileIsFolder : FileNotRegular;
  }
  return HandOver(handle, _O_RDONLY, descriptor, error);
}

FileOpening OpenForWriting(const std::string& path, int* descriptor, int* error) {
  *descriptor = -1;
  HANDLE handle = CreateFileW(WideName(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = ErrnoFromWin32(GetLastError());
    // A folder in the file's place cannot be opened for writing at all: access denied.
    DWORD attributes = GetFileAttributesW(WideName(path).c_str());
    bool folder = attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
    return folder ? FileIsFolder : FileOpenFailed;
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    *error = EINVAL;
    return FileNotRegular;
  }
  return HandOver(handle, _O_WRONLY, descriptor, error);
}

bool TruncateFile(int descriptor, uint64_t size, int* error) {
  int failure = _chsize_s(descriptor, (long long)size);
  if (failure == 0) return true;
  *error = failure;
  return false;
}

bool SeekFile(int descriptor, uint64_t offset, int* error) {
  if (_lseeki64(descriptor, (long long)offset, SEEK_SET) == (long long)offset) return true;
  *error = errno;
  return false;
}

bool MayWrite(const std::string& path, int* error) {
  // Whether a folder takes new files only a try would tell for sure; a read-only file is the
  // one refusal the attributes show.
  DWORD attributes = GetFileAttributesW(WideName(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    *error = ErrnoFromWin32(GetLastError());
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_READONLY) && !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    *error = EACCES;
    return false;
  }
  return true;
}

bool RenameReplacing(const std::string& from, const std::string& to, int* error) {
  if (MoveFileExW(WideName(from).c_str(), WideName(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    return true;
  *error = ErrnoFromWin32(GetLastError());
  return false;
}

bool FileSizeOf(int descriptor, uint64_t* size) {
  LARGE_INTEGER length;
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  if (handle == INVALID_HANDLE_VALUE || !GetFileSizeEx(handle, &length)) return false;
  *size = uint64_t(length.QuadPart);
  return true;
}

long long ReadSome(int descriptor, void* destination, size_t count, int* error) {
  int n = _read(descriptor, destination, unsigned(count < size_t(INT_MAX) ? count : size_t(INT_MAX)));
  if (n < 0) *error = errno;
  return n;
}

bool ReadBytesAt(int descriptor, uint64_t offset, void* destination, size_t count) {
  long long position = _lseeki64(descriptor, 0, SEEK_CUR);
  if (position < 0 || _lseeki64(descriptor, (long long)offset, SEEK_SET) < 0) return false;
  int error = 0;
  bool whole = ReadBytes(descriptor, destination, count, &error) == (long long)count;
  _lseeki64(descriptor, position, SEEK_SET);
  return whole;
}

long long WriteSome(int descriptor, const void* source, size_t count, int* error) {
  int n = _write(descriptor, source, unsigned(count < size_t(INT_MAX) ? count : size_t(INT_MAX)));
  if (n < 0) *error = errno;
  return n;
}

bool CloseFile(int descriptor, int* error) {
  if (_close(descriptor) == 0) return true;
  *error = errno;
  return false;
}

// CopyFileW keeps the file's attributes (read-only among them) as its permission bits are kept
// on POSIX systems.
bool CopyPlainFile(const std::string& from, const std::string& to, int* error) {
  if (CopyFileW(WideName(from).c_str(), WideName(to).c_str(), TRUE)) return true;
  *error = ErrnoFromWin32(GetLastError());
  return false;
}

bool RemoveFile(const std::string& path) { return DeleteFileW(WideName(path).c_str()) != 0; }

bool SameFileIdentity(const std::string& a, const std::string& b) {
  // The volume and the file's index on it are the file's identity, as device and inode are.
  BY_HANDLE_FILE_INFORMATION first, second;
  HANDLE one = OpenForLooking(a), other = OpenForLooking(b);
  bool same = one != INVALID_HANDLE_VALUE && other != INVALID_HANDLE_VALUE && GetFileInformationByHandle(one, &first) &&
              GetFileInformationByHandle(other, &second) &&
              first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
              first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
  if (one != INVALID_HANDLE_VALUE) CloseHandle(one);
  if (other != INVALID_HANDLE_VALUE) CloseHandle(other);
  return same;
}
