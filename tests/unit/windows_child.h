// The tests' start of a child program on Windows (the replay harness's runs and the system
// tests' runs of the test program itself).
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>

// CreateProcessW(program, line, inherit, dir, start) as the tests start their children; false
// with *failure (GetLastError) when the child could not be started.
//
// Wine's start of a process now and then ends before the program's first instruction: the
// new process dies while wine sets it up, and CreateProcessW says ERROR_INTERNAL_ERROR (seen
// in a few runs of the tests in a hundred, on two busy cores). Nothing of the program ran, so
// the start is tried again, over emptied output files; any other failure is reported.
inline bool StartChildProcess(const wchar_t* program, std::wstring* line, bool inherit, const wchar_t* dir,
                              STARTUPINFOW* start, PROCESS_INFORMATION* child, DWORD* failure) {
  for (int attempt = 0; attempt < 5; ++attempt) {
    if (attempt > 0) Sleep(100);
    if (CreateProcessW(program, line->data(), nullptr, nullptr, inherit, 0, nullptr, dir, start, child)) return true;
    *failure = GetLastError();
    if (*failure != ERROR_INTERNAL_ERROR) return false;
    std::fprintf(stderr, "a new process of %ls died before its start (ERROR_INTERNAL_ERROR); starting it again\n", program);
    if (!(start->dwFlags & STARTF_USESTDHANDLES)) continue;
    for (HANDLE file : {start->hStdOutput, start->hStdError}) {
      if (GetFileType(file) != FILE_TYPE_DISK) continue;
      SetFilePointer(file, 0, nullptr, FILE_BEGIN);
      SetEndOfFile(file);
    }
  }
  return false;
}
