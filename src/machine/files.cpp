// DOS file handles over POSIX files, with DOS error codes and safe replacement on write.
#include "machine/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct DosHandle {
  int Descriptor;  // -1 when the slot is free
  bool Writing;
  std::string Target;     // the name asked for, for a created file
  std::string Temporary;  // where its bytes go until it is closed
};

DosHandle Handles[DosMaxHandles] = {
    {-1, false, {}, {}}, {-1, false, {}, {}}, {-1, false, {}, {}}, {-1, false, {}, {}},
    {-1, false, {}, {}}, {-1, false, {}, {}}, {-1, false, {}, {}}, {-1, false, {}, {}},
    {-1, false, {}, {}}, {-1, false, {}, {}}, {-1, false, {}, {}}, {-1, false, {}, {}},
    {-1, false, {}, {}}, {-1, false, {}, {}}, {-1, false, {}, {}}};

int FreeSlot() {
  for (int k = 0; k < DosMaxHandles; ++k)
    if (Handles[k].Descriptor < 0) return k;
  return -1;
}

bool ValidHandle(int handle) { return handle >= 0 && handle < DosMaxHandles && Handles[handle].Descriptor >= 0; }

std::string DirectoryOf(const std::string& name) {
  size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : name.substr(0, slash));
}

bool DirectoryExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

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

// The file of name's directory whose name matches name's last part apart from case.
bool FindOtherCase(const std::string& name, std::string* found) {
  size_t slash = name.rfind('/');
  std::string directory = DirectoryOf(name);
  std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  if (leaf.empty()) return false;
  DIR* listing = opendir(directory.c_str());
  if (!listing) return false;
  bool any = false;
  while (dirent* entry = readdir(listing)) {
    if (strcasecmp(entry->d_name, leaf.c_str()) == 0) {
      *found = slash == std::string::npos ? std::string(entry->d_name) : name.substr(0, slash + 1) + entry->d_name;
      any = true;
      break;
    }
  }
  closedir(listing);
  return any;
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
  Handles[slot] = {descriptor, false, {}, {}};
  *handle = slot;
  return DosOk;
}

DosError DosReplaceTarget(const char* name, std::string* target, unsigned* mode) {
  std::string path = name;
  if (path.empty()) return DosPathNotFound;
  *mode = 0644;
  struct stat info;
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    // Replacing a link would cut it: the file it names is the one to replace.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) return DosPathNotFound;
    path = resolved;
    std::free(resolved);
  }
  if (!DirectoryExists(DirectoryOf(path))) return DosPathNotFound;
  if (stat(path.c_str(), &info) == 0) {
    // A device, a pipe or a directory is never replaced by a rename.
    if (!S_ISREG(info.st_mode)) return DosAccessDenied;
    if (access(path.c_str(), W_OK) != 0) return FromErrno(errno, path);
    *mode = info.st_mode & 07777;
  }
  *target = path;
  return DosOk;
}

DosError DosCreate(const char* name, int* handle) {
  int slot = FreeSlot();
  if (slot < 0) return DosTooManyFiles;
  std::string target;
  unsigned mode;
  DosError error = DosReplaceTarget(name, &target, &mode);
  if (error != DosOk) return error;
  std::string temporary = target + ".XXXXXX";
  int descriptor = mkstemp(temporary.data());
  if (descriptor < 0) return FromErrno(errno, target);
  fchmod(descriptor, mode_t(mode));
  Handles[slot] = {descriptor, true, target, temporary};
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
    if (fsync(file.Descriptor) != 0 && errno != EINVAL) result = DosDiskFull;
    if (close(file.Descriptor) != 0) result = DosDiskFull;
    if (result == DosOk && rename(file.Temporary.c_str(), file.Target.c_str()) != 0) result = FromErrno(errno, file.Target);
    if (result != DosOk) unlink(file.Temporary.c_str());
  } else {
    close(file.Descriptor);
  }
  file = {-1, false, {}, {}};
  return result;
}

void DosDiscard(int handle) {
  if (!ValidHandle(handle)) return;
  DosHandle& file = Handles[handle];
  close(file.Descriptor);
  if (file.Writing) unlink(file.Temporary.c_str());
  file = {-1, false, {}, {}};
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
