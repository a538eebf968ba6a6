// Files written in place of others, by every program: the bytes go to a temporary file beside
// the target, which is synced, renamed over the target and its directory synced, so a failed
// or interrupted write leaves the old file as it was. A table of the temporary files lets
// SIGINT, SIGTERM and SIGHUP (on Windows: Ctrl+C, Ctrl+Break and the console's close) remove
// them before the process ends, and a table of a run's inputs keeps any output from replacing
// one of them.
#pragma once
#include <cstddef>
#include <string>

#include "system/folders.h"

enum OutputProblem {
  OutputOk,
  OutputNoDirectory,    // the directory the file would go in does not exist
  OutputDanglingLink,   // a symbolic link to nothing; Target holds what it points at
  OutputNotRegular,     // a directory, a device or a pipe in the target's place
  OutputNameTooLong,    // the name passes the file system's limit
  OutputIsInput,        // the target is one of the inputs given to OutputProtectInput, or a new
                        // file whose name matches one of them apart from case
  OutputDenied,         // no permission to replace the target or write its directory
  OutputCreateFailed,   // the temporary file could not be made (errno in *error)
  OutputWriteFailed,    // a write or the sync of the file failed (a full disk: ENOSPC)
  OutputRenameFailed,   // the finished file could not be put in place
  OutputSyncFailed,     // the new file is in place but its directory could not be synced
};

// The temporary file's name: the target's, then this with the X's made a name no file has.
inline constexpr char OutputTemporarySuffix[] = ".tmp-XXXXXX";

// The temporary file's name for target, the X's still to be made: target and the suffix, the
// target's own name (its last part) cut short, at a whole UTF-8 character, where the two
// would pass nameMax bytes, so that any name the file system takes can be written.
std::string OutputTemporaryPattern(const std::string& target, size_t nameMax);

// A file being written. Target is the file it replaces: a symbolic link's destination (the
// link itself is kept), else the name as given.
struct OutputFile {
  int Descriptor = -1;
  int Slot = -1;  // its place in the table of temporary files
  std::string Target;
  std::string Temporary;
};

// Resolves path and creates the temporary file "TARGET.tmp-XXXXXX" with the permission bits of
// the file it replaces (a new file: 0666 less the umask). *error gets errno where it tells more.
OutputProblem OutputCreate(const std::string& path, OutputFile* file, int* error);
// Writes all count bytes (a write that takes none is ENOSPC). On failure the temporary file is
// removed and the file closed.
OutputProblem OutputWrite(OutputFile* file, const void* bytes, size_t count, int* error);
// Syncs the finished temporary file to disk and leaves it open, so that several outputs can all
// be on disk before the first of them is renamed (OutputFinish then syncs nothing new). On a
// failure the temporary file is removed and the file closed.
OutputProblem OutputSync(OutputFile* file, int* error);
// Syncs the file, renames it over the target and syncs the directory. On a failure before the
// rename the temporary file is removed and the target left as it was.
OutputProblem OutputFinish(OutputFile* file, int* error);
// OutputFinish for a file that must be new: the finished file gets the target's name only if
// no file has it (a link, then the temporary name removed); else OutputRenameFailed, EEXIST.
OutputProblem OutputFinishNew(OutputFile* file, int* error);
// Closes and removes the temporary file; the target stays as it was. Safe on a closed file.
void OutputDiscard(OutputFile* file);
// The whole of bytes written to path in one go, through the three steps above; *file tells
// OutputProblemText what was resolved.
OutputProblem OutputWriteWhole(const std::string& path, const void* bytes, size_t count, OutputFile* file, int* error);

// A new file in a folder this process made for itself and fills alone (the replay's folder of
// new frames): written under its own name at once, with no temporary file, no sync and no
// check of its name against the folder's others apart from case (they are all the process's
// own); the folder's removal on a signal (OutputRemoveFolderOnSignal) takes a file cut short
// with it. OutputCreateFailed, OutputWriteFailed (errno in *error) or OutputOk.
OutputProblem OutputWriteInOwnFolder(const std::string& path, const void* bytes, size_t count, int* error);
// Puts every file written into folder, and the folder's names, on the disk, in one go before the
// files are moved out of it; false with *error set.
bool OutputSyncFolder(const std::string& folder, int* error);
// Puts a folder's names (files renamed into it) on the disk; false with *error set.
bool OutputSyncFolderNames(const std::string& folder, int* error);

// What a temporary file's creation that failed with errno value error is (for the system files).
OutputProblem OutputProblemOfCreation(int error);

// A sentence for a person: "its directory does not exist", "the name is too long ...".
std::string OutputProblemText(OutputProblem problem, int error, const OutputFile& file);

// Adds the file at path (followed through links) to the run's inputs, which OutputCreate
// refuses to replace. False when there is no such file. Call before any writer thread starts.
bool OutputProtectInput(const std::string& path);
// The same for a file already open.
void OutputProtectDescriptor(int descriptor);
// Whether path names one of the protected inputs (links followed), or names no file yet but
// matches one apart from case, so that the game would open a file written there instead.
bool OutputIsProtected(const std::string& path);

// Installs handlers that remove every temporary file still being written when SIGINT, SIGTERM
// or SIGHUP comes, then end the process by that signal (status 128 + its number as the shell
// reports it: 130, 143, 129). A signal the process was started ignoring stays ignored.
void OutputCleanUpOnSignals();
// A folder the process fills (the replay's new frames) that SIGINT, SIGTERM and SIGHUP remove,
// with the files in it, before the process ends; "" for none. One at a time.
void OutputRemoveFolderOnSignal(const std::string& folder);
// Holds SIGINT, SIGTERM and SIGHUP off in the calling thread while the outputs are put in place
// (hold), or lets them come again, a signal that came meanwhile taking effect then.
void OutputHoldSignals(bool hold);
