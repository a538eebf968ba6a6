// The recording (the window's --record FILE): every key that enters the keyboard ring, as a
// replay script of `@N KEY` tokens, N the retraces since the key before (the first: since
// the start), so vestrel-replay shows the frames the player saw.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "hosts/session/arrival.h"
#include "system/folders.h"
#include "system/plain_files.h"

namespace {

int RecordFile = -1;
uint32_t LastRecordedAt;
// Bytes of whole tokens written so far: a token cut short by a full disk is taken back.
uint64_t RecordedBytes;
bool WriteFailed;

}  // namespace

bool RecordCheck(const char* path, std::string* error) {
  const char* problem = nullptr;
  int failure = 0;
  if (!PathIsMissing(path)) {
    PathKind kind = PathKindOf(path, true);
    // What cannot even be looked at cannot be written either; the try tells why.
    if (kind == PathMissing || kind == PathLoop) problem = MayWrite(path, &failure) ? nullptr : std::strerror(failure);
    else if (kind != PathFile) problem = "it is not a regular file";
    else if (!MayWrite(path, &failure)) problem = std::strerror(failure);
  } else if (!MayWrite(DirectoryOf(path), &failure)) {
    problem = std::strerror(failure);
  }
  if (!problem) return true;
  *error = std::string("cannot write the recording ") + path + ": " + problem;
  return false;
}

bool RecordOpen(const char* path, std::string* error) {
  // A FIFO or a device is refused before anything is emptied.
  int failure = 0;
  FileOpening opened = OpenForWriting(path, &RecordFile, &failure);
  const char* problem = opened == FileOpenFailed ? std::strerror(failure) : nullptr;
  if (!problem && opened != FileOpened) problem = "it is not a regular file";
  if (!problem && !TruncateFile(RecordFile, 0, &failure)) problem = std::strerror(failure);
  if (!problem) return true;
  *error = std::string("cannot write the recording ") + path + ": " + problem;
  if (RecordFile >= 0) CloseFile(RecordFile, &failure);
  RecordFile = -1;
  return false;
}

std::string RecordLine(uint16_t keyWord, uint32_t retrace, uint32_t since) {
  return "@" + std::to_string(retrace - since) + " " + ScriptKeyToken(keyWord) + "\n";
}

void RecordRestart() {
  LastRecordedAt = 0;
  if (RecordFile < 0 || WriteFailed) return;
  int failure = 0;
  if (!TruncateFile(RecordFile, 0, &failure) || !SeekFile(RecordFile, 0, &failure)) {
    WriteFailed = true;
    std::fprintf(stderr, "vestrel: the recording stops here: %s\n", std::strerror(failure));
    return;
  }
  RecordedBytes = 0;
}

void RecordKey(uint16_t keyWord, uint32_t retrace) {
  if (RecordFile < 0 || WriteFailed) return;
  std::string line = RecordLine(keyWord, retrace, LastRecordedAt);
  LastRecordedAt = retrace;
  // One write a token: whenever the program ends, even killed, the file holds whole tokens
  // only and is a valid script of what was played so far.
  size_t written = 0;
  int failure = 0;
  if (WriteBytes(RecordFile, line.data(), line.size(), &written, &failure)) {
    RecordedBytes += written;
  } else {
    // A token cut short is taken back; the disk was full once part of it went in.
    WriteFailed = true;
    bool cut = written > 0 && TruncateFile(RecordFile, RecordedBytes, &failure);
    std::fprintf(stderr, "vestrel: the recording stops here: %s\n", cut ? "the disk is full" : std::strerror(failure));
  }
}
