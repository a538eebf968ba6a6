// The window host's command line: one table row per option, read before anything opens.
#pragma once
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

struct WindowOption {
  const char* Name;      // "--scale"
  const char* Argument;  // its argument as --help shows it ("fit|integer"); nullptr: it takes none
  const char* Setting;   // the setting it sets for this run (settings.h), or nullptr
  const char* Value;     // what an option without an argument sets (a setting's word, or "yes")
  std::string* Target;   // where an option that sets no setting keeps its value, or nullptr
  bool Path;             // the argument is a path: kept absolute, as the host changes folder
  const char* Help;      // one line for --help
};

// The rows, in the order --help lists them.
extern const WindowOption WindowOptions[];
extern const size_t WindowOptionCount;

// The values of the options that set no setting; "" when not given.
extern std::string OptionData;
extern std::string OptionHelp;
extern std::string OptionVersion;
extern std::string OptionRecord;    // --record FILE
extern std::string OptionKeys;      // --keys SCRIPT
extern std::string OptionKeysFile;  // --keys-file FILE
extern std::string OptionResume;    // --resume FILE
// The settings the command line gives, in its order, for ApplyOptionSettings.
extern std::vector<std::pair<std::string, std::string>> OptionSettings;

// Reads argv by the table: "--name VALUE" or "--name=VALUE"; the last of repeated options
// counts. False with a sentence in *problem for an unknown option, a missing or bad value or
// a stray argument.
bool ReadWindowOptions(int argc, char** argv, std::string* problem);
// Puts the command line's settings into Settings (not into what the file gets back).
void ApplyOptionSettings();
// The --help text: usage, the options from the table, the keys.
std::string WindowUsage();
