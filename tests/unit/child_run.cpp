// The child runner: fork, optional change of user, exec; stderr drained, then wait4 for the
// child's own resource use.
#include "child_run.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

ChildRun RunChild(const std::string& dir, const std::vector<std::string>& argv, int uid, unsigned timeoutSeconds) {
  ChildRun run;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int errPipe[2];
  if (pipe2(errPipe, O_CLOEXEC) != 0) return run;
  auto started = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec; the alarm outlives the exec.
    int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, 0);
      dup2(devNull, 1);
    }
    dup2(errPipe[1], 2);
    if (uid >= 0 && (setgroups(0, nullptr) != 0 || setgid(gid_t(uid)) != 0 || setuid(uid_t(uid)) != 0)) _exit(125);
    if (chdir(dir.c_str()) != 0) _exit(126);
    alarm(timeoutSeconds);
    execv(args[0], args.data());
    _exit(127);
  }
  close(errPipe[1]);
  if (child < 0) {
    close(errPipe[0]);
    return run;
  }
  char chunk[4096];
  for (;;) {
    ssize_t got = read(errPipe[0], chunk, sizeof chunk);
    if (got > 0) {
      run.Stderr.append(chunk, size_t(got));
    } else if (got == 0 || errno != EINTR) {
      break;
    }
  }
  close(errPipe[0]);
  int status = 0;
  rusage usage{};
  while (wait4(child, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.MaxRssKb = usage.ru_maxrss;
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  return run;
}
