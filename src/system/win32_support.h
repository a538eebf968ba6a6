// What the Win32 sources of the system level share (included by *_win32.cpp only): names in
// UTF-8, as every other level holds them, turned into the wide strings the Win32 calls take and
// back, and Win32 error codes as the errno values the system level reports on every system.
#pragma once
#include <string>

// UTF-8 to UTF-16 (an invalid sequence becomes U+FFFD, so it names no file rather than another).
std::wstring WideName(const std::string& name);
// UTF-16 to UTF-8.
std::string Utf8Name(const wchar_t* name);
std::string Utf8Name(const std::wstring& name);
// A GetLastError() code as the nearest errno value (ENOENT, EACCES, ENOSPC, ...; EIO else).
int ErrnoFromWin32(unsigned long code);
