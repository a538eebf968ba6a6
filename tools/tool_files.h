// The content tool's file handling: whole-file reads with a size limit, writes that replace
// their target only when finished, the check that an output is not one of the inputs, and
// memory-image files read and written as header plus payload.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "assets/memory_image.h"

// Reads the whole file into *bytes, found by name as the game finds its files (any case). A
// file larger than maxBytes, a directory, a pipe or a device (refused without blocking) or a
// read error fails with a sentence in *error (the caller puts the file's name before it).
bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes, std::string* error);

// Writes bytes to a temporary file beside path, syncs it and renames it over path (a link's
// destination), then syncs the directory, so a write that cannot be finished, or one that a
// signal ends, leaves the old file as it was and no temporary file behind.
bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// True when both paths name the same existing file (same device and inode, links followed),
// each name found as the game finds it (any case).
bool SameFile(const std::string& a, const std::string& b);

// A memory-image file as it lies on disk: its header, its payload (exactly Header.Length bytes)
// and the file's size. A file shorter than its header says fails.
struct ImageFile {
  MemoryImageHeader Header;
  std::vector<uint8_t> Payload;
  uint64_t FileSize;
};
bool ReadImageFile(const std::string& path, ImageFile* file, std::string* error);

// Writes payload (at most 65535 bytes) behind a fresh header, replacing the file as
// WriteFileReplacing does; an existing file whose name differs only in case is the one
// written, as the game matches names. The header is tag 0xFD and the segment and offset of the
// file it replaces (0 for a new file): no load reads them, and a round trip changes no byte.
bool WriteImageFile(const std::string& path, const std::vector<uint8_t>& payload, std::string* error);

// The bytes WriteImageFile would write to path: the header and the payload (an empty path: a
// fresh header, segment and offset 0). False (with a sentence in *error) for a payload above
// 65535 bytes.
bool ImageFileFor(const std::string& path, const std::vector<uint8_t>& payload, std::vector<uint8_t>* bytes,
                  std::string* error);

// Writes several files as one: every file goes to its temporary file first, and only when all
// of them are written and synced are they renamed into place, with SIGINT, SIGTERM and SIGHUP
// held off until the last rename, so a failure or a signal leaves every old file as it was, or
// every new one. *badPath names the file that failed.
bool WriteFilesReplacing(const std::vector<std::string>& paths, const std::vector<std::vector<uint8_t>>& contents,
                         std::string* badPath, std::string* error);

// A command line as a POSIX shell takes it back word for word: a word of letters, digits and
// "%+,-./:=@_" as it stands, any other in single quotes (a quote inside as '\''), one holding a
// control byte as $'...' with the byte as \xNN, so that a message never carries it raw.
std::string ShellCommand(const std::vector<std::string>& words);

// Creates dir and any missing parents; a folder there already is fine. False with a sentence
// in *error (the caller puts the folder's name before it).
bool MakeDirectories(const std::string& dir, std::string* error);

// path joined to a directory: "DIR/name" ("name" alone when dir is empty).
std::string JoinPath(const std::string& dir, const std::string& name);

// Prints "path: message" on stderr and returns 1, the status of a bad file; path is named as
// the game finds it (any case), so the message names the file that was actually read.
int ReportBadFile(const std::string& path, const std::string& message);
// Prints "vestrel-asset: message" and a pointer to --help on stderr and returns 2.
int ReportBadCommandLine(const std::string& command, const std::string& message);
// True when the command's arguments ask for its help text.
bool AsksForHelp(int argc, char** argv);
// The operands of a command: everything after argv[0] but a "--" that ends the options. An
// option (other than --help, which the caller has handled) fails with *bad saying which.
bool CommandOperands(int argc, char** argv, std::vector<std::string>* operands, std::string* bad);
