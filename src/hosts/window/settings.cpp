// The settings store and its file: "key = value" lines, "#" comments, read once, written once.
#include "settings.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "machine/output_file.h"

WindowSettings Settings;
WindowSettings SavedSettings;
std::string SettingsFile;

namespace {

// Bad lines past this many are counted, not each shown: a file of some other kind in the
// settings file's place must not flood the terminal.
constexpr int MaxReportedLines = 10;
// Longer lines are no settings (and a binary file is not read into memory whole as one line).
constexpr size_t MaxLineBytes = 4096;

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
    {"width", KindNumber, &WindowSettings::Width, nullptr, {}, 320, 16384, nullptr},
    {"height", KindNumber, &WindowSettings::Height, nullptr, {}, 240, 16384, nullptr},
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

std::string ChoiceList(const SettingKey& key) {
  std::string list;
  for (int k = 0; k < 3 && key.Choices[k]; ++k) list += std::string(k == 0 ? "" : " or ") + key.Choices[k];
  return list;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* entry = getpwuid(getuid());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string SettingsText(const WindowSettings& from) {
  std::string text = "# Vestrel's settings, written when the game ends; options on the command line beat them.\n";
  for (const SettingKey& key : SettingKeys) {
    std::string value;
    if (key.Kind == KindChoice) {
      value = key.Choices[from.*key.Number];
    } else if (key.Kind == KindText) {
      value = from.*key.Text;
      if (value.empty()) continue;
    } else {
      // A size or position not known is left out rather than written as a value it never had.
      if (key.Present ? !(from.*key.Present) : from.*key.Number == 0) continue;
      value = std::to_string(from.*key.Number);
    }
    text += std::string(key.Name) + " = " + value + "\n";
  }
  return text;
}

}  // namespace

std::string SettingsPath() {
  // A relative XDG_CONFIG_HOME is to be ignored, as the base directory rules say.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && config[0] == '/') {
    base = config;
  } else {
    std::string home = HomeFolder();
    if (home.empty()) return "";
    base = home + "/.config";
  }
  return base + "/vestrel/vestrel.conf";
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
      *problem += ", not \"" + value + "\"";
      return false;
    }
    int number;
    if (!ReadWholeNumber(value, setting.Least, setting.Most, &number)) {
      *problem = key;
      *problem += " is a whole number from " + std::to_string(setting.Least);
      *problem += " to " + std::to_string(setting.Most);
      *problem += ", not \"" + value + "\"";
      return false;
    }
    into->*setting.Number = number;
    if (setting.Present) into->*setting.Present = 1;
    return true;
  }
  *problem = "no setting is called \"" + key + "\"";
  return false;
}

void ReadSettings(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    if (errno != ENOENT) std::fprintf(stderr, "vestrel: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
    return;
  }
  WindowSettings read;
  int lineNumber = 0, badLines = 0;
  std::string line;
  int c = 0;
  bool more = true;
  while (more) {
    // One line, of at most MaxLineBytes (the rest of a longer one is skipped).
    line.clear();
    bool tooLong = false;
    while ((more = (c = std::getc(file)) != EOF) && c != '\n') {
      if (line.size() < MaxLineBytes) line += char(c);
      else tooLong = true;
    }
    if (!more && line.empty()) break;
    ++lineNumber;
    std::string text = Trimmed(line);
    if (!tooLong && (text.empty() || text[0] == '#')) continue;
    std::string problem;
    size_t equals = text.find('=');
    if (tooLong) {
      problem = "the line is longer than " + std::to_string(MaxLineBytes) + " bytes";
    } else if (equals == std::string::npos) {
      problem = "not a setting (KEY = VALUE): \"" + text + "\"";
    } else if (SetSetting(&read, Trimmed(text.substr(0, equals)), Trimmed(text.substr(equals + 1)), &problem)) {
      continue;
    }
    if (++badLines <= MaxReportedLines)
      std::fprintf(stderr, "vestrel: %s:%d: %s; the line is ignored\n", path.c_str(), lineNumber, problem.c_str());
  }
  std::fclose(file);
  if (badLines > MaxReportedLines)
    std::fprintf(stderr, "vestrel: %s: %d more bad lines ignored\n", path.c_str(), badLines - MaxReportedLines);
  Settings = SavedSettings = read;
}

bool WriteSettings(const std::string& path) {
  // The folders as the screenshots make theirs.
  std::string folder = DirectoryOf(path);
  std::error_code failure;
  std::filesystem::create_directories(folder, failure);
  if (failure) {
    std::fprintf(stderr, "vestrel: cannot make the folder %s for the settings: %s\n", folder.c_str(),
                 failure.message().c_str());
    return false;
  }
  // Through the replacing writer: the old settings stay whole until the new ones are on disk.
  std::string text = SettingsText(SavedSettings);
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
