// Replay output files: a block buffer in front of the replacing writer.
#include "hosts/replay/replay_file.h"

#include "hosts/replay/frames.h"

namespace {

constexpr size_t BlockBytes = 65536;

void NoteFailure(ReplayFile* file, OutputProblem problem, int error) {
  FramesNoteFailure("cannot write " + file->Path + ": " + OutputProblemText(problem, error, file->Output));
  file->Open = false;
}

void WritePending(ReplayFile* file) {
  int error = 0;
  OutputProblem problem = OutputWrite(&file->Output, file->Pending.data(), file->Pending.size(), &error);
  file->Pending.clear();
  if (problem != OutputOk) NoteFailure(file, problem, error);
}

}  // namespace

bool ReplayFileOpen(ReplayFile* file, const std::string& path, std::string* error) {
  int failure = 0;
  file->Path = path;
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
  if (file->Pending.size() >= BlockBytes) WritePending(file);
}

void ReplayFileSync(ReplayFile* file) {
  if (file->Open) WritePending(file);
  if (!file->Open) return;
  int error = 0;
  OutputProblem problem = OutputSync(&file->Output, &error);
  if (problem != OutputOk) NoteFailure(file, problem, error);
}

void ReplayFileClose(ReplayFile* file, bool failed) {
  if (file->Open && !failed) WritePending(file);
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
