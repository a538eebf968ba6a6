// The window host's settings: the store the host reads while it runs, and the settings file
// ($XDG_CONFIG_HOME/vestrel/vestrel.conf, else ~/.config/vestrel/vestrel.conf; on Windows
// %APPDATA%\Vestrel\vestrel.conf: SettingsFolder) that fills it at the start and keeps the
// player's last choices when the program ends.
#pragma once
#include <string>

#include "system/folders.h"  // HomeFolder

enum ScaleMode : int { ScaleFit, ScaleInteger };
enum AspectMode : int { AspectFourThree, AspectSquare };
// RendererAuto: the host scales the picture itself when SDL's renderer draws in software, else
// the GPU does; RendererGpu and RendererSoftware choose one of the two.
enum RendererMode : int { RendererAuto, RendererGpu, RendererSoftware };

// The largest window side the settings file takes; the window is held to it too, so that the
// size it is saved at is one the file reads back (and SDL never meets a size it cannot draw).
inline constexpr int MaxWindowSide = 16384;

struct WindowSettings {
  int Fullscreen = 0;            // 1: desktop fullscreen
  int Scale = ScaleFit;          // ScaleFit: sharp scale, smooth fit; ScaleInteger: whole steps only
  int Aspect = AspectFourThree;  // AspectFourThree: rows 1.2 times as tall; AspectSquare: square pixels
  int Renderer = RendererAuto;   // who scales the picture into the window
  std::string Screenshots;       // the folder for screenshots; "" when not set
  int Watch = 0;                 // 1: the data folder is watched, a changed file reloaded (--watch)
  int Width = 0;                 // the window's last size, 0 when not known
  int Height = 0;
  int X = 0;                     // its last position, when HasPosition
  int Y = 0;
  int HasPosition = 0;
};

// What the host uses now: the file's settings with the command line's on top, and what the
// player switched while playing.
extern WindowSettings Settings;
// What the settings file gets at the end: the file's settings with what the player switched
// while playing and the window's last size and position, but not the options of one run.
extern WindowSettings SavedSettings;

// The settings file this run reads and writes back; "" for none.
extern std::string SettingsFile;

// "~" and "~/..." as the home folder, "~NAME/..." as NAME's; anything else as it stands.
std::string ExpandHome(const std::string& text);
// A folder or file a setting names, as the player meant it wherever the game runs: "~" expanded
// and a relative path taken from the home folder (never from the data folder the game works in).
std::string SettingPath(const std::string& text);

// The settings file's path; "" when neither XDG_CONFIG_HOME (absolute) nor a home folder is
// known.
std::string SettingsPath();
// Sets one setting of `into` from its text ("fullscreen", "yes"). False with a sentence in
// *problem when the key is unknown or the value is not one it takes; `into` is then unchanged.
bool SetSetting(WindowSettings* into, const std::string& key, const std::string& value, std::string* problem);
// Reads the settings file into Settings and SavedSettings. A missing file is no error; each bad
// line is reported on stderr as "vestrel: PATH:LINE: ..." and skipped; nothing stops the start.
// False (with a message) when the file cannot be read or is no regular file (a pipe, a
// device: never waited on): the run then neither uses nor writes back any settings.
// *notice (when given) gets the same for the window's notice: "vestrel.conf line 3 ignored:
// ...", a line for each of the first bad lines; "" when all is well.
bool ReadSettings(const std::string& path, std::string* notice = nullptr);
// Writes SavedSettings into the file: every line of the file as it is now stays, in its order
// (comments, unknown keys, bad lines); a known key gets its value in the line that sets it, or
// a line at the end. Through a temporary file beside it, renamed over it once complete, so a
// failure leaves the old file whole. The folder is made when missing. False (with a message on
// stderr) when it could not be written.
bool WriteSettings(const std::string& path);
