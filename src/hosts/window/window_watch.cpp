// The window's live reload (--watch, the watch setting): the game reads its files from a copy
// of the data folder of its own, so that a file being edited never reaches it half written;
// when the folder's data files change (a short quiet time after the last change, so that a
// tool writing three map pieces makes one reload), they are copied anew and the program starts
// again on them and catches up to the same moment with the same keys. If the new files make it
// stop with its fatal report while it catches up, the copy it ran on before comes back and it
// catches up again on that: the game goes on as it was, and a notice names the file.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "hosts/session/arrival.h"
#include "hosts/session/clock.h"
#include "hosts/session/pace.h"
#include "hosts/session/restart.h"
#include "machine/data_folder.h"
#include "system/folder_watch.h"
#include "system/folders.h"
#include "system/plain_files.h"
#include "window.h"

namespace {

// The quiet time after the last change before the reload.
constexpr int64_t QuietNanos = 250000000;

struct Watch {
  bool On = false;
  std::string Folder;        // the author's data folder, watched
  std::string Copy;          // the copy the game runs on
  std::string Trial;         // the new copy it is being tried on; "" when none
  std::vector<ScriptKey> Keys;  // the trial's keys and retrace, to catch up again on the old copy
  uint32_t Retrace = 0;
  bool TrialFailed = false;
  std::vector<std::string> Changed;  // data files changed since the last reload
  int64_t LastChange = 0;
};
Watch State;

bool IsGameFile(const std::string& name) {
  for (const char* file : GameFileNames)
    if (SameNameApartFromCase(name, file)) return true;
  return false;
}

std::string Names(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
  return text;
}

// A new folder holding a copy of the data folder's game files; "" with *error on failure.
std::string CopyFolder(std::string* error) {
  std::string copy = TemporaryFolder() + "/vestrel-watch-XXXXXX";
  int failure = 0;
  if (!MakeTemporaryFolder(&copy, &failure)) {
    *error = copy + ": " + std::strerror(failure);
    return "";
  }
  std::vector<std::string> names;
  if (ListFolder(State.Folder, &names)) {
    for (const std::string& name : names) {
      std::string from = State.Folder + "/" + name, to = copy;
      to.append("/").append(name);
      if (!IsGameFile(name) || !IsRegularFile(from)) continue;
      if (!CopyPlainFile(from, to, &failure)) {
        *error = copy + ": " + std::strerror(failure);
        RemoveFolderTree(copy);
        return "";
      }
    }
  }
  return copy;
}

void Remove(const std::string& folder) {
  if (!folder.empty()) RemoveFolderTree(folder);
}

void Reload() {
  std::vector<std::string> changed;
  changed.swap(State.Changed);
  std::string error;
  std::string trial = CopyFolder(&error);
  int failure = 0;
  if (trial.empty() || !EnterFolder(trial, &failure)) {
    Remove(trial);
    NoticeShow("No reload: " + (error.empty() ? trial : error));
    return;
  }
  std::fprintf(stderr, "vestrel: %s changed: reloading\n", Names(changed).c_str());
  State.Trial = trial;
  State.Retrace = PaceNow();
  State.Keys = TapeUntil(State.Retrace);
  State.Changed = changed;  // kept for the notice
  RestartAsk(State.Keys, State.Retrace);
}

}  // namespace

bool WatchStart(std::string* error) {
  State.On = true;
  State.Folder = CurrentFolder();
  int failure = 0;
  if (!FolderWatchStart(State.Folder, &failure)) {
    *error = "cannot watch " + State.Folder + ": " + std::strerror(failure);
    return false;
  }
  State.Copy = CopyFolder(error);
  if (State.Copy.empty() || !EnterFolder(State.Copy, &failure)) {
    if (error->empty()) *error = "cannot enter " + State.Copy + ": " + std::strerror(failure);
    Remove(State.Copy);
    return false;
  }
  return true;
}

void WatchPoll() {
  if (!State.On) return;
  for (const std::string& name : FolderWatchTake()) {
    if (!IsGameFile(name)) continue;
    bool known = false;
    for (const std::string& seen : State.Changed) known = known || seen == name;
    if (!known) State.Changed.push_back(name);
    State.LastChange = HostClockNanos();
  }
  if (State.Trial.empty() && !State.Changed.empty() && HostClockNanos() - State.LastChange >= QuietNanos) Reload();
}

void WatchFatalError() {
  if (State.On && !State.Trial.empty() && CatchingUp()) State.TrialFailed = true;
}

void WatchAfterWait() {
  if (State.Trial.empty()) return;
  if (State.TrialFailed) {
    // The new files stopped the program: back to the copy it ran on, caught up again there.
    State.TrialFailed = false;
    int failure = 0;
    EnterFolder(State.Copy, &failure);
    Remove(State.Trial);
    State.Trial.clear();
    std::string names = Names(State.Changed);
    State.Changed.clear();
    std::fprintf(stderr, "vestrel: %s does not load: the game goes on with the files it had\n", names.c_str());
    NoticeShow(names + " does not load (stderr says why):\nthe game goes on as it was");
    RestartAsk(State.Keys, State.Retrace);
    RestartIfAsked();
  }
  if (!CatchingUp()) {
    // Caught up on the new files: they are the game's now.
    Remove(State.Copy);
    State.Copy = State.Trial;
    State.Trial.clear();
    SessionDataDigest = DataFolderDigest();
    std::fprintf(stderr, "vestrel: reloaded %s\n", Names(State.Changed).c_str());
    NoticeShow("Reloaded " + Names(State.Changed));
    State.Changed.clear();
  }
}

void WatchEnd() {
  if (!State.On) return;
  Remove(State.Copy);
  Remove(State.Trial);
}
