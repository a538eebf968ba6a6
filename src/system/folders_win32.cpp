// The folder services over Win32: GetModuleFileNameW, the current directory, GetFullPathNameW,
// the file attributes, FindFirstFileW, CreateDirectoryW and RemoveDirectoryW, the known folders
// (SHGetKnownFolderPath) and the temporary folder (GetTempPathW). Names are
// UTF-8 here as everywhere, turned into wide strings for each call. Windows' file systems match
// names apart from case themselves, so a name of another case opens the file directly, and
// FolderCaseMatches finds only the one entry a folder can hold for it (a folder made
// case-sensitive, rare on Windows, can hold more, and is listed as on Linux).
#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

#include <cerrno>

#include "system/folders.h"
#include "system/win32_support.h"

namespace {

std::string KnownFolder(const KNOWNFOLDERID& id) {
  PWSTR path = nullptr;
  std::string folder;
  if (SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path) == S_OK) folder = Utf8Name(path);
  CoTaskMemFree(path);
  return folder;
}

DWORD Attributes(const std::string& path) { return GetFileAttributesW(WideName(path).c_str()); }

}  // namespace

size_t LastSeparator(const std::string& name) { return name.find_last_of("/\\"); }

std::string DirectoryOf(const std::string& name) {
  size_t slash = LastSeparator(name);
  if (slash == std::string::npos) return ".";
  // "\x", "C:\x": the root itself, which is a folder with its separator, not without.
  if (slash == 0 || (slash == 2 && name[1] == ':')) return name.substr(0, slash + 1);
  return name.substr(0, slash);
}

bool IsAbsolutePath(const std::string& path) {
  if (path.size() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/')) return true;
  return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD length = GetModuleFileNameW(nullptr, path.data(), DWORD(path.size()));
    if (length == 0) return "";
    if (length < path.size()) {
      path.resize(length);
      return Utf8Name(path);
    }
    path.resize(path.size() * 2);
  }
}

std::string ExecutableFolder() {
  std::string name = ExecutablePath();
  size_t slash = LastSeparator(name);
  return slash == std::string::npos ? std::string() : DirectoryOf(name);
}

std::string InstalledDataFolder(const std::string& executableFolder) { return executableFolder + "\\data"; }

std::string CurrentFolder() {
  DWORD length = GetCurrentDirectoryW(0, nullptr);
  if (length == 0) return ".";
  std::wstring path(length, L'\0');
  length = GetCurrentDirectoryW(length, path.data());
  if (length == 0 || length >= path.size()) return ".";
  path.resize(length);
  return Utf8Name(path);
}

bool EnterFolder(const std::string& folder, int* error) {
  if (SetCurrentDirectoryW(WideName(folder).c_str())) return true;
  *error = ErrnoFromWin32(GetLastError());
  return false;
}

// GetFullPathNameW resolves no links: a link is named as it stands.
std::string ResolvedPath(const std::string& path) { return PathExists(path) ? AbsolutePath(path) : path; }

std::string AbsolutePath(const std::string& path) {
  if (path.empty()) return path;
  std::wstring wide = WideName(path);
  DWORD length = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (length == 0) return path;
  std::wstring full(length, L'\0');
  length = GetFullPathNameW(wide.c_str(), length, full.data(), nullptr);
  if (length == 0 || length >= full.size()) return path;
  full.resize(length);
  return Utf8Name(full);
}

bool PathExists(const std::string& path) { return Attributes(path) != INVALID_FILE_ATTRIBUTES; }

bool PathIsMissing(const std::string& path) {
  if (Attributes(path) != INVALID_FILE_ATTRIBUTES) return false;
  DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

bool IsRegularFile(const std::string& path) {
  DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool DirectoryExists(const std::string& path) {
  DWORD attributes = Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Windows has no FIFOs or sockets in folders: a named pipe lives under \\.\pipe\, and the
// devices (CON, NUL, COM1, ...) answer to their names in every folder.
PathKind PathKindOf(const std::string& path, bool followLinks) {
  std::wstring wide = WideName(path);
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    DWORD code = GetLastError();
    return code == ERROR_CANT_RESOLVE_FILENAME ? PathLoop : PathMissing;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) && !followLinks) return PathLink;
  HANDLE handle = CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD code = GetLastError();
    if (code == ERROR_CANT_RESOLVE_FILENAME) return PathLoop;
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return PathMissing;  // a link to nothing
    return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathFolder : PathFile;
  }
  DWORD type = GetFileType(handle);
  BY_HANDLE_FILE_INFORMATION info{};
  bool known = GetFileInformationByHandle(handle, &info);
  CloseHandle(handle);
  if (type == FILE_TYPE_PIPE) return PathPipe;
  if (type == FILE_TYPE_CHAR) return PathDevice;
  if (type != FILE_TYPE_DISK || !known) return PathOther;
  return info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? PathFolder : PathFile;
}

bool MakeFolder(const std::string& path, int* error) {
  if (CreateDirectoryW(WideName(path).c_str(), nullptr)) return true;
  *error = ErrnoFromWin32(GetLastError());
  return false;
}

bool MakeTemporaryFolder(std::string* pattern, int* error) {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  if (pattern->size() < 6 || pattern->compare(pattern->size() - 6, 6, "XXXXXX") != 0) {
    *error = EINVAL;
    return false;
  }
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  unsigned long long seed = (unsigned long long)now.QuadPart ^ ((unsigned long long)GetCurrentProcessId() << 32);
  for (int attempt = 0; attempt < 100; ++attempt) {
    for (size_t k = pattern->size() - 6; k < pattern->size(); ++k) {
      seed = seed * 6364136223846793005ull + 1442695040888963407ull;
      (*pattern)[k] = letters[(seed >> 33) % (sizeof letters - 1)];
    }
    if (CreateDirectoryW(WideName(*pattern).c_str(), nullptr)) return true;
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  *error = ErrnoFromWin32(GetLastError());
  return false;
}

bool RemoveEmptyFolder(const std::string& path) { return RemoveDirectoryW(WideName(path).c_str()); }

// Reading a link's target takes the reparse point's own data (DeviceIoControl); a message that
// would name it names the folder alone instead.
std::string LinkTarget(const std::string&) { return ""; }

bool ListFolder(const std::string& folder, std::vector<std::string>* names) {
  names->clear();
  std::wstring pattern = WideName(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;  // an empty drive root
  do {
    const wchar_t* name = entry.cFileName;
    if (name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0))) continue;
    names->push_back(Utf8Name(name));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return true;
}

std::string HomeFolder() { return KnownFolder(FOLDERID_Profile); }

// Windows has no "~user": another account's profile is not the player's to name.
std::string HomeFolderOf(const std::string&) { return ""; }

std::string SettingsFolder() {
  std::string base = KnownFolder(FOLDERID_RoamingAppData);
  return base.empty() ? base : base + "\\Vestrel";
}

std::string PicturesFolder() {
  std::string base = KnownFolder(FOLDERID_Pictures);
  return base.empty() ? base : base + "\\Vestrel";
}

std::string UserDataFolder() { return SettingsFolder(); }

std::string TemporaryFolder() {
  wchar_t path[MAX_PATH + 2];
  DWORD length = GetTempPathW(MAX_PATH + 2, path);
  if (length == 0 || length > MAX_PATH + 1) return ".";
  std::wstring folder(path, length);
  // "C:\Temp\" without its separator, a drive's root "C:\" with it.
  if (folder.size() > 3 && (folder.back() == L'\\' || folder.back() == L'/')) folder.pop_back();
  return Utf8Name(folder);
}
