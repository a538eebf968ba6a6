// UTF-8 and UTF-16 names, and Win32 error codes as errno values.
#include <windows.h>

#include <cerrno>

#include "system/win32_support.h"

// Names pass between UTF-8 and UTF-16, and Win32 error codes become errno values, with no state
// kept between calls. Each conversion asks the system twice: first without a buffer for the
// length, then to fill a string of that size. When the measuring call fails the result is empty,
// just as for an empty name.
std::wstring WideName(const std::string& name) {
  // The call below treats a byte count of 0 as an error.
  if (name.empty()) return std::wstring();
  int length = MultiByteToWideChar(CP_UTF8, 0, name.data(), int(name.size()), nullptr, 0);
  std::wstring wide(size_t(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, name.data(), int(name.size()), wide.data(), length);
  return wide;
}

std::string Utf8Name(const wchar_t* name) {
  int length = WideCharToMultiByte(CP_UTF8, 0, name, -1, nullptr, 0, nullptr, nullptr);
  // Passing -1 counts the terminator too: "ab" measures 3, an empty name 1, a failure 0.
  if (length <= 1) return std::string();
  std::string text(size_t(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, name, -1, text.data(), length, nullptr, nullptr);
  text.pop_back();  // the terminating zero
  return text;
}

// Going through c_str() ends the name at its first embedded zero.
std::string Utf8Name(const std::wstring& name) { return Utf8Name(name.c_str()); }

int ErrnoFromWin32(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_INVALID_NAME:
      return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    // Code 0 (success) lands here too, so call this only after a failure.
    default:
      return EIO;
  }
}
