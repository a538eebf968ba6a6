// The window host's screenshots: screen memory in the colour registers' palette as an 8-bit
// indexed 320 x 200 PNG, and a 1600 x 1200 copy at 4:3 (each pixel 5 x 6), in the screenshots
// folder, named by the date and time.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "system/folders.h"
#include "system/local_time.h"
#include "system/output_file.h"
#include "system/plain_files.h"
#include "png/png_io.h"
#include "settings.h"
#include "window.h"

namespace {

constexpr int CopyScaleX = 5;
constexpr int CopyScaleY = 6;

// The screenshots setting (a relative folder or "~" from the home folder, not from the data
// folder the game works in), else $XDG_PICTURES_DIR/Vestrel (when absolute), else
// ~/Pictures/Vestrel; empty when none can be named.
std::string ScreenshotFolder() {
  if (!Settings.Screenshots.empty()) return SettingPath(Settings.Screenshots);
  return PicturesFolder();
}

// "vestrel-YYYY-MM-DD-HHMMSS" in local time, with "-2", "-3", ... when that name is taken.
std::string FreeBaseName(const std::string& folder) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  LocalTime(now, &local);
  char stamp[64];
  std::strftime(stamp, sizeof stamp, "vestrel-%Y-%m-%d-%H%M%S", &local);
  std::string base = stamp;
  for (int n = 2; n < 1000; ++n) {
    std::string path = folder;
    path += "/";
    path += base;
    if (!PathExists(path + ".png") && !PathExists(path + "-4x3.png")) break;
    base = std::string(stamp) + "-" + std::to_string(n);
  }
  return base;
}

}  // namespace

bool MakeScreenshotFolder(const std::string& folder, std::string* error) {
  int failure = 0;
  if (MakeFolders(folder, &failure)) return true;
  // A link to a folder that is gone (a drive not mounted, a folder moved) reads as "File
  // exists" from the system: the message names the link and where it points instead.
  // Everything below such a link is missing, so the first found from the folder up is the one.
  for (std::string part = folder; part != "." && part != DirectoryOf(part); part = DirectoryOf(part)) {
    std::string target = PathKindOf(part, false) == PathLink && !PathExists(part) ? LinkTarget(part) : "";
    if (!target.empty()) {
      *error = part;
      error->append(": is a symbolic link to ").append(target);
      error->append(", which does not exist (make that folder, or set screenshots to another)");
      return false;
    }
  }
  *error = folder + ": " + std::strerror(failure);
  return false;
}

namespace {

bool SaveScreenshot(std::string* shot, std::string* copy, std::string* error) {
  std::string folder = ScreenshotFolder();
  if (folder.empty()) {
    *error = "no folder for screenshots (no screenshots setting, and neither XDG_PICTURES_DIR nor HOME is set)";
    return false;
  }
  if (!MakeScreenshotFolder(folder, error)) return false;
  uint8_t palette[PaletteBytes];
  ExpandPalette(ColourRegisters, palette);
  constexpr int WideWidth = ScreenWidth * CopyScaleX, WideHeight = ScreenHeight * CopyScaleY;
  std::vector<uint8_t> wide(size_t(WideWidth) * WideHeight);
  for (int y = 0; y < WideHeight; ++y)
    for (int x = 0; x < WideWidth; ++x)
      wide[size_t(y) * WideWidth + x] = ScreenMemory[(y / CopyScaleY) * ScreenWidth + x / CopyScaleX];
  std::vector<uint8_t> screenPng, widePng;
  if (!EncodeIndexedPngRows(ScreenMemory, ScreenWidth, ScreenHeight, palette, PngSmallest, &screenPng, error) ||
      !EncodeIndexedPngRows(wide.data(), WideWidth, WideHeight, palette, PngSmallest, &widePng, error)) {
    return false;
  }
  std::string base = folder + "/" + FreeBaseName(folder);
  *shot = base + ".png";
  *copy = base + "-4x3.png";
  if (!WriteNewFile(*shot, screenPng.data(), screenPng.size(), error)) return false;
  if (!WriteNewFile(*copy, widePng.data(), widePng.size(), error)) {
    RemoveFile(*shot);
    return false;
  }
  return true;
}

}  // namespace

bool WriteNewFile(const std::string& path, const void* bytes, size_t count, std::string* error) {
  OutputFile file;
  int failure = 0;
  OutputProblem problem = OutputCreate(path, &file, &failure);
  if (problem == OutputOk) problem = OutputWrite(&file, bytes, count, &failure);
  if (problem == OutputOk) problem = OutputFinishNew(&file, &failure);
  if (problem == OutputOk) return true;
  *error = path + ": " + OutputProblemText(problem, failure, file);
  return false;
}

void ScreenshotSave() {
  std::string shot, copy, error;
  if (SaveScreenshot(&shot, &copy, &error)) {
    std::fprintf(stderr, "vestrel: screenshot saved as %s (4:3 copy %s)\n", shot.c_str(), copy.c_str());
    NoticeShow("Saved " + LastPart(shot) + " and its 4:3 copy in " + DirectoryOf(shot));
  } else {
    std::fprintf(stderr, "vestrel: the screenshot could not be saved: %s\n", error.c_str());
    NoticeShow("No screenshot: " + error);
  }
}
