// The operating system's folders and names: the executable's own folder, the current folder,
// listing, making and removing folders, the names a folder holds apart from case, and the
// folders a user keeps this program's settings, pictures, data and temporary files in.
#pragma once
#include <string>
#include <vector>

// The running executable's own file, absolute (on Windows with its .exe); "" when the system
// does not tell.
std::string ExecutablePath();
// The folder the running executable lies in; "" when the system does not tell.
std::string ExecutableFolder();
// Where the installed pack lies for an executable in executableFolder: on POSIX systems
// executableFolder/../share/vestrel/data (the prefix's shared data, resolved), on Windows
// executableFolder\data (the folder beside the programs, as the zip and the installer lay out).
std::string InstalledDataFolder(const std::string& executableFolder);
// The current folder, absolute; "." when the system does not tell.
std::string CurrentFolder();
// Makes folder the current folder; false with *error set (an errno value) when it cannot.
bool EnterFolder(const std::string& folder, int* error);
// path with "." and ".." parts and symbolic links resolved where it exists, so messages name
// real folders; as it stands where it does not.
std::string ResolvedPath(const std::string& path);
// path made absolute from the current folder, so that a name given on the command line still
// names the same file once the program works in another folder: on POSIX systems the current
// folder and path joined as they stand, on Windows as GetFullPathNameW makes it ("." and ".."
// taken out). "" stays "", and path stays as it is when the system cannot tell.
std::string AbsolutePath(const std::string& path);

// Where the last folder separator of name is ('/'; on Windows '\\' as well); npos for none.
size_t LastSeparator(const std::string& name);
// The last part of a name, after its last separator; the name itself when it has none, "" when
// it ends in one.
std::string LastPart(const std::string& name);
// The directory a file name lies in: "." for a bare name, "/" for a name at the root (on
// Windows "C:\\" for a name at a drive's root).
std::string DirectoryOf(const std::string& name);
// Whether path is absolute: "/..." (on Windows "C:\\...", "C:/...", "\\\\server\\..." or "\\...").
bool IsAbsolutePath(const std::string& path);
// Whether path names a directory (followed through links).
bool DirectoryExists(const std::string& path);
// Whether something of that name exists (a link is followed); a regular file; a folder.
bool PathExists(const std::string& path);
// Whether the system says there is no such file or folder (not: that it could not look).
bool PathIsMissing(const std::string& path);
bool IsRegularFile(const std::string& path);
// What is at path: a link followed (followLinks) or seen as the link itself. PathLoop: links
// that lead to each other without end; PathMissing: nothing, or nothing that can be looked at.
enum PathKind { PathMissing, PathFile, PathFolder, PathLink, PathPipe, PathDevice, PathSocket, PathLoop, PathOther };
PathKind PathKindOf(const std::string& path, bool followLinks);
// Makes the folder (its parent must exist; 0755 on POSIX systems); false with *error set (an
// errno value, EEXIST when something has the name already).
bool MakeFolder(const std::string& path, int* error);
// Makes the folder and every missing folder above it, as a folder that is there already is
// kept; false with *error set (an errno value; ENOTDIR when the name, or one above it, is
// something other than a folder).
bool MakeFolders(const std::string& path, int* error);
// Makes a new folder named by *pattern, whose last six characters are "XXXXXX" and become a
// name no entry has; false with *error set.
bool MakeTemporaryFolder(std::string* pattern, int* error);
// Removes an empty folder; false when it could not.
bool RemoveEmptyFolder(const std::string& path);
// Removes path and, when it is a folder, everything in it; a symbolic link is removed, never
// followed. True when nothing is left of it (nothing there is no failure).
bool RemoveFolderTree(const std::string& path);
// Where the symbolic link at path points, as the link holds it; "" when it is no link or cannot
// be read (on Windows always: a link there is told apart only as a reparse point).
std::string LinkTarget(const std::string& path);
// The names of a folder's entries ("." and ".." left out), in the order the system lists
// them; false when it cannot be read.
bool ListFolder(const std::string& folder, std::vector<std::string>* names);

// Whether two names are the same apart from the case of the letters A to Z (the only letters
// whose case a DOS name ignores).
bool SameNameApartFromCase(const std::string& a, const std::string& b);
// Every entry of name's folder whose name matches name's last part apart from case (name itself
// too, when it exists), in byte order, each with name's folder part before it.
std::vector<std::string> FolderCaseMatches(const std::string& name);

// The user's home folder: $HOME, else the account's (on Windows the profile folder,
// %USERPROFILE%); "" when there is none.
std::string HomeFolder();
// The home folder of the account called user; "" when there is no such account (always on
// Windows, which has no "~user").
std::string HomeFolderOf(const std::string& user);
// The folders of this program's own, each "" when none can be named (no home folder). On POSIX
// systems: settings, $XDG_CONFIG_HOME/vestrel (when absolute) else ~/.config/vestrel; pictures,
// $XDG_PICTURES_DIR/Vestrel (when absolute) else ~/Pictures/Vestrel; the user's data (saved
// states), $XDG_DATA_HOME/vestrel (when absolute) else ~/.local/share/vestrel. On Windows:
// settings and the user's data in %APPDATA%\Vestrel (the roaming application data folder), the
// pictures in the user's Pictures folder under Vestrel. None is made.
std::string SettingsFolder();
std::string PicturesFolder();
std::string UserDataFolder();
// The folder for temporary files, without a separator at its end. On POSIX systems $TMPDIR
// (else $TMP, $TEMP or $TEMPDIR: the first that is set) when it is a folder, else /tmp; on
// Windows the one GetTempPathW names (%TMP%, %TEMP%, the profile's), "." when it names none.
std::string TemporaryFolder();
