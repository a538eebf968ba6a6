// DOS file handles over POSIX files, with DOS error codes and safe replacement on write.
#include "machine/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "machine/output_file.h"

namespace {

struct DosHandle {
  int Descriptor = -1;  // -1 when the slot is free
  bool Writing = false;
  OutputFile Output;  // for a created file: its temporary file and the target it replaces
};

DosHandle Handles[DosMaxHandles];

int FreeSlot() {
  for (int k = 0; k < DosMaxHandles; ++k)
    if (Handles[k].Descriptor < 0) return k;
  return -1;
}

bool ValidHandle(int handle) { return handle >= 0 && handle < DosMaxHandles && Handles[handle].Descriptor >= 0; }

DosError FromErrno(int error, const std::string& name) {
  switch (error) {
    case ENOENT:
      return DirectoryExists(DirectoryOf(name)) ? DosFileNotFound : DosPathNotFound;
    case ENOTDIR:
      return DosPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
      return DosAccessDenied;
    case ETXTBSY:
    case EBUSY:
    case EWOULDBLOCK:
      return DosSharingViolation;
    case EMFILE:
    case ENFILE:
      return DosTooManyFiles;
    case ENOSPC:
    case EDQUOT:
      return DosDiskFull;
    default:
      return DosFileNotFound;
  }
}

// The file DOS would open for name when no file has that exact name: the first, in byte
// order, of the directory's files whose name matches name's last part apart from case. The
// order is fixed so that a folder holding MFIG01.MPX and Mfig01.mpx always gives the same one,
// whatever order the directory lists them in.
bool FindOtherCase(const std::string& name, std::string* found) {
  std::vector<std::string> matches = DosCaseMatches(name);
  if (matches.empty()) return false;
  *found = matches[0];
  return true;
}

}  // namespace

DosError DosOpenRead(const char* name, int* handle) {
  int slot = FreeSlot();
  if (slot < 0) return DosTooManyFiles;
  std::string path = name;
  if (path.empty()) return DosFileNotFound;
  // Not blocking on the open: a pipe in a file's place must not hang the program.
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  int error = errno;
  if (descriptor < 0 && error == ENOENT) {
    // The search of the directory must not change why the open failed.
    std::string other;
    if (FindOtherCase(path, &other)) {
      path = other;
      descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      error = errno;
    }
  }
  if (descriptor < 0) return FromErrno(error, path);
  // Only regular files are files here: a directory, a pipe or a device (which could deliver
  // bytes without end) in a file's place is "access denied".
  struct stat info;
  if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(descriptor);
    return DosAccessDenied;
  }
  fcntl(descriptor, F_SETFL, fcntl(descriptor, F_GETFL) & ~O_NONBLOCK);
  Handles[slot].Descriptor = descriptor;
  Handles[slot].Writing = false;
  *handle = slot;
  return DosOk;
}

std::vector<std::string> DosCaseMatches(const std::string& name) {
  std::vector<std::string> matches;
  size_t slash = name.rfind('/');
  std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  if (leaf.empty()) return matches;
  DIR* listing = opendir(DirectoryOf(name).c_str());
  if (!listing) return matches;
  while (dirent* entry = readdir(listing))
    if (strcasecmp(entry->d_name, leaf.c_str()) == 0) matches.push_back(entry->d_name);
  closedir(listing);
  std::sort(matches.begin(), matches.end());  // byte order: std::string compares as unsigned char
  if (slash != std::string::npos)
    for (std::string& match : matches) match.insert(0, name, 0, slash + 1);
  return matches;
}

std::string DosFoldName(const std::string& name) {
  struct stat info;
  std::string other;
  if (name.empty() || stat(name.c_str(), &info) == 0 || errno != ENOENT || !FindOtherCase(name, &other)) return name;
  return other;
}

DosError DosFileSize(int handle, uint64_t* size) {
  struct stat info;
  if (!ValidHandle(handle) || fstat(Handles[handle].Descriptor, &info) != 0) return DosInvalidHandle;
  *size = uint64_t(info.st_size);
  return DosOk;
}

DosError DosCreate(const char* name, int* handle) {
  int slot = FreeSlot();
  if (slot < 0) return DosTooManyFiles;
  // As on DOS, a name that differs only in case from an existing file writes over that file.
  DosHandle created;
  created.Writing = true;
  int error = 0;
  switch (OutputCreate(DosFoldName(name), &created.Output, &error)) {
    case OutputOk:
      break;
    case OutputNoDirectory:
    case OutputDanglingLink:
    case OutputNameTooLong:
      return DosPathNotFound;
    case OutputNotRegular:
    case OutputIsInput:
    case OutputDenied:
      return DosAccessDenied;
    default:
      return FromErrno(error, name);
  }
  created.Descriptor = created.Output.Descriptor;
  Handles[slot] = created;
  *handle = slot;
  return DosOk;
}

DosError DosRead(int handle, void* destination, uint32_t count, uint32_t* got) {
  *got = 0;
  if (!ValidHandle(handle)) return DosInvalidHandle;
  auto* bytes = static_cast<uint8_t*>(destination);
  while (*got < count) {
    ssize_t n = read(Handles[handle].Descriptor, bytes + *got, count - *got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosReadFault;
    }
    if (n == 0) break;
    *got += uint32_t(n);
  }
  return DosOk;
}

DosError DosWrite(int handle, const void* source, uint32_t count, uint32_t* written) {
  *written = 0;
  if (!ValidHandle(handle)) return DosInvalidHandle;
  const auto* bytes = static_cast<const uint8_t*>(source);
  while (*written < count) {
    ssize_t n = write(Handles[handle].Descriptor, bytes + *written, count - *written);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosDiskFull;
    }
    if (n == 0) return DosDiskFull;
    *written += uint32_t(n);
  }
  return DosOk;
}

DosError DosClose(int handle) {
  if (!ValidHandle(handle)) return DosInvalidHandle;
  DosHandle& file = Handles[handle];
  DosError result = DosOk;
  if (file.Writing) {
    int error = 0;
    switch (OutputFinish(&file.Output, &error)) {
      case OutputOk:
        break;
      case OutputRenameFailed:
        result = FromErrno(error, file.Output.Target);
        break;
      default:
        result = DosDiskFull;
    }
  } else {
    close(file.Descriptor);
  }
  file = DosHandle{};
  return result;
}

void DosDiscard(int handle) {
  if (!ValidHandle(handle)) return;
  DosHandle& file = Handles[handle];
  if (file.Writing)
    OutputDiscard(&file.Output);
  else
    close(file.Descriptor);
  file = DosHandle{};
}

void DosCloseAll() {
  for (int k = 0; k < DosMaxHandles; ++k) {
    if (Handles[k].Descriptor < 0) continue;
    if (Handles[k].Writing)
      DosDiscard(k);
    else
      DosClose(k);
  }
}
