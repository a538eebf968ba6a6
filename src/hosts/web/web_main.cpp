// The web host's entry: the embedded content pack as the current directory, the clock, then
// the program.
#include <unistd.h>

#include <cstdio>

#include "flow/screens.h"
#include "hosts/session/clock.h"
#include "hosts/web/web.h"

namespace {

// Where the build embeds the content pack in the page's file system.
constexpr const char* PackFolder = "/data";

}  // namespace

int main() {
  if (chdir(PackFolder) != 0) {
    std::fprintf(stderr, "vestrel: no data files: the page holds no folder %s\n", PackFolder);
    PageSetState(PageFailed);
    PageShowEnd(1);
    PageHalt();
  }
  ClockStart();
  TakeKeysTypedAhead();
  RunProgram();
}
