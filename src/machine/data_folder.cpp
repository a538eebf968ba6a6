// The data folder search and the change into the folder chosen.
#include "machine/data_folder.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "machine/files.h"
#include "system/folders.h"
#include "system/plain_files.h"
#include "system/output_file.h"

namespace {

bool IsGameFileName(const std::string& name) {
  for (const char* gameFile : GameFileNames)
    if (SameNameApartFromCase(name, gameFile)) return true;
  return false;
}

// 64-bit FNV-1a, from `hash` on.
uint64_t Fnv1a(uint64_t hash, const void* bytes, size_t count) {
  // The exclusive-or comes before the multiplication, which makes this the 1a variant; the product
  // wraps modulo 2^64. Passing the returned hash back in gives the same result as hashing all the
  // pieces in one run.
  const uint8_t* at = static_cast<const uint8_t*>(bytes);
  for (size_t k = 0; k < count; ++k) hash = (hash ^ at[k]) * 0x100000001b3ull;
  return hash;
}

}  // namespace

// One running hash goes through all the names in table order, so reordering GameFileNames changes
// every digest and no longer matches those kept in saved states.
std::string DataFolderDigest() {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (const char* name : GameFileNames) {
    // The table's spelling is hashed, not the one on disk, so MFIG01.MPX and mfig01.mpx give the
    // same digest. The + 1 takes in the closing NUL, which marks where the name ends.
    hash = Fnv1a(hash, name, std::strlen(name) + 1);
    int descriptor = -1, error = 0;
    if (OpenForReading(DosFoldName(name), &descriptor, &error) != FileOpened) {
      // Seven letters and the NUL. Whatever cannot be opened as a file counts as missing here, not
      // only an absent name.
      hash = Fnv1a(hash, "missing", 8);
      continue;
    }
    uint64_t size = 0;
    FileSizeOf(descriptor, &size);
    std::string sizeText = std::to_string(size);  // the same bytes on every machine
    hash = Fnv1a(hash, sizeText.c_str(), sizeText.size() + 1);
    char block[65536];
    long long got;
    while ((got = ReadBytes(descriptor, block, sizeof block, &error)) > 0) hash = Fnv1a(hash, block, size_t(got));
    CloseFile(descriptor, &error);
  }
  // Sixteen digits and the NUL; %016llx keeps leading zeros, so the length is fixed.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

bool FolderHoldsGameFiles(const std::string& folder) {
  std::vector<std::string> names;
  if (!ListFolder(folder, &names)) return false;
  for (const std::string& name : names) {
    if (!IsGameFileName(name)) continue;
    std::string path = folder;
    path += "/";
    path += name;
    // A directory named 1.agm does not count, and the search goes on to the next name.
    if (IsRegularFile(path)) return true;
  }
  return false;
}

std::string ChooseDataFolder(const std::string& given, const std::string& current, const std::string& executableDir,
                             std::vector<std::string>* tried) {
  tried->clear();
  if (!given.empty()) {
    tried->push_back(given);
    return given;
  }
  // The order is the priority: the first folder with a game file wins.
  std::vector<std::string> candidates = {current};
  // With an empty executableDir the last path would be built from "/..", the root.
  if (!executableDir.empty()) {
    candidates.push_back(InstalledDataFolder(executableDir));
    candidates.push_back(ResolvedPath(executableDir + "/..") + "/data");
  }
  for (const std::string& folder : candidates) {
    tried->push_back(folder);
    if (FolderHoldsGameFiles(folder)) return folder;
  }
  return "";
}

bool EnterDataFolder(const char* program, const std::string& given) {
  std::vector<std::string> tried;
  std::string folder = ChooseDataFolder(given, CurrentFolder(), ExecutableFolder(), &tried);
  if (folder.empty()) {
    std::string list;
    // Three folders read "a, b and c", two "a and b", one just "a".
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
                 PathExists(folder) ? "not a folder" : "no such folder");
    return false;
  }
  int error = 0;
  if (!EnterFolder(folder, &error)) {
    std::fprintf(stderr, "%s: cannot enter the data folder %s: %s\n", program, folder.c_str(), std::strerror(error));
    return false;
  }
  return true;
}

void ProtectGameFiles() {
  for (const char* name : GameFileNames) OutputProtectInput(DosFoldName(name));
}
