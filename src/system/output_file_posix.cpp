// Replacing writes over POSIX files: temporary file, sync, rename, directory sync; the table of
// temporary files that the signal handlers clear, and the table of a run's protected inputs.
// (output_file_win32.cpp is the same over Win32; output_file_common.cpp, what both share: the
// finish's order of steps, and the discard.)
#include "system/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/folders.h"
#include "system/system_steps.h"

namespace {

// The temporary files being written. A slot is claimed (Filling) before its name is copied and
// shown to the handler (Active) only once the name is complete; the handler reads Active slots
// only, with plain unlink(), which is safe in a signal handler.
enum SlotState { SlotFree, SlotFilling, SlotActive };
constexpr int TemporarySlots = 64;
std::atomic<int> SlotStates[TemporarySlots];
char SlotNames[TemporarySlots][PATH_MAX];
// Creations under way, and whether a handler is removing the files: a handler waits for the
// creations to be registered; a creation that sees the handler at work makes no file.
std::atomic<int> Creating;
std::atomic<bool> Dying;

struct Identity {
  dev_t Device;
  ino_t Inode;
};
constexpr int ProtectedRoom = 32;
Identity Protected[ProtectedRoom];
int ProtectedCount;

const int CleanedSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A folder being filled (the replay's new frames), removed with what it holds by the handler;
// shown to it only once its name is complete.
std::atomic<bool> FolderSet;
char FolderName[PATH_MAX];

// Removes the folder's entries (plain files) and the folder, with calls safe in a signal
// handler: the entries are read with the getdents64 system call, not readdir.
void RemoveFolderNow(const char* folder) {
#if defined(__linux__)
  int directory = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return;
  struct Entry {
    uint64_t Inode;
    int64_t Offset;
    unsigned short Length;
    unsigned char Type;
    char Name[1];
  };
  alignas(8) char buffer[8192];
  // Entries removed while the folder is read may hide others: read it again until a pass
  // removes nothing.
  for (int pass = 0; pass < 64; ++pass) {
    bool removed = false;
    lseek(directory, 0, SEEK_SET);
    for (;;) {
      long got = syscall(SYS_getdents64, directory, buffer, sizeof buffer);
      if (got <= 0) break;
      for (long at = 0; at < got;) {
        const Entry* entry = reinterpret_cast<const Entry*>(buffer + at);
        const char* name = entry->Name;
        bool dots = name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
        if (!dots && unlinkat(directory, name, 0) == 0) removed = true;
        at += entry->Length;
      }
    }
    if (!removed) break;
  }
  close(directory);
  rmdir(folder);
#else
  (void)folder;
#endif
}

bool IsProtected(const struct stat& info);

// Whether a file that does not exist yet would take the place of a protected input in the
// game's eyes: a data folder copied from a DOS disk holds 1.AGM, and a new 1.agm beside it is
// the file the game would open next time.
bool ShadowsProtected(const std::string& path) {
  struct stat info;
  for (const std::string& other : FolderCaseMatches(path))
    if (stat(other.c_str(), &info) == 0 && IsProtected(info)) return true;
  return false;
}

bool IsProtected(const struct stat& info) {
  for (int k = 0; k < ProtectedCount; ++k)
    if (Protected[k].Device == info.st_dev && Protected[k].Inode == info.st_ino) return true;
  return false;
}

// The permission bits of a new file: 0666 less the umask, read once (reading it means setting
// it, so before any writer thread runs: the first output is always made on the main thread).
mode_t NewFileMode() {
  static const mode_t mask = [] {
    mode_t old = umask(022);
    umask(old);
    // A mask that would leave the owner unable to read the file is no user's choice (the
    // WebAssembly toolchain's libc reports 0777): the usual 022 then.
    return (old & 0600) != 0 ? mode_t(022) : old;
  }();
  return 0666 & ~mask;
}

// Flushes a file or directory to the disk; EINVAL: a file system with nothing to flush.
bool SyncToDisk(int descriptor) { return fsync(descriptor) == 0 || errno == EINVAL; }

void BlockCleanedSignals(sigset_t* old) {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal : CleanedSignals) sigaddset(&blocked, signal);
  pthread_sigmask(SIG_BLOCK, &blocked, old);
}

// Makes the temporary file and enters it in the table, with the signals held off in this
// thread so that its own handler never finds the file made and not yet entered.
int CreateTemporary(std::string* name, int* slot) {
  sigset_t old;
  BlockCleanedSignals(&old);
  Creating.fetch_add(1);
  int descriptor = -1;
  int error = EINTR;
  *slot = -1;
  if (!Dying.load() && name->size() < PATH_MAX) {
    for (int k = 0; k < TemporarySlots && *slot < 0; ++k) {
      int expected = SlotFree;
      if (SlotStates[k].compare_exchange_strong(expected, SlotFilling)) *slot = k;
    }
    if (*slot < 0) {
      error = EMFILE;
    } else {
      descriptor = mkostemp(name->data(), O_CLOEXEC);
      error = errno;
      if (descriptor >= 0) {
        std::memcpy(SlotNames[*slot], name->c_str(), name->size() + 1);
        SlotStates[*slot].store(SlotActive);
      } else {
        SlotStates[*slot].store(SlotFree);
        *slot = -1;
      }
    }
  } else if (name->size() >= PATH_MAX) {
    error = ENAMETOOLONG;
  }
  Creating.fetch_sub(1);
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = error;
  return descriptor;
}

void RemoveTemporaries(int signal) {
  Dying.store(true);
  while (Creating.load() != 0) {
  }
  for (int k = 0; k < TemporarySlots; ++k)
    if (SlotStates[k].load() == SlotActive) unlink(SlotNames[k]);
  if (FolderSet.load()) RemoveFolderNow(FolderName);
  // Ends by the signal itself, so a calling shell sees the interruption (and stops its loop).
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  _exit(128 + signal);
}

// The file a write to path replaces: a link's destination, checked to be a regular file (or
// not there yet) in a directory that exists, and not a protected input.
OutputProblem ResolveTarget(const std::string& path, OutputFile* file, mode_t* mode, int* error) {
  file->Target = path;
  *mode = NewFileMode();
  if (path.empty()) return OutputNoDirectory;
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) {
    if (errno == ENAMETOOLONG) return OutputNameTooLong;
  } else if (S_ISLNK(info.st_mode)) {
    // Replacing a link would cut it: the file it names is the one to replace.
    char* resolved = realpath(path.c_str(), nullptr);
    if (!resolved) {
      *error = errno;
      if (*error == ENAMETOOLONG) return OutputNameTooLong;
      char pointed[PATH_MAX];
      ssize_t length = readlink(path.c_str(), pointed, sizeof pointed - 1);
      file->Target = length > 0 ? std::string(pointed, size_t(length)) : std::string();
      return *error == ENOENT ? OutputDanglingLink : OutputNoDirectory;
    }
    file->Target = resolved;
    std::free(resolved);
  }
  if (!DirectoryExists(DirectoryOf(file->Target))) return OutputNoDirectory;
  if (stat(file->Target.c_str(), &info) == 0) {
    // A device, a pipe or a directory is never replaced by a rename.
    if (!S_ISREG(info.st_mode)) return OutputNotRegular;
    if (IsProtected(info)) return OutputIsInput;
    if (access(file->Target.c_str(), W_OK) != 0) {
      *error = errno;
      return OutputProblemOfCreation(*error);
    }
    *mode = info.st_mode & 07777;
  } else if (errno == ENAMETOOLONG) {
    return OutputNameTooLong;
  } else if (ProtectedCount > 0 && ShadowsProtected(file->Target)) {
    return OutputIsInput;
  }
  return OutputOk;
}

}  // namespace

