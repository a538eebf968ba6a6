// DOS file handles over the system's files, with DOS error codes and safe replacement on write.
#include "machine/files.h"

#include <cerrno>
#include <string>
#include <vector>

#include "system/folders.h"
#include "system/output_file.h"
#include "system/plain_files.h"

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
#ifdef EDQUOT  // a quota: POSIX systems only
    case EDQUOT:
#endif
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
  std::vector<std::string> matches = FolderCaseMatches(name);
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
  int descriptor = -1, error = 0;
  FileOpening opened = OpenForReading(path, &descriptor, &error);
  if (opened == FileOpenFailed && error == ENOENT) {
    // The search of the directory must not change why the open failed.
    std::string other;
    if (FindOtherCase(path, &other)) {
      path = other;
      opened = OpenForReading(path, &descriptor, &error);
    }
  }
  if (opened == FileOpenFailed) return FromErrno(error, path);
  // Only regular files are files here: a directory, a pipe or a device (which could deliver
  // bytes without end) in a file's place is "access denied".
  if (opened != FileOpened) return DosAccessDenied;
  Handles[slot].Descriptor = descriptor;
  Handles[slot].Writing = false;
  *handle = slot;
  return DosOk;
}

std::string DosFoldName(const std::string& name) {
  std::string other;
  if (name.empty() || !PathIsMissing(name) || !FindOtherCase(name, &other)) return name;
  return other;
}

DosError DosFileSize(int handle, uint64_t* size) {
  if (!ValidHandle(handle) || !FileSizeOf(Handles[handle].Descriptor, size)) return DosInvalidHandle;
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
  int error = 0;
  long long n = ReadBytes(Handles[handle].Descriptor, destination, count, &error);
  if (n < 0) return DosReadFault;
  *got = uint32_t(n);
  return DosOk;
}

DosError DosWrite(int handle, const void* source, uint32_t count, uint32_t* written) {
  *written = 0;
  if (!ValidHandle(handle)) return DosInvalidHandle;
  size_t taken = 0;
  int error = 0;
  bool whole = WriteBytes(Handles[handle].Descriptor, source, count, &taken, &error);
  *written = uint32_t(taken);
  return whole ? DosOk : DosDiskFull;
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
    int ignored = 0;
    CloseFile(file.Descriptor, &ignored);
  }
  file = DosHandle{};
  return result;
}

void DosDiscard(int handle) {
  if (!ValidHandle(handle)) return;
  DosHandle& file = Handles[handle];
  int ignored = 0;
  if (file.Writing)
    OutputDiscard(&file.Output);
  else
    CloseFile(file.Descriptor, &ignored);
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
