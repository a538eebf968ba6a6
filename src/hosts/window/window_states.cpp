// The window's saved states: the session's tape as a key script in the user's data folder, the
// newest of them loaded again, and the state a session starts at (--resume).
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "hosts/session/pace.h"
#include "hosts/session/restart.h"
#include "hosts/session/state.h"
#include "system/folders.h"
#include "system/local_time.h"
#include "window.h"

std::string SessionDataDigest;

namespace {

constexpr char StateSuffix[] = ".state";

std::string StatesFolder() {
  std::string data = UserDataFolder();
  return data.empty() ? "" : data + "/states";
}

std::string Now(const char* format) {
  std::tm local{};
  LocalTime(std::time(nullptr), &local);
  char text[64];
  std::strftime(text, sizeof text, format, &local);
  return text;
}

bool IsStateName(const std::string& name) {
  return name.size() > sizeof StateSuffix - 1 &&
         name.compare(name.size() - (sizeof StateSuffix - 1), std::string::npos, StateSuffix) == 0;
}

// Reads and parses a state; false with *error.
bool ReadStateFile(const std::string& path, SavedState* state, std::string* error) {
  std::string text;
  return ReadScriptFile(path, &text, error) && ReadState(text, path.c_str(), state, error);
}

// The notice and the restart for a state read: made on other data, it is loaded all the same.
void Load(const SavedState& state, const std::string& name) {
  bool otherData = !state.DataDigest.empty() && state.DataDigest != SessionDataDigest;
  if (otherData) std::fprintf(stderr, "vestrel: %s was made on other data files: loaded all the same\n", name.c_str());
  NoticeShow((otherData ? "Loaded " + name + "\n(made on other data files)" : "Loaded " + name));
  RestartAsk(state.Keys, state.Retrace);
}

}  // namespace

void StateSave() {
  std::string folder = StatesFolder();
  std::string error;
  if (folder.empty()) {
    error = "no folder for saved states (neither XDG_DATA_HOME nor HOME is set)";
  } else {
    int failure = 0;
    if (!MakeFolders(folder, &failure)) error = folder + ": " + std::strerror(failure);
  }
  if (error.empty()) {
    // Named by the date and time, "-2", "-3", ... when two come in the same second.
    std::string stamp = Now("vestrel-%Y-%m-%d-%H%M%S");
    std::string text = StateText(SessionTape, PaceNow(), SessionDataDigest, Now("%Y-%m-%d %H:%M:%S"));
    for (int n = 1; n < 100; ++n) {
      std::string name = stamp + (n == 1 ? "" : "-" + std::to_string(n)) + StateSuffix;
      std::string path = folder;
      path += "/";
      path += name;
      if (PathExists(path)) continue;
      if (!WriteNewFile(path, text.data(), text.size(), &error)) break;
      std::fprintf(stderr, "vestrel: state saved as %s/%s\n", folder.c_str(), name.c_str());
      NoticeShow("Saved " + name);
      return;
    }
    if (error.empty()) error = "no free name in " + folder;
  }
  std::fprintf(stderr, "vestrel: the state could not be saved: %s\n", error.c_str());
  NoticeShow("No state saved: " + error);
}

void StateLoadLast() {
  std::string folder = StatesFolder();
  std::vector<std::string> names;
  std::string newest;
  if (!folder.empty() && ListFolder(folder, &names)) {
    // The names hold the date and time: the greatest is the newest.
    for (const std::string& name : names)
      if (IsStateName(name) && name > newest) newest = name;
  }
  if (newest.empty()) {
    NoticeShow("No saved state to load (Alt+F5 saves one)");
    return;
  }
  SavedState state;
  std::string error;
  if (!ReadStateFile(folder + "/" + newest, &state, &error)) {
    std::fprintf(stderr, "vestrel: the state could not be loaded: %s\n", error.c_str());
    NoticeShow("No state loaded: " + error);
    return;
  }
  Load(state, newest);
}

bool StateResume(const std::string& path, std::string* error) {
  SavedState state;
  if (!ReadStateFile(path, &state, error)) return false;
  Load(state, LastPart(path));
  return true;
}
