// Finding the folder of the game's data files before the program starts: the program reads
// its files by bare name, so every host that runs it makes that folder the current directory.
#pragma once
#include <string>
#include <vector>

// The files the program reads, by the names it asks for.
inline constexpr const char* GameFileNames[] = {"mfig01.mpx", "mfig02.mpx", "mfig03.mpx", "mfig04.mpx", "mtil01.mpx",
                                                "triangle.mpx", "1.agm", "1a.agm", "1b.agm", "1.mcf"};

// Whether `folder` holds at least one of GameFileNames as a regular file (names matched without
// regard to case, as a folder copied from a DOS disk has them). One file is enough: a folder
// that lacks the others still is the player's, and the program's own report names what is
// missing.
bool FolderHoldsGameFiles(const std::string& folder);

// The search: `given` (from --data; empty when not given) is taken as it stands; else
// `current` if it holds the game's files; else the pack installed beside the executable
// (InstalledDataFolder: `executableDir`/../share/vestrel/data, on Windows `executableDir`\data);
// else a build tree's `executableDir`/../data. Returns
// the folder chosen, or "" when none holds the files; `*tried` gets every folder looked at.
std::string ChooseDataFolder(const std::string& given, const std::string& current, const std::string& executableDir,
                             std::vector<std::string>* tried);

// The search for this process (its current directory and its executable's folder), then a change into
// the folder chosen. On failure a message on stderr, starting "`program`: ", names the folders
// tried and the --data option, and the result is false: the caller ends with status 1 before
// it shows anything.
bool EnterDataFolder(const char* program, const std::string& given);

// A digest of the game's files in the current folder (found as the program finds them, any
// case): 16 hex digits of a 64-bit FNV-1a over each file's name, size and bytes, in the order of
// GameFileNames, a missing file counted as such. Saved states name the data they were made on.
std::string DataFolderDigest();

// Makes the game's files of the current folder (found as the program finds them, any case)
// protected inputs that no output may replace (system/output_file.h). Call once the data
// folder is the current directory.
void ProtectGameFiles();
