// The window host's entry: the command line, the settings, the data folder, the window, the
// clock, then the program.
#include <cstdio>

#include "flow/screens.h"
#include "machine/data_folder.h"
#include "machine/process.h"
#include "settings.h"
#include "window.h"
#include "window_options.h"

// Requests that only print finish before any settings are read or a window opens; a bad command
// line gives status 2, a failed start 1.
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
  // HostExit writes the settings back to this same path; when it is empty they are neither read
  // nor written.
  SettingsFile = SettingsPath();
  if (!SettingsFile.empty()) ReadSettings(SettingsFile);
  // Comes after ReadSettings, so the file cannot overwrite what the options set.
  ApplyOptionSettings();
  if (!EnterDataFolder("vestrel", OptionData)) return 1;
  if (!VideoOpen()) {
    std::fprintf(stderr, "vestrel: no display to open a window on (%s); vestrel-replay runs the game without one\n",
                 SDL_GetError());
    // SDL's error text is already printed, since closing may replace it. This path bypasses
    // HostExit, so no settings are written.
    VideoClose();
    SDL_Quit();
    return 1;
  }
  ClockStart();
  RunProgram();
}
