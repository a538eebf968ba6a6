// vestrel-asset, the content tool: main() picks a command by its first argument and hands it
// the rest, with the command's own name as argv[0].
#include <cstdio>
#include <string>

#include "commands.h"
#include "help.h"
#include "system/output_file.h"
#include "system/process.h"
#include "tool_files.h"

namespace {

struct Command {
  const char* Name;
  int (*Procedure)(int argc, char** argv);
};

// Each entry of command_list.h expands to one row here; the macro keeps the name and procedure and
// drops the three help texts.
const Command Commands[] = {
#define VESTREL_COMMAND(name, procedure, usage, summary, details) {name, procedure},
#include "command_list.h"
#undef VESTREL_COMMAND
};

int RunCommand(int argc, char** argv) {
  if (argc < 2) return ReportBadCommandLine("", "no command given");
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    if (argc >= 3 && !PrintCommandHelp(argv[2]))
      return ReportBadCommandLine("", std::string("unknown command '") + argv[2] + "'");
    if (argc < 3) PrintToolHelp();
    return 0;
  }
  if (command == "--version") {
    std::puts("vestrel-asset " VESTREL_VERSION);
    return 0;
  }
  // Dropping the program name makes the command's name argv[0]: for "vestrel-asset NAME a b", argc
  // goes from 4 to 3, and AsksForHelp and CommandOperands, which start at index 1, see just a and
  // b.
  int commandArgc = argc - 1;
  char** commandArgv = argv + 1;
  for (const Command& known : Commands)
    if (command == known.Name) return known.Procedure(commandArgc, commandArgv);
  return ReportBadCommandLine("", "unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  // Takes both by address because it may replace them, so it has to come before RunCommand reads
  // the arguments.
  UseUtf8Arguments(&argc, &argv);
  OutputCleanUpOnSignals();
  // RunCommand, as an argument, finishes before FinishStandardOutput starts, which then receives
  // its status and decides the exit status.
  return FinishStandardOutput("vestrel-asset", RunCommand(argc, argv));
}
