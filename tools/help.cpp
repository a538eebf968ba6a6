// The help texts: one entry a command, shown by "vestrel-asset --help" and "CMD --help".
#include "help.h"

#include <cstdio>
#include <cstring>

namespace {

// Keeps one table of help entries and prints it either as the tool's overview or as a single
// command's page. Both printing functions walk the same table, which is built from command_list.h,
// so an entry added to that list appears in both.
struct CommandHelp {
  const char* Name;
  const char* Usage;
  const char* Summary;
  const char* Details;
};

// Each VESTREL_COMMAND in the list becomes one row; the procedure argument is dropped here. The
// order of the list is the order of the printed overview.
const CommandHelp Helps[] = {
#define VESTREL_COMMAND(name, procedure, usage, summary, details) {name, usage, summary, details},
#include "command_list.h"
#undef VESTREL_COMMAND
};

}  // namespace

void PrintToolHelp() {
  std::printf(
      "vestrel-asset: the content tool of Vestrel.\n\n"
      "Usage: vestrel-asset COMMAND ARGUMENTS...\n"
      "       vestrel-asset COMMAND --help   explains one command\n"
      "       vestrel-asset --version        shows the version\n\n"
      "Commands:\n");
  // The usage is padded to 33 columns, not cut, so a longer one pushes its summary to the right.
  for (const CommandHelp& help : Helps) std::printf("  %-33s %s\n", help.Usage, help.Summary);
  std::printf(
      "\nExit status: 0 success, 1 a bad file (the message names it), 2 a bad command line.\n"
      "No command writes over one of its own inputs; every output goes through a temporary file\n"
      "in the same directory and a rename, so a failed command leaves the old file as it was.\n");
}

bool PrintCommandHelp(const char* command) {
  for (const CommandHelp& help : Helps)
    if (std::strcmp(help.Name, command) == 0) {
      std::printf("Usage: vestrel-asset %s\n\n%s", help.Usage, help.Details);
      return true;
    }
  return false;
}
