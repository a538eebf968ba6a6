// Whole-file reads, replacing writes, same-file checks and memory-image files for vestrel-asset.
#include "tool_files.h"

#include "machine/files.h"
#include "system/output_file.h"
#include "system/plain_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::string ErrnoText(int error) { return std::strerror(error); }

}  // namespace

bool ReadWholeFile(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>* bytes, std::string* error) {
  bytes->clear();
  // The name as the game finds it (any case), opened without blocking so that a pipe or a
  // device in the file's place is refused instead of hanging the command.
  int fd = -1, failure = 0;
  switch (OpenForReading(DosFoldName(path), &fd, &failure)) {
    case FileOpened:
      break;
    case FileOpenFailed:
      *error = "cannot open: " + ErrnoText(failure);
      return false;
    case FileIsFolder:
      *error = "is a directory, not a file";
      return false;
    case FileNotRegular:
      *error = "is not a regular file";
      return false;
  }
  uint64_t size = 0;
  if (!FileSizeOf(fd, &size)) {
    *error = "cannot look at the file: " + ErrnoText(errno);
    CloseFile(fd, &failure);
    return false;
  }
  if (size > maxBytes) {
    CloseFile(fd, &failure);
    *error = "is " + std::to_string(size) + " bytes, more than the " + std::to_string(maxBytes) + " this command reads";
    return false;
  }
  bytes->resize(size_t(size));
  // Fewer bytes than the size when the file shrank while it was read.
  long long got = ReadBytes(fd, bytes->data(), bytes->size(), &failure);
  if (got < 0) {
    *error = "read error: " + ErrnoText(failure);
    CloseFile(fd, &failure);
    return false;
  }
  bytes->resize(size_t(got));
  CloseFile(fd, &failure);
  return true;
}

bool WriteFileReplacing(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
  OutputFile file;
  int failure = 0;
  OutputProblem problem = OutputWriteWhole(path, bytes.data(), bytes.size(), &file, &failure);
  if (problem == OutputOk) return true;
  *error = OutputProblemText(problem, failure, file);
  return false;
}

bool SameFile(const std::string& a, const std::string& b) {
  return SameFileIdentity(DosFoldName(a), DosFoldName(b));
}

bool ReadImageFile(const std::string& path, ImageFile* file, std::string* error) {
  std::vector<uint8_t> bytes;
  // A memory-image file holds at most 65535 payload bytes; anything behind them is ignored,
  // but a file far larger than that is no memory-image file.
  if (!ReadWholeFile(path, 16u << 20, &bytes, error)) return false;
  file->FileSize = bytes.size();
  std::span<const uint8_t> payload;
  switch (ParseMemoryImage(bytes, &file->Header, &payload)) {
    case MemoryImageNoHeader:
      *error = "is " + std::to_string(bytes.size()) + " bytes long, shorter than the 7-byte memory-image header";
      return false;
    case MemoryImageShortPayload:
      *error = "header gives a payload of " + std::to_string(file->Header.Length) + " bytes, but only " +
               std::to_string(bytes.size() - MemoryImageHeaderBytes) + " follow";
      return false;
    case MemoryImageWhole:
      break;
  }
  file->Payload.assign(payload.begin(), payload.end());
  return true;
}

bool ImageFileFor(const std::string& path, const std::vector<uint8_t>& payload, std::vector<uint8_t>* bytes,
                  std::string* error) {
  // The segment and offset of the file being replaced: nothing reads them, but an author who
  // keeps the folder under version control sees a round trip change no byte.
  MemoryImageHeader old{MemoryImageTag, 0, 0, 0};
  int fd = -1, failure = 0;
  if (OpenForReading(DosFoldName(path), &fd, &failure) == FileOpened) {
    uint8_t header[MemoryImageHeaderBytes];
    if (ReadBytesAt(fd, 0, header, sizeof header)) old = ParseMemoryImageHeader(header);
    CloseFile(fd, &failure);
  }
  if (!MemoryImageBytes(payload, old.Segment, old.Offset, bytes)) {
    *error = "payload of " + std::to_string(payload.size()) + " bytes does not fit a memory-image file";
    return false;
  }
  return true;
}

bool WriteImageFile(const std::string& path, const std::vector<uint8_t>& payload, std::string* error) {
  // Like the game, a name that differs only in case from an existing file writes over it.
  std::vector<uint8_t> bytes;
  return ImageFileFor(path, payload, &bytes, error) && WriteFileReplacing(DosFoldName(path), bytes, error);
}

