// The data folder search and the change into the folder chosen.
#include "machine/data_folder.h"

#include <dirent.h>
#include <limits.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "machine/files.h"
#include "machine/output_file.h"

namespace {

// stat follows symbolic links, so a link to a regular file counts as one, while a dangling link
// does not.
bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool IsGameFileName(const char* name) {
  for (const char* gameFile : GameFileNames)
    if (strcasecmp(name, gameFile) == 0) return true;
  return false;
}

// `path` with "." and ".." parts and symbolic links resolved where it exists, so messages
// name real folders; as it stands where it does not.
std::string Resolved(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

// An empty result, when the link cannot be read, makes ChooseDataFolder leave out both places
// beside the executable.
std::string ExecutableDir() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (length <= 0) return "";
  // readlink writes no terminating NUL, so the string takes its end from the returned length.
  std::string path(buffer, size_t(length));
  size_t slash = path.rfind('/');
  // "/opt/bin/game" gives "/opt/bin"; for "/game" the slash itself is kept, giving "/" rather than
  // an empty string.
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string CurrentDir() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

}  // namespace

bool FolderHoldsGameFiles(const std::string& folder) {
  DIR* listing = opendir(folder.c_str());
  if (!listing) return false;
  bool found = false;
  while (const dirent* entry = readdir(listing)) {
    // The cheap name test comes first, so only matching entries cost a stat; d_name is a bare name
    // and needs the folder before it.
    if (IsGameFileName(entry->d_name) && IsRegularFile(folder + "/" + entry->d_name)) {
      found = true;
      break;
    }
  }
  closedir(listing);
  return found;
}

std::string ChooseDataFolder(const std::string& given, const std::string& current, const std::string& executableDir,
                             std::vector<std::string>* tried) {
  tried->clear();
  // No look inside the folder here: EnterDataFolder checks only that it is a directory, and the
  // other places are not tried.
  if (!given.empty()) {
    tried->push_back(given);
    return given;
  }
  std::vector<std::string> candidates = {current};
  if (!executableDir.empty()) {
    // Only the parent is resolved, before the rest is added: "/usr/bin" becomes
    // "/usr/share/vestrel/data" even when that folder does not exist.
    candidates.push_back(Resolved(executableDir + "/..") + "/share/vestrel/data");
    candidates.push_back(Resolved(executableDir + "/..") + "/data");
  }
  for (const std::string& folder : candidates) {
    tried->push_back(folder);
    if (FolderHoldsGameFiles(folder)) return folder;
  }
  return "";
}

bool EnterDataFolder(const char* program, const std::string& given) {
  std::vector<std::string> tried;
  std::string folder = ChooseDataFolder(given, CurrentDir(), ExecutableDir(), &tried);
  // Empty only when --data was not given, since a given folder is returned as it stands.
  if (folder.empty()) {
    std::string list;
    // Three folders read "a, b and c": nothing before the first, a comma before the second, "and"
    // before the last.
    for (size_t k = 0; k < tried.size(); ++k) list += (k == 0 ? "" : k + 1 == tried.size() ? " and " : ", ") + tried[k];
    std::fprintf(stderr,
                 "%s: no game data found: none of the game's files (mfig01.mpx, mtil01.mpx, 1.agm, ...) is in %s; "
                 "give the folder that holds them with --data DIR\n",
                 program, list.c_str());
    return false;
  }
  // A folder given with --data must be one; its files are the program's to report on.
  if (!DirectoryExists(folder)) {
    std::fprintf(stderr, "%s: --data %s: %s\n", program, folder.c_str(),
                 access(folder.c_str(), F_OK) == 0 ? "not a folder" : "no such folder");
    return false;
  }
  if (chdir(folder.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot enter the data folder %s: %s\n", program, folder.c_str(), std::strerror(errno));
    return false;
  }
  return true;
}

void ProtectGameFiles() {
  // A listed file that is absent in every spelling comes back from DosFoldName unchanged and is
  // passed on under its listed name.
  for (const char* name : GameFileNames) OutputProtectInput(DosFoldName(name));
}
