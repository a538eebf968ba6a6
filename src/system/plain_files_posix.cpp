// Plain files over POSIX descriptors (plain_files_common.cpp makes whole reads and writes of
// ReadSome and WriteSome).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "system/plain_files.h"
#include "system/system_steps.h"

namespace {

// Keeps a descriptor just opened without blocking if it is a regular file, made blocking again;
// anything else is closed and refused, a folder with folderError.
FileOpening KeepIfRegular(int* descriptor, int folderError, int* error) {
  struct stat info {};
  // The kind is taken from the open descriptor, not the path, so it is that of the very file later
  // read or written. When fstat fails, the zeroed info is no folder either, and the answer is
  // FileNotRegular with EINVAL.
  if (fstat(*descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    bool folder = S_ISDIR(info.st_mode);
    close(*descriptor);
    *descriptor = -1;
    *error = folder ? folderError : EINVAL;
    return folder ? FileIsFolder : FileNotRegular;
  }
  // Only O_NONBLOCK is cleared; the other status flags are read first and put back.
  fcntl(*descriptor, F_SETFL, fcntl(*descriptor, F_GETFL) & ~O_NONBLOCK);
  return FileOpened;
}

}  // namespace

FileOpening OpenForReading(const std::string& path, int* descriptor, int* error) {
  *descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (*descriptor < 0) {
    *error = errno;
    return FileOpenFailed;
  }
  // A folder can be opened read-only, so it gets as far as this check and comes back as
  // FileIsFolder with EISDIR.
  return KeepIfRegular(descriptor, EISDIR, error);
}

FileOpening OpenForWriting(const std::string& path, int* descriptor, int* error) {
  // Not O_TRUNC: a FIFO or a device is refused before anything is emptied.
  *descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  if (*descriptor < 0) {
    *error = errno;
    // A folder ends here with EISDIR, since open refuses one for writing, and so does a FIFO that
    // nobody reads, with ENXIO.
    return FileOpenFailed;
  }
  return KeepIfRegular(descriptor, EINVAL, error);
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
  // Making or removing names in a folder takes search permission besides write. When stat fails,
  // plain W_OK is asked and access below sets the errno.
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

long long ReadSome(int descriptor, void* destination, size_t count, int* error) {
  for (;;) {
    ssize_t n = read(descriptor, destination, count);
    if (n >= 0) return n;
    if (errno != EINTR) {
      *error = errno;
      return -1;
    }
  }
}

bool ReadBytesAt(int descriptor, uint64_t offset, void* destination, size_t count) {
  // pread takes the offset itself, so the descriptor's position never moves; a range running past
  // the end gives a short count and so false.
  return pread(descriptor, destination, count, off_t(offset)) == ssize_t(count);
}

// A short count is passed on as it is: WriteBytes calls again for the rest, and turns 0 into
// ENOSPC.
long long WriteSome(int descriptor, const void* source, size_t count, int* error) {
  for (;;) {
    ssize_t n = write(descriptor, source, count);
    if (n >= 0) return n;
    if (errno != EINTR) {
      *error = errno;
      return -1;
    }
  }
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
  // O_EXCL makes an existing file fail with EEXIST, and that return comes before the unlink below,
  // so the file is left alone.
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
    // ReadBytes comes back short only at the end of the file. A file of 65636 bytes takes rounds
    // of 65536 and 100; one of exactly 65536 takes a second round that reads 0 and writes nothing.
    if (!copied || got < (long long)sizeof chunk) break;
  }
  close(in);
  // CloseFile stands first so that out is closed even after a failed copy; a failed close also
  // counts as a failed copy.
  copied = CloseFile(out, error) && copied;
  if (!copied) unlink(to.c_str());
  return copied;
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool SameFileIdentity(const std::string& a, const std::string& b) {
  struct stat first, second;
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  // Inode numbers are unique only within one device, so both must match.
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}
