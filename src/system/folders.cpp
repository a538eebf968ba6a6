// The folder services every system shares: names compared apart from case, and a folder's
// entries that match a name so.
#include "system/folders.h"

#include <algorithm>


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
