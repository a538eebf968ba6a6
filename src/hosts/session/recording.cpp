// The recording (the window's --record FILE): every key that enters the keyboard ring, as a
// replay script of `@N KEY` tokens, N the retraces since the key before (the first: since
// the start), so vestrel-replay shows the frames the player saw.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "hosts/session/arrival.h"
#include "system/output_file.h"

namespace {

int RecordFile = -1;
uint32_t LastRecordedAt;
// Bytes of whole tokens written so far: a token cut short by a full disk is taken back.
off_t RecordedBytes;
bool WriteFailed;

}  // namespace

bool RecordCheck(const char* path, std::string* error) {
  struct stat status {};
  const char* problem = nullptr;
  if (stat(path, &status) == 0) {
    if (!S_ISREG(status.st_mode)) problem = "it is not a regular file";
    else if (access(path, W_OK) != 0) problem = std::strerror(errno);
  } else if (errno != ENOENT) {
    problem = std::strerror(errno);
  } else if (access(DirectoryOf(path).c_str(), W_OK | X_OK) != 0) {
    problem = std::strerror(errno);
  }
  if (!problem) return true;
  *error = std::string("cannot write the recording ") + path + ": " + problem;
  return false;
}

bool RecordOpen(const char* path, std::string* error) {
  // Not O_TRUNC: a FIFO or a device is refused before anything is emptied.
  RecordFile = open(path, O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0666);
  const char* problem = RecordFile < 0 ? std::strerror(errno) : nullptr;
  struct stat status {};
  if (!problem && (fstat(RecordFile, &status) != 0 || !S_ISREG(status.st_mode))) problem = "it is not a regular file";
  if (!problem && ftruncate(RecordFile, 0) != 0) problem = std::strerror(errno);
  if (!problem) return true;
  *error = std::string("cannot write the recording ") + path + ": " + problem;
  if (RecordFile >= 0) close(RecordFile);
  RecordFile = -1;
  return false;
}

std::string RecordLine(uint16_t keyWord, uint32_t retrace, uint32_t since) {
  return "@" + std::to_string(retrace - since) + " " + ScriptKeyToken(keyWord) + "\n";
}

void RecordRestart() {
  LastRecordedAt = 0;
  if (RecordFile < 0 || WriteFailed) return;
  if (ftruncate(RecordFile, 0) != 0 || lseek(RecordFile, 0, SEEK_SET) != 0) {
    WriteFailed = true;
    std::fprintf(stderr, "vestrel: the recording stops here: %s\n", std::strerror(errno));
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
  ssize_t written;
  do {
    written = write(RecordFile, line.data(), line.size());
  } while (written < 0 && errno == EINTR);
  if (written == ssize_t(line.size())) {
    RecordedBytes += written;
  } else {
    WriteFailed = true;
    if (written > 0 && ftruncate(RecordFile, RecordedBytes) != 0) written = -1;
    std::fprintf(stderr, "vestrel: the recording stops here: %s\n",
                 written < 0 ? std::strerror(errno) : "the disk is full");
  }
}
