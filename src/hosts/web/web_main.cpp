// The web host's entry: the content pack (fetched by the page, put in /data by the runtime) as
// the current directory, then the program, started again on a restart.
#include <unistd.h>

#include <cstdio>

#include "flow/screens.h"
#include "machine/machine.h"
#include "hosts/session/pace.h"
#include "hosts/session/restart.h"
#include "hosts/web/web.h"

namespace {

// Where the runtime puts the content pack (vestrel.data) in the page's file system.
constexpr const char* PackFolder = "/data";

}  // namespace

int main() {
  if (chdir(PackFolder) != 0) {
    std::fprintf(stderr, "vestrel: no data files: the page holds no folder %s\n", PackFolder);
    PageSetState(PageFailed);
    PageShowEnd(1);
    PageHalt();
  }
  // A restart unwinds the program to here; the machine, the program and the session start
  // again in that order (restart.h).
  for (;;) {
    try {
      PaceBegin();
      TakeKeysTypedAhead();
      RunProgram();
    } catch (const SessionRestart&) {
      MachineReset();
      ResetProgram();
    }
  }
}
