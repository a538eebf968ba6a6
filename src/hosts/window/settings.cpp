// The settings store and its file: "key = value" lines, "#" comments, read once, written once.
#include "settings.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "machine/shown_text.h"
#include "system/folders.h"
#include "system/output_file.h"
#include "system/plain_files.h"

WindowSettings Settings;
WindowSettings SavedSettings;
std::string SettingsFile;

namespace {

// Bad lines past this many are counted, not each shown: a file of some other kind in the
// settings file's place must not flood the terminal.
constexpr int MaxReportedLines = 10;
// Bad lines named one by one in the window's notice; the rest are counted there.
constexpr int MaxNoticeLines = 3;
// Longer lines are no settings; they are reported, and kept as they are when the file is
// written back.
constexpr size_t MaxLineBytes = 4096;
// A larger file is no settings file (a log, a disk image, a file of some other kind in its
// place): like a file that is no regular file it is reported, and neither read nor written.
constexpr uint64_t MaxFileBytes = 64 * 1024;
// A player's text in a message is cut after this many bytes.
constexpr size_t MaxShownBytes = 80;

enum SettingKind { KindChoice, KindText, KindNumber };

struct SettingKey {
  const char* Name;
  SettingKind Kind;
  int WindowSettings::*Number;          // KindChoice (the choice's index) and KindNumber
  std::string WindowSettings::*Text;    // KindText
  const char* Choices[3];               // KindChoice: the words, index = value
  int Least, Most;                      // KindNumber
  int WindowSettings::*Present;         // set to 1 along with the number, when not null
};

// Every setting of the file, in the order it is written.
constexpr SettingKey SettingKeys[] = {
    {"fullscreen", KindChoice, &WindowSettings::Fullscreen, nullptr, {"no", "yes", nullptr}, 0, 0, nullptr},
    {"scale", KindChoice, &WindowSettings::Scale, nullptr, {"fit", "integer", nullptr}, 0, 0, nullptr},
    {"aspect", KindChoice, &WindowSettings::Aspect, nullptr, {"4:3", "square", nullptr}, 0, 0, nullptr},
    {"renderer", KindChoice, &WindowSettings::Renderer, nullptr, {"auto", "gpu", "software"}, 0, 0, nullptr},
    {"screenshots", KindText, nullptr, &WindowSettings::Screenshots, {}, 0, 0, nullptr},
    {"watch", KindChoice, &WindowSettings::Watch, nullptr, {"no", "yes", nullptr}, 0, 0, nullptr},
    {"width", KindNumber, &WindowSettings::Width, nullptr, {}, 320, MaxWindowSide, nullptr},
    {"height", KindNumber, &WindowSettings::Height, nullptr, {}, 240, MaxWindowSide, nullptr},
    {"x", KindNumber, &WindowSettings::X, nullptr, {}, -32768, 32767, &WindowSettings::HasPosition},
    {"y", KindNumber, &WindowSettings::Y, nullptr, {}, -32768, 32767, &WindowSettings::HasPosition},
};

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool ReadWholeNumber(const std::string& text, int least, int most, int* value) {
  size_t at = (text.size() > 1 && text[0] == '-') ? 1 : 0;
  if (at == text.size() || text.size() > 7) return false;
  long n = 0;
  for (size_t k = at; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return false;
    n = n * 10 + (text[k] - '0');
  }
  if (at == 1) n = -n;
  if (n < least || n > most) return false;
  *value = int(n);
  return true;
}

// A text of the file as a message shows it: quoted, cut after MaxShownBytes, its double
// quotes escaped with the control bytes, so that a file of another kind can neither flood nor
// drive the terminal.
std::string Shown(const std::string& text) { return ShownText(text, MaxShownBytes, ShownQuoted); }

std::string ChoiceList(const SettingKey& key) {
  std::string list;
  for (int k = 0; k < 3 && key.Choices[k]; ++k) list += std::string(k == 0 ? "" : " or ") + key.Choices[k];
  return list;
}


// The text `key` is written with from `from`; "" when it is not to be written.
std::string SettingValueText(const SettingKey& key, const WindowSettings& from) {
  if (key.Kind == KindChoice) return key.Choices[from.*key.Number];
  if (key.Kind == KindText) return from.*key.Text;
  // A size or position not known is left out rather than written as a value it never had.
  if (key.Present ? !(from.*key.Present) : from.*key.Number == 0) return "";
  // Written as a value the reader takes back: a window made larger than the file can hold is
  // saved at the largest size it can.
  return std::to_string(std::clamp(from.*key.Number, key.Least, key.Most));
}

// The settings file's lines, without their line feeds and byte for byte; each longer than
// MaxLineBytes is marked in *tooLong. False with a sentence in *problem when the file cannot be
// read, is no regular file (opened without blocking, so a pipe in its place cannot hang the
// start) or is larger than MaxFileBytes (never read into memory); a missing file is no lines
// and no problem.
bool ReadSettingsLines(const std::string& path, std::vector<std::string>* lines, std::vector<bool>* tooLong,
                       std::string* problem) {
  lines->clear();
  tooLong->clear();
  int descriptor = -1, error = 0;
  switch (OpenForReading(path, &descriptor, &error)) {
    case FileOpened:
      break;
    case FileOpenFailed:
      if (error == ENOENT) return true;
      *problem = std::strerror(error);
      return false;
    default:
      *problem = "it is not a regular file";
      return false;
  }
  // The size the file system gives is checked first, and the read stops past the limit too,
  // for a file that grows while it is read.
  uint64_t size = 0;
  std::string text;
  bool more = true;
  char buffer[8192];
  if (FileSizeOf(descriptor, &size) && size > MaxFileBytes) more = false;
  while (more && text.size() <= MaxFileBytes) {
    long long got = ReadBytes(descriptor, buffer, sizeof buffer, &error);
    if (got < 0) {
      *problem = std::strerror(error);
      CloseFile(descriptor, &error);
      return false;
    }
    more = got > 0;
    text.append(buffer, size_t(got));
  }
  CloseFile(descriptor, &error);
  if (size > MaxFileBytes || text.size() > MaxFileBytes) {
    *problem = "it is larger than 64 KB (" + std::to_string(std::max<uint64_t>(size, text.size())) +
               " bytes), so no settings file";
    return false;
  }
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines->push_back(text.substr(start, end - start));
    tooLong->push_back(end - start > MaxLineBytes);
    start = end + 1;
  }
  return true;
}

