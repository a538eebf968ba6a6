// The folder watch over ReadDirectoryChangesW: one overlapped request kept outstanding on the
// folder, its result taken without waiting on each poll and the request made again.
#include <windows.h>

#include <algorithm>

#include "system/folder_watch.h"
#include "system/win32_support.h"

namespace {

// Starting opens the folder and puts one request on it; each take looks whether that request has
// finished, turns the records in Changes into distinct names and asks again. The system writes to
// Request and Changes while a request is pending, so both must outlive the call that made it.
HANDLE Folder = INVALID_HANDLE_VALUE;
OVERLAPPED Request;
alignas(DWORD) unsigned char Changes[16384];

bool Ask() {
  ZeroMemory(&Request, sizeof Request);
  Request.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return Request.hEvent && ReadDirectoryChangesW(Folder, Changes, sizeof Changes, FALSE,
                                                 FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_LAST_WRITE |
                                                     FILE_NOTIFY_CHANGE_SIZE,
                                                 nullptr, &Request, nullptr);
}

}  // namespace

bool FolderWatchStart(const std::string& folder, int* error) {
  // Backup semantics are what let CreateFileW open a folder at all; the overlapped flag lets the
  // request stay pending.
  Folder = CreateFileW(WideName(folder).c_str(), FILE_LIST_DIRECTORY,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
  if (Folder == INVALID_HANDLE_VALUE || !Ask()) {
    *error = ErrnoFromWin32(GetLastError());
    return false;
  }
  return true;
}

std::vector<std::string> FolderWatchTake() {
  std::vector<std::string> names;
  DWORD got = 0;
  // FALSE means no waiting: a request still pending ends the call here, with its event and buffer
  // left untouched.
  if (Folder == INVALID_HANDLE_VALUE || !GetOverlappedResult(Folder, &Request, &got, FALSE)) return names;
  for (DWORD at = 0; got > 0;) {
    const FILE_NOTIFY_INFORMATION* change = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(Changes + at);
    // FileNameLength counts bytes and the name has no closing zero: 10 bytes are 5 characters.
    std::string name = Utf8Name(std::wstring(change->FileName, change->FileNameLength / sizeof(WCHAR)));
    if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    if (change->NextEntryOffset == 0) break;
    at += change->NextEntryOffset;
  }
  CloseHandle(Request.hEvent);
  // Comes after the names are copied out, since the new request reuses Changes.
  Ask();
  return names;
}