OutputProblem OutputCreate(const std::string& path, OutputFile* file, int* error) {
  *error = 0;
  file->Descriptor = -1;
  file->Slot = -1;
  mode_t mode;
  OutputProblem problem = ResolveTarget(path, file, &mode, error);
  if (problem != OutputOk) return problem;
  // A name as long as the file system takes still gets a temporary file beside it.
  long nameMax = pathconf(DirectoryOf(file->Target).c_str(), _PC_NAME_MAX);
  file->Temporary = OutputTemporaryPattern(file->Target, nameMax > 0 ? size_t(nameMax) : 255);
  file->Descriptor = CreateTemporary(&file->Temporary, &file->Slot);
  if (file->Descriptor < 0) {
    *error = errno;
    return OutputProblemOfCreation(*error);
  }
  fchmod(file->Descriptor, mode);
  return OutputOk;
}

void OutputReleaseSlot(OutputFile* file) {
  if (file->Slot >= 0) SlotStates[file->Slot].store(SlotFree);
  file->Slot = -1;
}

// By rename, or by a link that never replaces a file (then the temporary name removed); then
// the directory synced.
OutputProblem OutputPutInPlace(OutputFile* file, bool replace, int* error) {
  int placed = replace ? rename(file->Temporary.c_str(), file->Target.c_str())
                       : link(file->Temporary.c_str(), file->Target.c_str());
  if (placed != 0) {
    *error = errno;
    OutputDiscard(file);
    return OutputRenameFailed;
  }
  if (!replace) unlink(file->Temporary.c_str());
  OutputReleaseSlot(file);
  if (!OutputSyncFolderNames(DirectoryOf(file->Target), error)) return OutputSyncFailed;
  *error = 0;
  return OutputOk;
}

