// Replay output files: a block buffer in front of the replacing writer.
#include "hosts/replay/replay_file.h"

#include "hosts/replay/frames.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Gathers an output's bytes in Pending and passes them on in blocks, to standard output or to the
// replacing writer. Open carries the state between calls: a failed write clears it, after which
// added bytes are dropped and the close discards the file instead of finishing it.
constexpr size_t BlockBytes = 65536;

void NoteFailure(ReplayFile* file, OutputProblem problem, int error) {
  FramesNoteFailure("cannot write " + file->Path + ": " + OutputProblemText(problem, error, file->Output));
  file->Open = false;
}

void WritePending(ReplayFile* file) {
  if (file->Stdout) {
    size_t written = std::fwrite(file->Pending.data(), 1, file->Pending.size(), stdout);
    // The flush is tested too, since stdio can buffer the bytes and meet the error only then.
    bool failed = written != file->Pending.size() || std::fflush(stdout) != 0;
    file->Pending.clear();
    if (failed) {
      FramesNoteFailure(std::string("cannot write the standard output: ") + std::strerror(errno));
      file->Open = false;
    }
    return;
  }
  int error = 0;
  OutputProblem problem = OutputWrite(&file->Output, file->Pending.data(), file->Pending.size(), &error);
  file->Pending.clear();
  if (problem != OutputOk) NoteFailure(file, problem, error);
}

}  // namespace

bool ReplayFileOpen(ReplayFile* file, const std::string& path, std::string* error) {
  int failure = 0;
  file->Path = path;
  file->Stdout = path == "-";
  if (file->Stdout) {
    file->Open = true;
    return true;
  }
  OutputProblem problem = OutputCreate(path, &file->Output, &failure);
  if (problem != OutputOk) {
    *error = "cannot write " + path + ": " + OutputProblemText(problem, failure, file->Output);
    return false;
  }
  file->Open = true;
  return true;
}

void ReplayFileAdd(ReplayFile* file, const void* bytes, size_t count) {
  if (!file->Open) return;
  file->Pending.append(static_cast<const char*>(bytes), count);
  // The buffer goes out whole, not cut at the limit: 65000 bytes pending and 1000 added make one
  // write of 66000.
  if (file->Pending.size() >= BlockBytes) WritePending(file);
}

void ReplayFileSync(ReplayFile* file) {
  if (file->Open) WritePending(file);
  // Open is tested again because WritePending clears it on failure; standard output was already
  // flushed there.
  if (!file->Open || file->Stdout) return;
  int error = 0;
  OutputProblem problem = OutputSync(&file->Output, &error);
  if (problem != OutputOk) NoteFailure(file, problem, error);
}

void ReplayFileClose(ReplayFile* file, bool failed) {
  // Lines already on standard output cannot be taken back: the rest follow them.
  if (file->Open && (!failed || file->Stdout)) WritePending(file);
  if (file->Stdout) {
    file->Open = false;
    return;
  }
  // Tested after the last write, so a failure there discards the file even when the caller passed
  // failed as false.
  if (!file->Open || failed) {
    OutputDiscard(&file->Output);
    file->Open = false;
    return;
  }
  int error = 0;
  OutputProblem problem = OutputFinish(&file->Output, &error);
  if (problem != OutputOk) NoteFailure(file, problem, error);
  file->Open = false;
}
