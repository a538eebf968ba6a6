// What the replacing writes of every system share: the writes themselves, the whole file in one
// go, and the sentences for the problems. output_file_posix.cpp and output_file_win32.cpp make,
// finish and discard the temporary files.
#include "system/output_file.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "system/plain_files.h"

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
