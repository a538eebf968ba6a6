// The child runner: fork, optional change of user, exec; stderr through an unlinked file. The
// peak memory is read from /proc while the child is held at its exit under ptrace: the rusage
// figure of wait4 would count the pages the child had as a copy of the test process.
#include "child_run.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <sys/syscall.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

long PeakOf(pid_t child) {
  std::ifstream status("/proc/" + std::to_string(child) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  return -1;
}

// Waits for the child to end, passing on its signals; with tracing, reads its peak at the exit
// stop and at the stop after exec sets the options for it.
int WaitTraced(pid_t child, bool traced, long* peak) {
  for (;;) {
    int status = 0;
    if (waitpid(child, &status, 0) < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (!WIFSTOPPED(status)) return status;
    int signal = WSTOPSIG(status);
    int deliver = 0;
    if (traced && status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      *peak = PeakOf(child);
    } else if (traced && signal == SIGTRAP) {
      // The stop after exec: from now on, stop once more at the exit.
      ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
    } else {
      deliver = signal;
    }
    ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(long(deliver)));
  }
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* listing = opendir(dir.c_str())) {
    while (dirent* entry = readdir(listing))
      if (entry->d_name[0] != '.' || (entry->d_name[1] != '\0' && entry->d_name[1] != '.')) names.push_back(entry->d_name);
    closedir(listing);
  }
  return names;
}

// Whether system call nr is the one the signal waits for.
bool IsAwaitedCall(uint64_t nr, const ChildOptions& options) {
  if (!options.AtFirstRename) return nr == SYS_fsync;
#ifdef SYS_rename
  if (nr == SYS_rename) return true;
#endif
  return nr == SYS_renameat || nr == SYS_renameat2;
}

// Follows every thread of the child through its system calls until the first fsync() entry,
// sends the signal to the process there, then lets it run on (passing signals) to its end.
int WaitSignallingAtFsync(pid_t child, const ChildOptions& options, ChildRun* run) {
  bool started = false;
  for (;;) {
    int status = 0;
    pid_t thread = waitpid(-1, &status, __WALL);
    if (thread < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (!WIFSTOPPED(status)) {
      if (thread == child) return status;
      continue;  // another thread of the child has ended
    }
    int signal = WSTOPSIG(status);
    int deliver = 0;
    if (!started && signal == SIGTRAP) {
      // The stop after exec: follow new threads and tell system-call stops apart.
      ptrace(PTRACE_SETOPTIONS, child, nullptr,
             reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL));
      started = true;
    } else if (signal == (SIGTRAP | 0x80)) {
      __ptrace_syscall_info info{};
      if (!run->Signalled && ptrace(PTRACE_GET_SYSCALL_INFO, thread, reinterpret_cast<void*>(sizeof info), &info) > 0 &&
          info.op == PTRACE_SYSCALL_INFO_ENTRY && IsAwaitedCall(info.entry.nr, options)) {
        run->ListedAtSignal = Entries(options.ListAtSignal);
        kill(child, options.SignalAtFirstFsync);
        run->Signalled = true;
      }
    } else if (status >> 16 != 0 || signal == SIGSTOP) {
      // A clone event, or a new thread's first stop: nothing to pass on.
    } else {
      deliver = signal;
    }
    ptrace(run->Signalled ? PTRACE_CONT : PTRACE_SYSCALL, thread, nullptr, reinterpret_cast<void*>(long(deliver)));
  }
}

}  // namespace

ChildRun RunChild(const std::string& dir, const std::vector<std::string>& argv, const ChildOptions& options) {
  ChildRun run;
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  char errName[] = "/tmp/vestrel-child-err-XXXXXX";
  int errFile = mkstemp(errName);
  if (errFile < 0) return run;
  unlink(errName);
  auto started = std::chrono::steady_clock::now();
  pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec; the alarm outlives the exec.
    int devNull = open("/dev/null", O_RDWR);
    if (devNull >= 0) {
      dup2(devNull, 0);
      dup2(devNull, 1);
    }
    dup2(errFile, 2);
    if (options.Uid >= 0 &&
        (setgroups(0, nullptr) != 0 || setgid(gid_t(options.Uid)) != 0 || setuid(uid_t(options.Uid)) != 0))
      _exit(125);
    if (chdir(dir.c_str()) != 0) _exit(126);
    if (options.MeasurePeak) ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    if (options.SignalAtFirstFsync > 0 && ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(124);
    alarm(options.TimeoutSeconds);
    execv(args[0], args.data());
    _exit(127);
  }
  if (child < 0) {
    close(errFile);
    return run;
  }
  int status = options.SignalAtFirstFsync > 0 ? WaitSignallingAtFsync(child, options, &run)
                                              : WaitTraced(child, options.MeasurePeak, &run.PeakRssKb);
  run.Seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  run.Status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  char chunk[4096];
  off_t at = 0;
  for (ssize_t got; (got = pread(errFile, chunk, sizeof chunk, at)) > 0; at += got)
    run.Stderr.append(chunk, size_t(got));
  close(errFile);
  return run;
}