// What one line of the file is: nothing (blank, a comment), a setting put into *into (its
// row of SettingKeys in *key), or a bad line with a sentence in *problem.
enum LineKind { LineNothing, LineSetting, LineBad };
LineKind ReadSettingLine(const std::string& line, bool tooLong, WindowSettings* into, int* key, std::string* problem) {
  std::string text = Trimmed(line);
  if (tooLong) {
    *problem = "the line is longer than " + std::to_string(MaxLineBytes) + " bytes";
    return LineBad;
  }
  if (text.empty() || text[0] == '#') return LineNothing;
  size_t equals = text.find('=');
  if (equals == std::string::npos) {
    *problem = "not a setting (KEY = VALUE): " + Shown(text);
    return LineBad;
  }
  std::string name = Trimmed(text.substr(0, equals));
  if (!SetSetting(into, name, Trimmed(text.substr(equals + 1)), problem)) return LineBad;
  for (size_t k = 0; k < std::size(SettingKeys); ++k)
    if (name == SettingKeys[k].Name) *key = int(k);
  return LineSetting;
}

}  // namespace

std::string ExpandHome(const std::string& text) {
  if (text.empty() || text[0] != '~') return text;
  size_t slash = text.find('/');
  std::string name = text.substr(1, slash == std::string::npos ? std::string::npos : slash - 1);
  std::string home;
  if (name.empty()) {
    home = HomeFolder();
  } else {
    home = HomeFolderOf(name);
  }
  // "~name" of no one is a relative name like any other.
  if (home.empty()) return text;
  return slash == std::string::npos ? home : home + text.substr(slash);
}

std::string SettingPath(const std::string& text) {
  std::string path = ExpandHome(text);
  if (path.empty() || IsAbsolutePath(path)) return path;
  std::string home = HomeFolder();
  return home.empty() ? path : home + "/" + path;
}

std::string SettingsPath() {
  std::string folder = SettingsFolder();
  return folder.empty() ? folder : folder + "/vestrel.conf";
}

bool SetSetting(WindowSettings* into, const std::string& key, const std::string& value, std::string* problem) {
  for (const SettingKey& setting : SettingKeys) {
    if (key != setting.Name) continue;
    if (setting.Kind == KindText) {
      into->*setting.Text = value;
      return true;
    }
    if (setting.Kind == KindChoice) {
      for (int k = 0; k < 3 && setting.Choices[k]; ++k) {
        if (value == setting.Choices[k]) {
          into->*setting.Number = k;
          return true;
        }
      }
      *problem = key;
      *problem += " is " + ChoiceList(setting);
      *problem += ", not " + Shown(value);
      return false;
    }
    int number;
    if (!ReadWholeNumber(value, setting.Least, setting.Most, &number)) {
      *problem = key;
      *problem += " is a whole number from " + std::to_string(setting.Least);
      *problem += " to " + std::to_string(setting.Most);
      *problem += ", not " + Shown(value);
      return false;
    }
    into->*setting.Number = number;
    if (setting.Present) into->*setting.Present = 1;
    return true;
  }
  *problem = "no setting is called " + Shown(key);
  return false;
}

