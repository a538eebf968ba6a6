// The window host's entry: the command line, the settings, the data folder, the window, the
// clock, then the program.
#include <unistd.h>

#include <cstdio>

#include "flow/screens.h"
#include "machine/data_folder.h"
#include "machine/machine.h"
#include "machine/output_file.h"
#include "machine/process.h"
#include "settings.h"
#include "window.h"
#include "window_options.h"

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  std::string problem;
  if (!ReadWindowOptions(argc, argv, &problem)) {
    std::fprintf(stderr, "vestrel: %s (see vestrel --help)\n", problem.c_str());
    return 2;
  }
  if (!OptionHelp.empty()) {
    std::fputs(WindowUsage().c_str(), stdout);
    return FinishStandardOutput("vestrel", 0);
  }
  if (!OptionVersion.empty()) {
    std::puts("vestrel " VESTREL_VERSION);
    return FinishStandardOutput("vestrel", 0);
  }
  SettingsFile = SettingsPath();
  if (!SettingsFile.empty()) ReadSettings(SettingsFile);
  ApplyOptionSettings();
  if (!OptionKeys.empty() && !OptionKeysFile.empty()) {
    std::fprintf(stderr, "vestrel: give --keys or --keys-file, not both (see vestrel --help)\n");
    return 2;
  }
  if (!OptionKeys.empty() || !OptionKeysFile.empty()) {
    std::string script = OptionKeys;
    const char* source = OptionKeysFile.empty() ? nullptr : OptionKeysFile.c_str();
    if ((source && !ReadScriptFile(OptionKeysFile, &script, &problem)) ||
        !ParseScript(script.data(), script.size(), source, &PlaybackKeys, &problem)) {
      std::fprintf(stderr, "vestrel: %s\n", problem.c_str());
      return 2;
    }
  }
  // The recording is named from the folder the game was started in; it is opened once the data
  // folder is known, so that neither a data file nor the script played back can be its target.
  std::string record = OptionRecord;
  if (!record.empty() && record[0] != '/') {
    char here[4096];
    if (getcwd(here, sizeof here)) record = std::string(here) + "/" + record;
  }
  if (!OptionKeysFile.empty()) OutputProtectInput(OptionKeysFile);
  if (!EnterDataFolder("vestrel", OptionData)) return 1;
  ProtectGameFiles();
  if (!record.empty()) {
    if (OutputIsProtected(record)) {
      std::fprintf(stderr, "vestrel: --record %s would replace one of the run's inputs (a data file or the script that --keys-file plays)\n",
                   OptionRecord.c_str());
      return 2;
    }
    if (!RecordOpen(record.c_str(), &problem)) {
      std::fprintf(stderr, "vestrel: %s\n", problem.c_str());
      return 1;
    }
  }
  if (!VideoOpen()) {
    std::fprintf(stderr, "vestrel: no display to open a window on (%s); vestrel-replay runs the game without one\n",
                 SDL_GetError());
    VideoClose();
    SDL_Quit();
    return 1;
  }
  GamepadOpen();
  ClockStart();
  // Script keys due at retrace 0 are in the ring before the program's first poll.
  MachineResetKeyboard();
  KeysEnterRing(0);
  RunProgram();
}
