// vestrel-asset, the content tool: main() picks a command by its first argument and hands it
// the rest, with the command's own name as argv[0].
#include <string>

#include "commands.h"
#include "help.h"
#include "system/output_file.h"
#include "system/process.h"
#include "tool_files.h"

namespace {

int RunCommand(int argc, char** argv) {
  if (argc < 2) return ReportBadCommandLine("", "no command given");
  std::string command = argv[1];
  if (command == "--help" || command == "-h" || command == "help") {
    if (argc >= 3 && !PrintCommandHelp(argv[2]))
      return ReportBadCommandLine("", std::string("unknown command '") + argv[2] + "'");
    if (argc < 3) PrintToolHelp();
    return 0;
  }
  int commandArgc = argc - 1;
  char** commandArgv = argv + 1;
  if (command == "pack") return PackCommand(commandArgc, commandArgv);
  if (command == "info") return InfoCommand(commandArgc, commandArgv);
  if (command == "to-png") return ToPngCommand(commandArgc, commandArgv);
  if (command == "from-png") return FromPngCommand(commandArgc, commandArgv);
  if (command == "map-png") return MapPngCommand(commandArgc, commandArgv);
  if (command == "map-csv") return MapCsvCommand(commandArgc, commandArgv);
  if (command == "map-from-csv") return MapFromCsvCommand(commandArgc, commandArgv);
  if (command == "map-tmx") return MapTmxCommand(commandArgc, commandArgv);
  if (command == "map-from-tmx") return MapFromTmxCommand(commandArgc, commandArgv);
  if (command == "check") return CheckCommand(commandArgc, commandArgv);
  if (command == "mcf") return McfCommand(commandArgc, commandArgv);
  if (command == "palette") return PaletteCommand(commandArgc, commandArgv);
  return ReportBadCommandLine("", "unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  UseUtf8Arguments(&argc, &argv);
  OutputCleanUpOnSignals();
  return FinishStandardOutput("vestrel-asset", RunCommand(argc, argv));
}
