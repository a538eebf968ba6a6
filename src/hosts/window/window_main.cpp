// The window host's entry: the command line, the settings, the data folder, the window, the
// clock, then the program.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "flow/screens.h"
#include "machine/data_folder.h"
#include "machine/machine.h"
#include "system/output_file.h"
#include "system/process.h"
#include "hosts/session/pace.h"
#include "hosts/session/restart.h"
#include "settings.h"
#include "window.h"
#include "window_options.h"

int main(int argc, char** argv) {
  OpenStandardDescriptors();
  UseUtf8Arguments(&argc, &argv);
  // The renderer probe that a window started with --renderer auto runs in a process of its own.
  // Its one answer is its status, so it ends without the exit handlers (a sanitized build's
  // leak check of the system's graphics libraries would put its own status in its place).
  if (argc == 2 && std::string(argv[1]) == "--probe-renderer") std::_Exit(VideoProbeRenderer());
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
  // Settings that cannot be read are not written back either: that would lose the player's.
  // Bad lines are said over the picture too: started from the menu, nobody sees stderr.
  std::string notice;
  if (!SettingsFile.empty() && !ReadSettings(SettingsFile, &notice)) SettingsFile.clear();
  if (!notice.empty()) NoticeShow(notice);
  ApplyOptionSettings();
  if (int(!OptionKeys.empty()) + int(!OptionKeysFile.empty()) + int(!OptionResume.empty()) > 1) {
    std::fprintf(stderr, "vestrel: give one of --keys, --keys-file and --resume (see vestrel --help)\n");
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
  // The recording's name is absolute (the options keep paths so) before the game enters its
  // data folder; it is checked there, so that neither a data file nor the script played back
  // can be its target, and only replaced once the window is open: a start that fails leaves it.
  const std::string& record = OptionRecord;
  if (!OptionKeysFile.empty()) OutputProtectInput(OptionKeysFile);
  if (!OptionResume.empty()) OutputProtectInput(OptionResume);
  if (!EnterDataFolder("vestrel", OptionData)) return 1;
  ProtectGameFiles();
  SessionDataDigest = DataFolderDigest();

  // The state to start at is read before the window opens: a bad one ends the start.
  if (!OptionResume.empty() && !StateResume(OptionResume, &problem)) {
    std::fprintf(stderr, "vestrel: %s\n", problem.c_str());
    return 2;
  }
  if (!record.empty()) {
    if (OutputIsProtected(record)) {
      std::fprintf(stderr, "vestrel: --record %s would replace one of the run's inputs (a data file or the script that --keys-file plays)\n",
                   OptionRecord.c_str());
      return 2;
    }
    if (!RecordCheck(record.c_str(), &problem)) {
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
  if (!record.empty() && !RecordOpen(record.c_str(), &problem)) {
    std::fprintf(stderr, "vestrel: %s\n", problem.c_str());
    VideoClose();
    SDL_Quit();
    return 1;
  }
  if (Settings.Watch && !WatchStart(&problem)) {
    std::fprintf(stderr, "vestrel: %s\n", problem.c_str());
    VideoClose();
    SDL_Quit();
    return 1;
  }
  GamepadOpen();
  // The window wakes once a picture, not once a retrace (pace.h).
  PaceMayRunAhead = true;
  // A restart unwinds the program to here; the machine, the program and the session start
  // again in that order (restart.h).
  for (;;) {
    try {
      PaceBegin();
      RunProgram();
    } catch (const SessionRestart&) {
      MachineReset();
      ResetProgram();
    }
  }
}