bool ReadSettings(const std::string& path, std::string* notice) {
  std::vector<std::string> lines;
  std::vector<bool> tooLong;
  std::string problem;
  std::string name = LastPart(path);
  if (notice) notice->clear();
  if (!ReadSettingsLines(path, &lines, &tooLong, &problem)) {
    std::fprintf(stderr, "vestrel: cannot read %s: %s; the settings are neither read nor written back\n", path.c_str(),
                 problem.c_str());
    if (notice) *notice = name + " ignored: " + problem;
    return false;
  }
  WindowSettings read;
  int badLines = 0;
  for (size_t k = 0; k < lines.size(); ++k) {
    int key = -1;
    if (ReadSettingLine(lines[k], tooLong[k], &read, &key, &problem) != LineBad) continue;
    if (++badLines <= MaxReportedLines)
      std::fprintf(stderr, "vestrel: %s:%zu: %s; the line is ignored\n", path.c_str(), k + 1, problem.c_str());
    if (notice && badLines <= MaxNoticeLines) {
      if (!notice->empty()) *notice += "\n";
      notice->append(name).append(" line ").append(std::to_string(k + 1)).append(" ignored: ").append(problem);
    }
  }
  if (badLines > MaxReportedLines)
    std::fprintf(stderr, "vestrel: %s: %d more bad lines ignored\n", path.c_str(), badLines - MaxReportedLines);
  if (notice && badLines > MaxNoticeLines) *notice += "\nand " + std::to_string(badLines - MaxNoticeLines) + " more";
  Settings = SavedSettings = read;
  return true;
}

bool WriteSettings(const std::string& path) {
  // The folders as the screenshots make theirs.
  std::string folder = DirectoryOf(path);
  int failure = 0;
  if (!MakeFolders(folder, &failure)) {
    std::fprintf(stderr, "vestrel: cannot make the folder %s for the settings: %s\n", folder.c_str(),
                 std::strerror(failure));
    return false;
  }
  // The file as it is now: every line stays where it is, comments, unknown keys and bad lines
  // included; a known key gets its new value in the line that counts (the last that sets it),
  // and keys the file lacks are added at its end.
  std::vector<std::string> lines;
  std::vector<bool> tooLong;
  std::string why;
  if (!ReadSettingsLines(path, &lines, &tooLong, &why)) {
    std::fprintf(stderr, "vestrel: cannot write the settings to %s: %s\n", path.c_str(), why.c_str());
    return false;
  }
  if (lines.empty()) {
    lines.push_back("# Vestrel's settings, written when the game ends; options on the command line beat them.");
    tooLong.push_back(false);
  }
  int lastLine[std::size(SettingKeys)];
  std::fill(std::begin(lastLine), std::end(lastLine), -1);
  std::string lastValue[std::size(SettingKeys)];
  for (size_t k = 0; k < lines.size(); ++k) {
    WindowSettings scratch;
    int key = -1;
    if (ReadSettingLine(lines[k], tooLong[k], &scratch, &key, &why) != LineSetting) continue;
    lastLine[key] = int(k);
    lastValue[key] = SettingValueText(SettingKeys[key], scratch);
  }
  for (size_t key = 0; key < std::size(SettingKeys); ++key) {
    std::string value = SettingValueText(SettingKeys[key], SavedSettings);
    // A value not known now, or the one the line already gives, leaves the line as it is.
    if (value.empty() || (lastLine[key] >= 0 && value == lastValue[key])) continue;
    std::string line = std::string(SettingKeys[key].Name) + " = " + value;
    if (lastLine[key] >= 0) lines[size_t(lastLine[key])] = line;
    else lines.push_back(line);
  }
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  // Through the replacing writer: the old settings stay whole until the new ones are on disk.
  OutputFile file;
  int error = 0;
  OutputProblem problem = OutputWriteWhole(path, text.data(), text.size(), &file, &error);
  if (problem != OutputOk) {
    std::fprintf(stderr, "vestrel: cannot write the settings to %s: %s\n", path.c_str(),
                 OutputProblemText(problem, error, file).c_str());
    return false;
  }
  return true;
}
