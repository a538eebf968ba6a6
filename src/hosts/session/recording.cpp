// The recording (the window's --record FILE): every key that enters the keyboard ring, as a
// replay script of `@N KEY` tokens, N the retraces since the key before (the first: since
// the start), so vestrel-replay shows the frames the player saw.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "hosts/session/arrival.h"

namespace {

int RecordFile = -1;
uint32_t LastRecordedAt;
// Bytes of whole tokens written so far: a token cut short by a full disk is taken back.
off_t RecordedBytes;
bool WriteFailed;

}  // namespace

bool RecordOpen(const char* path, std::string* error) {
  RecordFile = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (RecordFile < 0) {
    *error = std::string("cannot write the recording ") + path + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void RecordKey(uint16_t keyWord, uint32_t retrace) {
  if (RecordFile < 0 || WriteFailed) return;
  std::string line = "@" + std::to_string(retrace - LastRecordedAt) + " " + ScriptKeyToken(keyWord) + "\n";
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
