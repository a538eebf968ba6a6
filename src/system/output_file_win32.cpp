// Replacing writes over Win32: temporary file (CreateFileW, CREATE_NEW), FlushFileBuffers, then
// MoveFileExW over the target with MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH; the table
// of temporary files that the console's control handler clears, and the table of a run's
// protected inputs. (output_file_posix.cpp is the same over POSIX; output_file_common.cpp, what
// both share: the finish's order of steps, and the discard.) Windows has no signals:
// SetConsoleCtrlHandler's handler, which Windows runs in a thread of its own, stands for the
// POSIX handlers, Ctrl+C and Ctrl+Break for SIGINT, the console's close for SIGHUP, the end of
// the session for SIGTERM.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <vector>

#include "system/output_file.h"
#include "system/system_steps.h"
#include "system/win32_support.h"

namespace {

// The temporary files being written, guarded by TableLock: the control handler is a thread like
// any other here (not an interruption of one), so it takes the lock like the writers do.
constexpr int TemporarySlots = 64;
bool SlotUsed[TemporarySlots];
std::wstring SlotNames[TemporarySlots];
std::mutex TableLock;
// Whether the handler is removing the files (a creation that sees it makes no file), and how
// many threads hold the handler off (OutputHoldSignals).
std::atomic<bool> Dying;
std::atomic<int> Holding;
// A folder being filled (the replay's new frames), removed with what it holds by the handler.
std::wstring FolderName;

// A file's identity: its volume and its index on the volume, as device and inode on POSIX.
struct Identity {
  DWORD Volume;
  DWORD High;
  DWORD Low;
};
constexpr int ProtectedRoom = 32;
Identity Protected[ProtectedRoom];
int ProtectedCount;

// Opens a file or folder to look at it, never to read it: every sharing mode is allowed, so
// that no other program's open is disturbed, and a link is followed.
HANDLE OpenForLooking(const std::wstring& path) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

bool IsProtected(const BY_HANDLE_FILE_INFORMATION& info) {
  for (int k = 0; k < ProtectedCount; ++k)
    if (Protected[k].Volume == info.dwVolumeSerialNumber && Protected[k].High == info.nFileIndexHigh &&
        Protected[k].Low == info.nFileIndexLow)
      return true;
  return false;
}

void Protect(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info;
  if (ProtectedCount < ProtectedRoom && GetFileInformationByHandle(handle, &info))
    Protected[ProtectedCount++] = {info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow};
}

// Whether the file at path is a protected input: 1 yes, 0 no, -1 no such file (or it could not
// be looked at; GetLastError tells why).
int ProtectedState(const std::string& path) {
  HANDLE handle = OpenForLooking(WideName(path));
  if (handle == INVALID_HANDLE_VALUE) return -1;
  BY_HANDLE_FILE_INFORMATION info;
  bool is = GetFileInformationByHandle(handle, &info) && IsProtected(info);
  CloseHandle(handle);
  return is ? 1 : 0;
}

// Whether a file that does not exist yet would take the place of a protected input in the
// game's eyes. Windows' own matching apart from case already finds 1.AGM for 1.agm, so this
// only answers in a folder made case-sensitive, as it does on Linux.
bool ShadowsProtected(const std::string& path) {
  for (const std::string& other : FolderCaseMatches(path))
    if (ProtectedState(other) == 1) return true;
  return false;
}

// Removes the folder's entries (plain files) and the folder.
void RemoveFolderNow(const std::wstring& folder) {
  for (int pass = 0; pass < 64; ++pass) {
    bool removed = false;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) break;
    do {
      const wchar_t* name = entry.cFileName;
      bool dots = name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0));
      if (!dots && DeleteFileW((folder + L"\\" + name).c_str())) removed = true;
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    if (!removed) break;
  }
  RemoveDirectoryW(folder.c_str());
}

// The console's control handler: waits while a thread holds it off, removes every temporary
// file and the folder being filled, then ends the process with the status a POSIX shell shows
// for the signal it stands for (130 for Ctrl+C, 129 for the console's close, 143 for the end
// of the session), so scripts see the same interruption on both systems.
BOOL WINAPI RemoveTemporaries(DWORD event) {
  int status;
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      status = 128 + 2;
      break;
    case CTRL_CLOSE_EVENT:
      status = 128 + 1;
      break;
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      status = 128 + 15;
      break;
    default:
      return FALSE;
  }
  while (Holding.load() > 0) Sleep(1);
  Dying.store(true);
  TableLock.lock();  // kept: no writer gets past this point again
  for (int k = 0; k < TemporarySlots; ++k)
    if (SlotUsed[k]) DeleteFileW(SlotNames[k].c_str());
  if (!FolderName.empty()) RemoveFolderNow(FolderName);
  // Ends at once, as a signal does: no exit handlers, no flushing of half-written buffers.
  TerminateProcess(GetCurrentProcess(), UINT(status));
  return TRUE;
}

