// The folder services over POSIX: /proc/self/exe, getcwd and chdir, realpath, stat, readdir,
// mkdir, rmdir and readlink, the home folder with the XDG base directories under it, and the
// temporary folder from the environment.
#include <dirent.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "system/folders.h"

namespace {

// $variable when it is an absolute folder (a relative one is to be ignored, as the XDG base
// directory rules say), else the home folder's fallback; "" with neither.
std::string BaseFolder(const char* variable, const char* fallback) {
  const char* value = std::getenv(variable);
  // Unset, empty and relative values all fall through to the home folder.
  if (value && value[0] == '/') return value;
  std::string home = HomeFolder();
  // Without this test a missing home would give a folder at the root, such as "/.config".
  return home.empty() ? std::string() : home + fallback;
}

}  // namespace

size_t LastSeparator(const std::string& name) { return name.rfind('/'); }

std::string DirectoryOf(const std::string& name) {
  size_t slash = name.rfind('/');
  // "a/b/c" gives "a/b", "a/b/" gives "a/b" too, and "/etc" gives "/" where the plain cut would
  // leave an empty string.
  return slash == std::string::npos ? std::string(".") : (slash == 0 ? std::string("/") : name.substr(0, slash));
}

bool IsAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string ExecutablePath() {
  char buffer[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink writes no closing zero, so the string is built from the length it returns.
  return length <= 0 ? std::string() : std::string(buffer, size_t(length));
}

std::string ExecutableFolder() {
  std::string path = ExecutablePath();
  size_t slash = path.rfind('/');
  // A program directly under the root keeps the slash: "/prog" gives "/", not "", which would mean
  // unknown.
  return slash == std::string::npos ? std::string() : path.substr(0, slash == 0 ? 1 : slash);
}

std::string InstalledDataFolder(const std::string& executableFolder) {
  // Only the prefix is resolved, so the result is named even when the data folder does not exist.
  // With /usr/bin a real folder, it is /usr/share/vestrel/data.
  return ResolvedPath(executableFolder + "/..") + "/share/vestrel/data";
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  return getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string(".");
}

bool EnterFolder(const std::string& folder, int* error) {
  if (chdir(folder.c_str()) == 0) return true;
  *error = errno;
  return false;
}

std::string ResolvedPath(const std::string& path) {
  char buffer[PATH_MAX];
  return realpath(path.c_str(), buffer) ? std::string(buffer) : path;
}

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || IsAbsolutePath(path)) return path;
  char buffer[PATH_MAX];
  if (!getcwd(buffer, sizeof buffer)) return path;
  std::string folder = buffer;
  // The root already ends in a slash: "x" there gives "/x", not "//x".
  return folder + (folder.back() == '/' ? "" : "/") + path;
}

// access follows links, so a link whose target is gone counts as not existing; PathKindOf without
// followLinks still sees it.
bool PathExists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

bool PathIsMissing(const std::string& path) {
  struct stat info;
  // Other failures, such as a parent that may not be searched, give false, so a false here does
  // not prove that something exists.
  return stat(path.c_str(), &info) != 0 && errno == ENOENT;
}

bool IsRegularFile(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

PathKind PathKindOf(const std::string& path, bool followLinks) {
  struct stat info;
  // Only lstat can report a link itself, so PathLink comes back only when followLinks is false.
  // RemoveFolderTree relies on that to remove a link without entering its target.
  if ((followLinks ? stat(path.c_str(), &info) : lstat(path.c_str(), &info)) != 0)
    return errno == ELOOP ? PathLoop : PathMissing;
  if (S_ISREG(info.st_mode)) return PathFile;
  if (S_ISDIR(info.st_mode)) return PathFolder;
  if (S_ISLNK(info.st_mode)) return PathLink;
  if (S_ISFIFO(info.st_mode)) return PathPipe;
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return PathDevice;
  if (S_ISSOCK(info.st_mode)) return PathSocket;
  return PathOther;
}

bool MakeFolder(const std::string& path, int* error) {
  // The process's umask may take further bits away from 0755.
  if (mkdir(path.c_str(), 0755) == 0) return true;
  *error = errno;
  return false;
}

bool MakeTemporaryFolder(std::string* pattern, int* error) {
  // mkdtemp writes the chosen name over the X's in the caller's own string, so *pattern names the
  // new folder afterwards.
  if (mkdtemp(pattern->data())) return true;
  *error = errno;
  return false;
}

bool RemoveEmptyFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

std::string LinkTarget(const std::string& path) {
  char buffer[PATH_MAX];
  ssize_t length = readlink(path.c_str(), buffer, sizeof buffer);
  // A result that fills the buffer may have been cut short, so it counts as unreadable rather than
  // being returned as a wrong target.
  return length > 0 && size_t(length) < sizeof buffer ? std::string(buffer, size_t(length)) : std::string();
}

bool ListFolder(const std::string& folder, std::vector<std::string>* names) {
  // Cleared before the folder is opened, so a failure leaves no names from an earlier call.
  names->clear();
  DIR* listing = opendir(folder.c_str());
  if (!listing) return false;
  while (const dirent* entry = readdir(listing)) {
    const char* name = entry->d_name;
    // Only "." and ".." are dropped; ".config" and "..." stay. RemoveFolderTree descends into what
    // is listed, so letting these two through would lead it back into the same folder or up into
    // its parent.
    if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
    names->push_back(name);
  }
  closedir(listing);
  return true;
}

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset, and the account's entry is asked instead.
  if (home && *home) return home;
  const passwd* entry = getpwuid(getuid());
  // The entry lies in storage the library may reuse on a later lookup; the returned string is a
  // copy.
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string HomeFolderOf(const std::string& user) {
  const passwd* entry = getpwnam(user.c_str());
  return entry && entry->pw_dir ? entry->pw_dir : "";
}

std::string SettingsFolder() {
  std::string base = BaseFolder("XDG_CONFIG_HOME", "/.config");
  // An empty base must stay empty to say that no folder can be named; adding the suffix would give
  // "/vestrel" at the root.
  return base.empty() ? base : base + "/vestrel";
}

std::string PicturesFolder() {
  std::string base = BaseFolder("XDG_PICTURES_DIR", "/Pictures");
  return base.empty() ? base : base + "/Vestrel";
}

std::string UserDataFolder() {
  std::string base = BaseFolder("XDG_DATA_HOME", "/.local/share");
  return base.empty() ? base : base + "/vestrel";
}

std::string TemporaryFolder() {
  // The variables std::filesystem::temp_directory_path reads, in its order.
  for (const char* variable : {"TMPDIR", "TMP", "TEMP", "TEMPDIR"}) {
    const char* value = std::getenv(variable);
    // The first variable that is set decides, even when it is unusable: with TMPDIR naming no
    // folder the result is /tmp, and TMP is not looked at.
    if (value) return DirectoryExists(value) ? std::string(value) : std::string("/tmp");
  }
  return "/tmp";
}
