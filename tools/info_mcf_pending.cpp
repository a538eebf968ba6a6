// Stand-ins for the info and mcf commands while their own file is missing from the tree; the
// build leaves this file out as soon as info_mcf.cpp exists.
#include <cstdio>

#include "commands.h"

int InfoCommand(int, char**) {
  std::fprintf(stderr, "vestrel-asset: info is not built into this copy of the tool\n");
  return 2;
}

int McfCommand(int, char**) {
  std::fprintf(stderr, "vestrel-asset: mcf is not built into this copy of the tool\n");
  return 2;
}
