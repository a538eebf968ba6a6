// The null host, for tools that use the program's loaders: a clock that moves only when waited
// on, no keyboard and no console. A key wait here can never end, so it ends the process.
#include <cstdio>
#include <cstdlib>

#include "machine/host.h"

namespace {
uint32_t NullRetraces;
}

uint32_t HostRetraceCount() { return NullRetraces; }
void HostAwaitRetrace(uint32_t retrace) { NullRetraces = retrace; }
void HostCatchUp() {}
void HostIdle() {
  std::fprintf(stderr, "vestrel: a key was awaited where no keyboard is attached\n");
  std::exit(1);
}
[[noreturn]] void HostExit(int status) { std::exit(status); }
bool HostHasConsole() { return false; }
void HostSetCloseStatus(int) {}
