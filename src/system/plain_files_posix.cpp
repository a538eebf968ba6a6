// Plain files over POSIX descriptors.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "system/plain_files.h"

FileOpening OpenForReading(const std::string& path, int* descriptor, int* error) {
  *descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (*descriptor < 0) {
    *error = errno;
    return FileOpenFailed;
  }
  struct stat info;
  if (fstat(*descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    bool folder = S_ISDIR(info.st_mode);
    close(*descriptor);
    *descriptor = -1;
    *error = folder ? EISDIR : EINVAL;
    return folder ? FileIsFolder : FileNotRegular;
  }
  fcntl(*descriptor, F_SETFL, fcntl(*descriptor, F_GETFL) & ~O_NONBLOCK);
  return FileOpened;
}

FileOpening OpenForWriting(const std::string& path, int* descriptor, int* error) {
  // Not O_TRUNC: a FIFO or a device is refused before anything is emptied.
  *descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (*descriptor < 0) {
    *error = errno;
    return FileOpenFailed;
  }
  struct stat info {};
  if (fstat(*descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(*descriptor);
    *descriptor = -1;
    *error = EINVAL;
    return S_ISDIR(info.st_mode) ? FileIsFolder : FileNotRegular;
  }
  fcntl(*descriptor, F_SETFL, fcntl(*descriptor, F_GETFL) & ~O_NONBLOCK);
  return FileOpened;
}

bool TruncateFile(int descriptor, uint64_t size, int* error) {
  if (ftruncate(descriptor, off_t(size)) == 0) return true;
  *error = errno;
  return false;
}

bool SeekFile(int descriptor, uint64_t offset, int* error) {
  if (lseek(descriptor, off_t(offset), SEEK_SET) == off_t(offset)) return true;
  *error = errno;
  return false;
}

bool MayWrite(const std::string& path, int* error) {
  struct stat info;
  int mode = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? W_OK | X_OK : W_OK;
  if (access(path.c_str(), mode) == 0) return true;
  *error = errno;
  return false;
}

bool RenameReplacing(const std::string& from, const std::string& to, int* error) {
  if (rename(from.c_str(), to.c_str()) == 0) return true;
  *error = errno;
  return false;
}

bool FileSizeOf(int descriptor, uint64_t* size) {
  struct stat info;
  if (fstat(descriptor, &info) != 0) return false;
  *size = uint64_t(info.st_size);
  return true;
}

long long ReadBytes(int descriptor, void* destination, size_t count, int* error) {
  auto* bytes = static_cast<uint8_t*>(destination);
  size_t got = 0;
  while (got < count) {
    ssize_t n = read(descriptor, bytes + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *error = errno;
      return -1;
    }
    if (n == 0) break;
    got += size_t(n);
  }
  return static_cast<long long>(got);
}

bool ReadBytesAt(int descriptor, uint64_t offset, void* destination, size_t count) {
  return pread(descriptor, destination, count, off_t(offset)) == ssize_t(count);
}

bool WriteBytes(int descriptor, const void* source, size_t count, size_t* written, int* error) {
  const auto* bytes = static_cast<const uint8_t*>(source);
  *written = 0;
  while (*written < count) {
    ssize_t n = write(descriptor, bytes + *written, count - *written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      *error = n < 0 ? errno : ENOSPC;
      return false;
    }
    *written += size_t(n);
  }
  return true;
}

bool CloseFile(int descriptor, int* error) {
  if (close(descriptor) == 0) return true;
  *error = errno;
  return false;
}

bool CopyPlainFile(const std::string& from, const std::string& to, int* error) {
  int in = -1;
  if (OpenForReading(from, &in, error) != FileOpened) return false;
  struct stat info {};
  int out = fstat(in, &info) == 0 ? open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 0777) : -1;
  if (out < 0) {
    *error = errno;
    close(in);
    return false;
  }
  char chunk[65536];
  bool copied = true;
  for (;;) {
    long long got = ReadBytes(in, chunk, sizeof chunk, error);
    size_t written = 0;
    if (got < 0 || (got > 0 && !WriteBytes(out, chunk, size_t(got), &written, error))) copied = false;
    if (!copied || got < (long long)sizeof chunk) break;
  }
  close(in);
  copied = CloseFile(out, error) && copied;
  if (!copied) unlink(to.c_str());
  return copied;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool SameFileIdentity(const std::string& a, const std::string& b) {
  struct stat first, second;
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
