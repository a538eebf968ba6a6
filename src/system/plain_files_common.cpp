// What the plain files of every system share: whole reads and writes made of the system's
// single calls (ReadSome, WriteSome in plain_files_posix.cpp and plain_files_win32.cpp).
#include <cerrno>
#include <cstdint>

#include "system/plain_files.h"
#include "system/system_steps.h"

long long ReadBytes(int descriptor, void* destination, size_t count, int* error) {
  auto* bytes = static_cast<uint8_t*>(destination);
  size_t got = 0;
  while (got < count) {
    long long n = ReadSome(descriptor, bytes + got, count - got, error);
    if (n < 0) return -1;
    if (n == 0) break;
    got += size_t(n);
  }
  return static_cast<long long>(got);
}

bool WriteBytes(int descriptor, const void* source, size_t count, size_t* written, int* error) {
  const auto* bytes = static_cast<const uint8_t*>(source);
  *written = 0;
  while (*written < count) {
    long long n = WriteSome(descriptor, bytes + *written, count - *written, error);
    if (n <= 0) {
      if (n == 0) *error = ENOSPC;
      return false;
    }
    *written += size_t(n);
  }
  return true;
}