bool WriteFilesReplacing(const std::vector<std::string>& paths, const std::vector<std::vector<uint8_t>>& contents,
                         std::string* badPath, std::string* error) {
  std::vector<OutputFile> files(paths.size());
  int failure = 0;
  OutputProblem problem = OutputOk;
  size_t at = 0;
  for (; at < paths.size() && problem == OutputOk; ++at) {
    problem = OutputCreate(paths[at], &files[at], &failure);
    if (problem == OutputOk) problem = OutputWrite(&files[at], contents[at].data(), contents[at].size(), &failure);
  }
  // All written: all are synced, and only then renamed in turn, with the signals held off so
  // that an interruption cannot leave some new and some old. A rename that fails now is as
  // unlikely as the first one failing; the files before it are in place, the rest keep their
  // old bytes.
  for (size_t k = 0; problem == OutputOk && k < paths.size(); ++k) {
    at = k + 1;
    problem = OutputSync(&files[k], &failure);
  }
  OutputHoldSignals(true);
  for (size_t k = 0; problem == OutputOk && k < paths.size(); ++k) {
    at = k + 1;
    problem = OutputFinish(&files[k], &failure);
  }
  OutputHoldSignals(false);
  if (problem == OutputOk) return true;
  *badPath = paths[at - 1];
  *error = OutputProblemText(problem, failure, files[at - 1]);
  for (OutputFile& file : files) OutputDiscard(&file);
  return false;
}

std::string ShellCommand(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (!line.empty()) line += ' ';
    bool plain = !word.empty(), control = false;
    for (char c : word) {
      uint8_t byte = uint8_t(c);
      control = control || byte < 32 || byte == 127;
      plain = plain && (std::isalnum(byte) || std::strchr("%+,-./:=@_", c)) && byte < 128;
    }
    if (plain) {
      line += word;
    } else if (control) {
      static const char hex[] = "0123456789abcdef";
      line += "$'";
      for (char c : word) {
        uint8_t byte = uint8_t(c);
        if (byte < 32 || byte == 127 || c == '\'' || c == '\\') {
          line += "\\x";
          line += hex[byte >> 4];
          line += hex[byte & 15];
        } else {
          line += c;
        }
      }
      line += "'";
    } else {
      line += "'";
      for (char c : word) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
      line += "'";
    }
  }
  return line;
}

std::string JoinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

int ReportBadFile(const std::string& path, const std::string& message) {
  // The file the message is about, found as the game finds it: 1.AGM when 1.agm was asked for.
  std::fprintf(stderr, "%s: %s\n", DosFoldName(path).c_str(), message.c_str());
  return 1;
}

int ReportBadCommandLine(const std::string& command, const std::string& message) {
  std::fprintf(stderr, "vestrel-asset: %s\n", message.c_str());
  if (command.empty())
    std::fprintf(stderr, "Try 'vestrel-asset --help'.\n");
  else
    std::fprintf(stderr, "Try 'vestrel-asset %s --help'.\n", command.c_str());
  return 2;
}

bool AsksForHelp(int argc, char** argv) {
  for (int k = 1; k < argc && std::strcmp(argv[k], "--") != 0; ++k)
    if (std::strcmp(argv[k], "--help") == 0 || std::strcmp(argv[k], "-h") == 0) return true;
  return false;
}

bool CommandOperands(int argc, char** argv, std::vector<std::string>* operands, std::string* bad) {
  bool options = true;
  for (int k = 1; k < argc; ++k) {
    std::string argument = argv[k];
    if (options && argument == "--") {
      options = false;
    } else if (options && argument.size() > 1 && argument[0] == '-') {
      *bad = "unknown option '" + argument + "'";
      return false;
    } else {
      operands->push_back(argument);
    }
  }
  return true;
}

bool MakeDirectories(const std::string& dir, std::string* error) {
  for (size_t at = 1; at <= dir.size(); ++at) {
    // At each separator ('/', on Windows '\\' too), the folder so far; a drive or folder that
    // is there already is left as it is.
    if (at < dir.size() && LastSeparator(dir.substr(at, 1)) == std::string::npos) continue;
    std::string part = dir.substr(0, at);
    if (DirectoryExists(part)) continue;
    int failure = 0;
    if (!MakeFolder(part, &failure) && failure != EEXIST) {
      *error = "cannot create the directory: " + std::string(std::strerror(failure));
      return false;
    }
  }
  if (!DirectoryExists(dir)) {
    *error = "is not a directory";
    return false;
  }
  return true;
}
