// Descriptors 0 to 2 on /dev/null when closed, the arguments as they are,
// over POSIX (process_common.cpp: the last check of standard output).
#include "system/process.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "system/folders.h"

void OpenStandardDescriptors() {
  for (int descriptor = 0; descriptor <= 2; ++descriptor) {
    if (fcntl(descriptor, F_GETFD) >= 0 || errno != EBADF) continue;
    // open() takes the lowest free number, which is this one: those below it are open.
    int opened = open("/dev/null", descriptor == 0 ? O_WRONLY : O_RDONLY);
    if (opened >= 0 && opened != descriptor) close(opened);
  }
}

// The bytes of a POSIX command line are the names as given: nothing to convert.
void UseUtf8Arguments(int*, char***) {}

void RunBesideInstead(const std::string& name, const std::vector<std::string>& arguments, int* error) {
  std::string folder = ExecutableFolder();
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::fflush(stdout);
  if (!folder.empty()) execv((folder + "/" + name).c_str(), argv.data());
  // Debian's package puts the game in /usr/games and the tools in /usr/bin: found on PATH
  // (the current folder, the Tiled folder when Tiled runs it, is not tried as a path).
  if (folder.empty() || errno == ENOENT) execvp(name.c_str(), argv.data());
  *error = errno;
}