// A name no file has yet, made from the clock, the process and a counter.
std::string TemporaryName(const std::string& target, unsigned attempt) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  static std::atomic<unsigned> counter;
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  unsigned long long seed = (unsigned long long)now.QuadPart * 6364136223846793005ull + GetCurrentProcessId() * 1442695040888963407ull +
                            counter.fetch_add(1) * 2654435761ull + attempt;
  // NTFS and FAT take names of 255 UTF-16 units; 255 bytes of UTF-8 are never more.
  std::string name = OutputTemporaryPattern(target, 255);
  for (size_t k = name.size() - 6; k < name.size(); ++k) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    name[k] = letters[(seed >> 33) % (sizeof letters - 1)];
  }
  return name;
}

// Makes the temporary file and enters it in the table, under the table's lock so the handler
// never finds the file made and not yet entered. FILE_SHARE_DELETE lets the handler remove it
// while it is still open: the name goes at once, the file when the process ends.
int CreateTemporary(OutputFile* file, int* error) {
  std::lock_guard<std::mutex> hold(TableLock);
  file->Slot = -1;
  if (Dying.load()) {
    *error = EINTR;
    return -1;
  }
  for (int k = 0; k < TemporarySlots && file->Slot < 0; ++k)
    if (!SlotUsed[k]) file->Slot = k;
  if (file->Slot < 0) {
    *error = EMFILE;
    return -1;
  }
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring wide;
  for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE; ++attempt) {
    file->Temporary = TemporaryName(file->Target, attempt);
    wide = WideName(file->Temporary);
    handle = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) break;
  }
  if (handle == INVALID_HANDLE_VALUE) {
    *error = ErrnoFromWin32(GetLastError());
    file->Slot = -1;
    return -1;
  }
  int descriptor = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_WRONLY | _O_BINARY);
  if (descriptor < 0) {
    CloseHandle(handle);
    DeleteFileW(wide.c_str());
    *error = EMFILE;
    file->Slot = -1;
    return -1;
  }
  SlotUsed[file->Slot] = true;
  SlotNames[file->Slot] = wide;
  return descriptor;
}

// The path a link (or junction) ends at, without the "\\?\" that Windows puts before it.
std::string FinalPath(HANDLE handle) {
  DWORD length = GetFinalPathNameByHandleW(handle, nullptr, 0, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0) return "";
  std::wstring path(length, L'\0');
  length = GetFinalPathNameByHandleW(handle, path.data(), length, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length == 0 || length >= path.size()) return "";
  path.resize(length);
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) path = L"\\\\" + path.substr(8);
  else if (path.rfind(L"\\\\?\\", 0) == 0) path = path.substr(4);
  return Utf8Name(path);
}

// The file a write to path replaces: a link's destination, checked to be a regular file (or
// not there yet) in a folder that exists, and not a protected input.
OutputProblem ResolveTarget(const std::string& path, OutputFile* file, int* error) {
  file->Target = path;
  if (path.empty()) return OutputNoDirectory;
  std::wstring wide = WideName(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    if (GetLastError() == ERROR_FILENAME_EXCED_RANGE) return OutputNameTooLong;
  } else if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    // Replacing a link would cut it: the file it names is the one to replace.
    HANDLE handle = OpenForLooking(wide);
    if (handle == INVALID_HANDLE_VALUE) {
      *error = ErrnoFromWin32(GetLastError());
      if (*error == ENAMETOOLONG) return OutputNameTooLong;
      file->Target.clear();  // what a dangling link names takes a reparse-point read to know
      return *error == ENOENT ? OutputDanglingLink : OutputNoDirectory;
    }
    std::string resolved = FinalPath(handle);
    CloseHandle(handle);
    if (!resolved.empty()) file->Target = resolved;
  }
  if (!DirectoryExists(DirectoryOf(file->Target))) return OutputNoDirectory;
  HANDLE handle = OpenForLooking(WideName(file->Target));
  if (handle != INVALID_HANDLE_VALUE) {
    BY_HANDLE_FILE_INFORMATION info{};
    bool disk = GetFileType(handle) == FILE_TYPE_DISK && GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    // A device (CON, NUL, COM1: a name in any folder), a pipe or a folder is never replaced.
    if (!disk || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) return OutputNotRegular;
    if (IsProtected(info)) return OutputIsInput;
    // A read-only file cannot be replaced by a move; it is the "no permission" of Windows.
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) {
      *error = EACCES;
      return OutputDenied;
    }
  } else if (GetLastError() == ERROR_FILENAME_EXCED_RANGE) {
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
  OutputProblem problem = ResolveTarget(path, file, error);
  if (problem != OutputOk) return problem;
  file->Descriptor = CreateTemporary(file, error);
  if (file->Descriptor < 0) return OutputProblemOfCreation(*error);
  return OutputOk;
}