OutputProblem OutputSync(OutputFile* file, int* error) {
  if (SyncToDisk(file->Descriptor)) return OutputOk;
  *error = errno;
  OutputDiscard(file);
  return OutputWriteFailed;
}

bool OutputProtectInput(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) != 0 || ProtectedCount == ProtectedRoom) return false;
  Protected[ProtectedCount++] = {info.st_dev, info.st_ino};
  return true;
}

void OutputProtectDescriptor(int descriptor) {
  struct stat info;
  if (fstat(descriptor, &info) == 0 && ProtectedCount < ProtectedRoom)
    Protected[ProtectedCount++] = {info.st_dev, info.st_ino};
}

bool OutputIsProtected(const std::string& path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0) return IsProtected(info);
  return errno == ENOENT && ProtectedCount > 0 && ShadowsProtected(path);
}

bool OutputSyncFolder(const std::string& folder, int* error) {
#if defined(__linux__)
  // One call puts the whole file system's written data on the disk, the folder's files with it.
  int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    *error = errno;
    return false;
  }
  bool synced = syncfs(directory) == 0;
  *error = errno;
  close(directory);
  return synced;
#else
  std::vector<std::string> names;
  if (!ListFolder(folder, &names)) {
    *error = ENOENT;
    return false;
  }
  for (const std::string& name : names) {
    int file = open((folder + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    bool synced = file >= 0 && SyncToDisk(file);
    *error = errno;
    if (file >= 0) close(file);
    if (!synced) return false;
  }
  return OutputSyncFolderNames(folder, error);
#endif
}

bool OutputSyncFolderNames(const std::string& folder, int* error) {
  int directory = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) {
    *error = errno;
    return false;
  }
  bool synced = SyncToDisk(directory);
  *error = errno;
  close(directory);
  return synced;
}

void OutputCleanUpOnSignals() {
  for (int signal : CleanedSignals) {
    struct sigaction current {};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    struct sigaction handler {};
    handler.sa_handler = RemoveTemporaries;
    sigemptyset(&handler.sa_mask);
    for (int other : CleanedSignals) sigaddset(&handler.sa_mask, other);
    sigaction(signal, &handler, nullptr);
  }
}

void OutputRemoveFolderOnSignal(const std::string& folder) {
  sigset_t old;
  BlockCleanedSignals(&old);
  FolderSet.store(false);
  if (!folder.empty() && folder.size() < PATH_MAX) {
    std::memcpy(FolderName, folder.c_str(), folder.size() + 1);
    FolderSet.store(true);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void OutputHoldSignals(bool hold) {
  static sigset_t before;
  if (hold) BlockCleanedSignals(&before);
  else pthread_sigmask(SIG_SETMASK, &before, nullptr);
}
