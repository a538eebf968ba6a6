// Descriptors 0 to 2 on /dev/null when closed, the arguments as they are,
// over POSIX (process_common.cpp: the last check of standard output).
#include "system/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "system/folders.h"

extern char** environ;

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

bool StartBeside(const std::string& name, const std::vector<std::string>& arguments, long long* child, int* error) {
  std::string folder = ExecutableFolder();
  if (folder.empty()) {
    *error = ENOENT;
    return false;
  }
  std::string path = folder + "/" + name;
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int started = posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (started != 0) {
    *error = started;
    return false;
  }
  *child = pid;
  return true;
}

int WaitChild(long long child, int waitMillis) {
  const pid_t pid = pid_t(child);
  int status = 0;
  // A short sleep between looks: the children waited for live for tens of milliseconds.
  const struct timespec pause = {0, 2000000};
  for (int waited = 0;; waited += 2) {
    pid_t ended = waitpid(pid, &status, WNOHANG);
    if (ended == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (ended < 0 && errno != EINTR) return -1;
    if (waited >= waitMillis) break;
    nanosleep(&pause, nullptr);
  }
  kill(pid, SIGKILL);
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return -1;
}