void OutputReleaseSlot(OutputFile* file) {
  if (file->Slot >= 0) {
    std::lock_guard<std::mutex> hold(TableLock);
    SlotUsed[file->Slot] = false;
    SlotNames[file->Slot].clear();
  }
  file->Slot = -1;
}

// Windows has no directory to sync: with MOVEFILE_WRITE_THROUGH the move returns only once it
// is on the disk. The new file takes the folder's inherited permissions; the old file's
// attributes (hidden, archive) are not carried over.
OutputProblem OutputPutInPlace(OutputFile* file, bool replace, int* error) {
  DWORD flags = MOVEFILE_WRITE_THROUGH | (replace ? MOVEFILE_REPLACE_EXISTING : 0);
  if (!MoveFileExW(WideName(file->Temporary).c_str(), WideName(file->Target).c_str(), flags)) {
    *error = ErrnoFromWin32(GetLastError());
    OutputDiscard(file);
    return OutputRenameFailed;
  }
  OutputReleaseSlot(file);
  *error = 0;
  return OutputOk;
}

OutputProblem OutputSync(OutputFile* file, int* error) {
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(file->Descriptor));
  if (handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle)) return OutputOk;
  *error = ErrnoFromWin32(GetLastError());
  OutputDiscard(file);
  return OutputWriteFailed;
}

bool OutputProtectInput(const std::string& path) {
  HANDLE handle = OpenForLooking(WideName(path));
  if (handle == INVALID_HANDLE_VALUE || ProtectedCount == ProtectedRoom) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    return false;
  }
  Protect(handle);
  CloseHandle(handle);
  return true;
}

void OutputProtectDescriptor(int descriptor) {
  auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(descriptor));
  if (handle != INVALID_HANDLE_VALUE) Protect(handle);
}

bool OutputIsProtected(const std::string& path) {
  int state = ProtectedState(path);
  if (state >= 0) return state == 1;
  DWORD code = GetLastError();
  return (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) && ProtectedCount > 0 && ShadowsProtected(path);
}

// A process started with Ctrl+C ignored (SetConsoleCtrlHandler(nullptr, TRUE), inherited by its
// children) keeps ignoring it: Windows then calls no handler for it, as a POSIX signal that was
// ignored at the start stays ignored.
void OutputCleanUpOnSignals() { SetConsoleCtrlHandler(RemoveTemporaries, TRUE); }

bool OutputSyncFolder(const std::string& folder, int* error) {
  std::vector<std::string> names;
  if (!ListFolder(folder, &names)) {
    *error = ENOENT;
    return false;
  }
  for (const std::string& name : names) {
    HANDLE handle = CreateFileW(WideName(folder + "/" + name).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    bool synced = handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle);
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    if (!synced) {
      *error = EIO;
      return false;
    }
  }
  return true;
}

// Win32 has no flush of a folder's names of its own: nothing to do but say whether the folder
// is there, as the POSIX side does.
bool OutputSyncFolderNames(const std::string& folder, int* error) {
  if (DirectoryExists(folder)) return true;
  *error = ENOENT;
  return false;
}

void OutputRemoveFolderOnSignal(const std::string& folder) {
  std::lock_guard<std::mutex> hold(TableLock);
  FolderName = WideName(folder);
}

// Held for the whole process, not the calling thread only: the handler runs in a thread of its
// own, so it waits until every holder has let it go.
void OutputHoldSignals(bool hold) {
  thread_local bool held;
  if (hold != held) Holding.fetch_add(hold ? 1 : -1);
  held = hold;
}
