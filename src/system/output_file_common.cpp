// What the replacing writes of every system share: the writes themselves, the order of a
// finish's steps, the discard, the whole file in one go, and the sentences for the problems.
// output_file_posix.cpp and output_file_win32.cpp make, sync and put in place the temporary
// files, and keep their table (system_steps.h).
#include "system/output_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "system/plain_files.h"
#include "system/system_steps.h"

std::string OutputTemporaryPattern(const std::string& target, size_t nameMax) {
  size_t slash = target.find_last_of("/\\");
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  size_t suffix = sizeof OutputTemporarySuffix - 1, name = target.size() - start;
  size_t keep = name + suffix <= nameMax ? name : (nameMax > suffix ? nameMax - suffix : 0);
  while (keep > 0 && keep < name && (uint8_t(target[start + keep]) & 0xC0) == 0x80) --keep;
  return target.substr(0, start + keep) + OutputTemporarySuffix;
}

OutputProblem OutputProblemOfCreation(int error) {
  switch (error) {
    case ENAMETOOLONG:
      return OutputNameTooLong;
    case EACCES:
    case EPERM:
    case EROFS:
      return OutputDenied;
    case ENOENT:
    case ENOTDIR:
      return OutputNoDirectory;
    default:
      return OutputCreateFailed;
  }
}

OutputProblem OutputWrite(OutputFile* file, const void* bytes, size_t count, int* error) {
  size_t written = 0;
  if (WriteBytes(file->Descriptor, bytes, count, &written, error)) return OutputOk;
  OutputDiscard(file);
  return OutputWriteFailed;
}

namespace {

// The steps of OutputFinish and OutputFinishNew: sync and close, then the system's own putting
// in place (over the target, or only where no file has the name).
OutputProblem FinishAs(OutputFile* file, bool replace, int* error) {
  // The bytes reach the disk before the name does, so a crash leaves the old file or the new.
  OutputProblem problem = OutputSync(file, error);
  if (problem != OutputOk) return problem;
  int descriptor = file->Descriptor;
  file->Descriptor = -1;
  if (!CloseFile(descriptor, error)) {
    OutputDiscard(file);
    return OutputWriteFailed;
  }
  return OutputPutInPlace(file, replace, error);
}

}  // namespace

OutputProblem OutputFinish(OutputFile* file, int* error) { return FinishAs(file, true, error); }

OutputProblem OutputFinishNew(OutputFile* file, int* error) { return FinishAs(file, false, error); }

void OutputDiscard(OutputFile* file) {
  int ignored = 0;
  if (file->Descriptor >= 0) CloseFile(file->Descriptor, &ignored);
  file->Descriptor = -1;
  if (file->Slot >= 0) RemoveFile(file->Temporary);
  OutputReleaseSlot(file);
}

OutputProblem OutputWriteInOwnFolder(const std::string& path, const void* bytes, size_t count, int* error) {
  int descriptor = -1;
  if (OpenForWriting(path, &descriptor, error) != FileOpened) return OutputCreateFailed;
  size_t written = 0;
  bool wrote = WriteBytes(descriptor, bytes, count, &written, error);
  int closeError = 0;
  bool closed = CloseFile(descriptor, &closeError);
  if (wrote && !closed) *error = closeError;
  return wrote && closed ? OutputOk : OutputWriteFailed;
}

OutputProblem OutputWriteWhole(const std::string& path, const void* bytes, size_t count, OutputFile* file, int* error) {
  OutputProblem problem = OutputCreate(path, file, error);
  if (problem == OutputOk) problem = OutputWrite(file, bytes, count, error);
  if (problem == OutputOk) problem = OutputFinish(file, error);
  return problem;
}

std::string OutputProblemText(OutputProblem problem, int error, const OutputFile& file) {
  std::string reason = std::strerror(error);
  switch (problem) {
    case OutputOk:
      return "";
    case OutputNoDirectory:
      return "its directory does not exist";
    case OutputDanglingLink:
      return "is a symbolic link to " + (file.Target.empty() ? std::string("nothing") : file.Target) +
             ", which does not exist; refusing to write through a dangling link";
    case OutputNotRegular:
      return "is not a regular file that can be replaced";
    case OutputNameTooLong:
      return "the name is too long for the file system";
    case OutputIsInput:
      return "is one of this run's inputs (or, its name differing only in case, would take one's place); "
             "refusing to write over it";
    case OutputDenied:
      return "cannot be written: " + reason;
    case OutputCreateFailed:
      return "cannot create a temporary file beside it: " + reason;
    case OutputWriteFailed:
      return "write failed: " + reason;
    case OutputRenameFailed:
      return "cannot put the new file in place: " + reason;
    case OutputSyncFailed:
      return "was put in place, but its directory could not be synced: " + reason;
  }
  return reason;
}
