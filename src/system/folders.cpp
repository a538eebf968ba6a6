// The folder services every system shares: names compared apart from case, a folder's entries
// that match a name so, and making and removing folders with their parents and contents over
// each system's calls for one folder.
#include "system/folders.h"

#include <algorithm>
#include <cerrno>

#include "system/plain_files.h"

bool SameNameApartFromCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t k = 0; k < a.size(); ++k) {
    unsigned char x = static_cast<unsigned char>(a[k]), y = static_cast<unsigned char>(b[k]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

std::vector<std::string> FolderCaseMatches(const std::string& name) {
  std::vector<std::string> matches;
  size_t slash = LastSeparator(name);
  std::string leaf = slash == std::string::npos ? name : name.substr(slash + 1);
  if (leaf.empty()) return matches;
  std::vector<std::string> names;
  if (!ListFolder(DirectoryOf(name), &names)) return matches;
  for (const std::string& entry : names)
    if (SameNameApartFromCase(entry, leaf)) matches.push_back(entry);
  std::sort(matches.begin(), matches.end());  // byte order: std::string compares as unsigned char
  if (slash != std::string::npos)
    for (std::string& match : matches) match.insert(0, name, 0, slash + 1);
  return matches;
}

std::string LastPart(const std::string& name) {
  size_t slash = LastSeparator(name);
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool MakeFolders(const std::string& path, int* error) {
  if (path.empty()) {
    *error = ENOENT;
    return false;
  }
  if (DirectoryExists(path)) return true;
  std::string parent = DirectoryOf(path);
  if (parent != path && !DirectoryExists(parent) && !MakeFolders(parent, error)) return false;
  if (MakeFolder(path, error)) return true;
  if (*error != EEXIST) return false;
  // Made meanwhile by another process, or a name "a/b/" whose folder the parent's step made.
  if (DirectoryExists(path)) return true;
  // A file in the folder's place; a link to nothing stays "exists", which it is, for the
  // caller to tell apart.
  if (PathExists(path)) *error = ENOTDIR;
  return false;
}

bool RemoveFolderTree(const std::string& path) {
  PathKind kind = PathKindOf(path, false);
  if (kind == PathMissing) return PathIsMissing(path);
  if (kind != PathFolder) return RemoveFile(path) || RemoveEmptyFolder(path);  // a Windows link to a folder is one
  std::vector<std::string> names;
  bool whole = ListFolder(path, &names);
  for (const std::string& name : names) {
    std::string entry = path;
    entry.append("/").append(name);
    whole = RemoveFolderTree(entry) && whole;
  }
  return RemoveEmptyFolder(path) && whole;
}
