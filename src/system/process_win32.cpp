// Descriptors 0 to 2 on NUL when closed, the arguments from the wide command line,
// over Win32 (process_common.cpp: the last check of standard output).
#include <windows.h>
#include <shellapi.h>
#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <cstdio>
#include <process.h>
#include <string>
#include <vector>

#include "system/folders.h"
#include "system/process.h"
#include "system/win32_support.h"

void OpenStandardDescriptors() {
  // A program started without a console (from the Start menu, or the window host, built for
  // the Windows subsystem) has no standard streams at all: each gets NUL, in the contrary
  // mode, as on POSIX systems, so a message to stderr goes nowhere instead of into a file.
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (_get_osfhandle(descriptor) != -1) continue;
    FILE* stream = descriptor == 0 ? stdin : descriptor == 1 ? stdout : stderr;
    if (!std::freopen("NUL", descriptor == 0 ? "w" : "r", stream)) continue;
    int opened = _fileno(stream);
    if (opened >= 0 && opened != descriptor) _dup2(opened, descriptor);
  }
  // What the programs write to stdout (digests, tables, pictures with "-") is the same bytes
  // as on POSIX systems: no carriage return put before each line feed.
  _setmode(1, _O_BINARY);
}

void UseUtf8Arguments(int* argc, char*** argv) {
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return;  // the ANSI arguments, then: better than none
  texts.clear();
  for (int k = 0; k < count; ++k) texts.push_back(Utf8Name(wide[k]));
  LocalFree(wide);
  pointers.clear();
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  *argc = count;
  *argv = pointers.data();
}

void RunBesideInstead(const std::string& name, const std::vector<std::string>& arguments, int* error) {
  std::string folder = ExecutableFolder();
  if (folder.empty()) {
    *error = ENOENT;
    return;
  }
  // _wexecv passes each argument as it is only when none needs quoting; each is quoted as
  // the C runtime's command line parser takes it apart again.
  std::vector<std::wstring> wide;
  wide.reserve(arguments.size());
  for (const std::string& argument : arguments) {
    std::wstring plain = WideName(argument), quoted = L"\"";
    for (size_t at = 0;; ++at) {
      size_t slashes = 0;
      while (at < plain.size() && plain[at] == L'\\') ++at, ++slashes;
      if (at == plain.size()) {
        quoted.append(2 * slashes, L'\\');  // doubled before the closing quote
        break;
      }
      quoted.append(plain[at] == L'"' ? 2 * slashes + 1 : slashes, L'\\');
      quoted += plain[at];
    }
    wide.push_back(quoted + L"\"");
  }
  std::vector<const wchar_t*> argv;
  argv.reserve(wide.size() + 1);
  for (const std::wstring& argument : wide) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  std::fflush(stdout);
  _wexecv(WideName(folder + "\\" + name + ".exe").c_str(), argv.data());
  *error = errno;
}

// Not offered on Windows: the one caller (the window's renderer probe) then probes in its own
// process.
bool StartBeside(const std::string&, const std::vector<std::string>&, long long*, int* error) {
  *error = ENOSYS;
  return false;
}

int WaitChild(long long, int) { return -1; }
