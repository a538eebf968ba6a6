// The last check of standard output, the same on every system.
#include "system/process.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

int FinishStandardOutput(const char* program, int status) {
  // Output that never arrived (a full disk, a closed pipe) is a failure, not a success.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "%s: cannot write the output: %s\n", program, std::strerror(errno));
    return status == 0 ? 1 : status;
  }
  return status;
}
