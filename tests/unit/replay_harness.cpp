// Whole-program test harness: runs a program as a child (no shell) in a given directory,
// captures its output, and reads back the replay's frames.tsv and indexed PNGs. On Windows the
// child is started with CreateProcessW and its output goes through files.
#include "replay_harness.h"

#include <gtest/gtest.h>
#include <png.h>
#ifdef _WIN32
#include <windows.h>

#include "system/folders.h"
#include "windows_child.h"
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// A child that runs longer than this is killed: a hung replay fails its test instead of the run.
constexpr int ChildTimeoutSeconds = 120;


// Reads an 8-bit indexed 320 x 200 PNG; false (with *problem) for anything else.
bool DecodePng(png_structp png, png_infop info, std::FILE* file, ReplayFrame* frame, const char** problem) {
  // libpng reports an error by jumping back here, from any call below. The jump runs no
  // destructors, so this function holds only plain locals and leaves the file, the PNG structures
  // and the vectors to its caller.
  if (setjmp(png_jmpbuf(png))) {
    *problem = "libpng could not read it";
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  // The size and format checks must precede the pixel read: libpng writes whole rows into a buffer
  // sized for 320 x 200 at one byte per pixel.
  if (png_get_image_width(png, info) != 320 || png_get_image_height(png, info) != 200) {
    *problem = "not 320 x 200";
    return false;
  }
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8) {
    *problem = "not 8-bit indexed";
    return false;
  }
  // libpng owns the array this will point to, so the colours are copied out before the caller
  // destroys the structures.
  png_colorp colours = nullptr;
  int count = 0;
  if (!png_get_PLTE(png, info, &colours, &count) || count != 256) {
    *problem = "its palette does not have 256 entries";
    return false;
  }
  for (int k = 0; k < 256; ++k) {
    frame->Palette[3 * k] = colours[k].red;
    frame->Palette[3 * k + 1] = colours[k].green;
    frame->Palette[3 * k + 2] = colours[k].blue;
  }
  png_bytep rows[200];
  // Rows point straight into Pixels, which the caller has already sized. Row 199 starts at 63680
  // and ends at 63999, the last element.
  for (int y = 0; y < 200; ++y) rows[y] = frame->Pixels.data() + size_t(y) * 320;
  png_read_image(png, rows);
  // Reads on to the end of the PNG, so a file cut off after its pixels also fails.
  png_read_end(png, nullptr);
  return true;
}

bool ReadFramePng(const std::string& path, ReplayFrame* frame) {
  frame->Pixels.assign(64000, 0);
  frame->Palette.assign(768, 0);
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) {
    ADD_FAILURE() << "cannot open the frame " << path;
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  const char* problem = "libpng could not start";
  bool read = png && info && DecodePng(png, info, file, frame, &problem);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  if (!read) ADD_FAILURE() << "the frame " << path << ": " << problem;
  return read;
}

#ifndef _WIN32
// Drains both pipes until the child closes them, or kills it when it overruns its time.
void CollectOutput(pid_t child, int outFd, int errFd, std::string* out, std::string* err) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(ChildTimeoutSeconds);
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {out, err};
  int open = 2;
  while (open > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(child, SIGKILL);
      err->append("\n[killed after " + std::to_string(ChildTimeoutSeconds) + " s]\n");
      break;
    }
    int ready = poll(fds, 2, int(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    for (int k = 0; k < 2; ++k) {
      if (fds[k].fd < 0 || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char chunk[65536];
      ssize_t got = read(fds[k].fd, chunk, sizeof chunk);
      if (got > 0) {
        sinks[k]->append(chunk, size_t(got));
      } else if (got == 0 || errno != EINTR) {
        fds[k].fd = -1;
        --open;
      }
    }
  }
}

#endif

}  // namespace

#ifdef _WIN32
// The programs and the pack beside the test program (bin/ and data/ of the build): the paths
// of the build machine mean nothing to a Windows process under wine once it works on drive C:.
std::string ReplayBinary() { return ExecutableFolder() + "\\vestrel-replay.exe"; }
std::string AssetBinary() { return ExecutableFolder() + "\\vestrel-asset.exe"; }
std::string PackDir() { return ExecutableFolder() + "\\..\\data"; }
std::string ReplayProgramFile() { return ReplayBinary(); }
std::string AssetProgramFile() { return AssetBinary(); }
std::vector<std::string> CommandFor(const std::string& program) { return {program}; }

namespace {

std::wstring Wide(const std::string& text) {
  std::wstring wide(text.size(), L'\0');
  wide.resize(size_t(MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), wide.data(), int(wide.size()))));
  return wide;
}

// One argument as the C runtime's parser takes it apart again: quoted, a quote escaped, and
// the backslashes before a quote (or the closing one) doubled.
std::wstring Quoted(const std::string& argument) {
  std::wstring plain = Wide(argument), quoted = L"\"";
  size_t slashes = 0;
  for (wchar_t letter : plain) {
    if (letter == L'\\') {
      ++slashes;
      continue;
    }
    quoted.append(letter == L'"' ? 2 * slashes + 1 : slashes, L'\\');
    slashes = 0;
    quoted += letter;
  }
  quoted.append(2 * slashes, L'\\');
  return quoted + L"\"";
}

// The file's bytes; as text (each CR LF read as LF) where asText.
std::string ReadWhole(const std::string& path, bool asText) {
  std::ifstream in(std::filesystem::path(Wide(path)), asText ? std::ios::in : std::ios::in | std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

int RunProgram(const std::string& dir, const std::vector<std::string>& argv, std::string* out, std::string* err) {
  out->clear();
  err->clear();
  std::string files = MakeTempDir("output");
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE outFile = CreateFileW(Wide(files + "\\out").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
  HANDLE errFile = CreateFileW(Wide(files + "\\err").c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS, 0, nullptr);
  HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING, 0, nullptr);
  std::wstring line;
  for (const std::string& argument : argv) line += (line.empty() ? L"" : L" ") + Quoted(argument);
  STARTUPINFOW start{};
  start.cb = sizeof start;
  start.dwFlags = STARTF_USESTDHANDLES;
  start.hStdInput = nothing;
  start.hStdOutput = outFile;
  start.hStdError = errFile;
  PROCESS_INFORMATION child{};
  bool opened = outFile != INVALID_HANDLE_VALUE && errFile != INVALID_HANDLE_VALUE && nothing != INVALID_HANDLE_VALUE;
  DWORD failure = opened ? ERROR_SUCCESS : GetLastError();
  bool started = opened && StartChildProcess(Wide(argv[0]).c_str(), &line, true, Wide(dir).c_str(), &start, &child, &failure);
  for (HANDLE handle : {outFile, errFile, nothing})
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!started) {
    *err = (opened ? "cannot start " + argv[0] : "cannot open the output files in " + files) + ": Windows error " +
           std::to_string(failure) + "\n";
    return -1;
  }
  CloseHandle(child.hThread);
  DWORD status = DWORD(-1);
  if (WaitForSingleObject(child.hProcess, DWORD(ChildTimeoutSeconds) * 1000) != WAIT_OBJECT_0) {
    TerminateProcess(child.hProcess, 137);
    WaitForSingleObject(child.hProcess, INFINITE);
    err->append("\n[killed after " + std::to_string(ChildTimeoutSeconds) + " s]\n");
  }
  GetExitCodeProcess(child.hProcess, &status);
  CloseHandle(child.hProcess);
  // Standard output is the programs' bytes (binary there, process_win32.cpp); their messages
  // go through the C runtime's text stream, which ends each line with CR LF: read as text,
  // they are the lines a POSIX system's run writes.
  *out = ReadWhole(files + "\\out", false);
  *err = ReadWhole(files + "\\err", true) + *err;
  return int(status);
}
#else
std::string ReplayBinary() { return VESTREL_REPLAY_PATH; }
std::string AssetBinary() { return VESTREL_ASSET_PATH; }
std::string PackDir() { return VESTREL_PACK_DIR; }
std::string ReplayProgramFile() { return VESTREL_REPLAY_FILE; }
std::string AssetProgramFile() { return VESTREL_ASSET_FILE; }
std::vector<std::string> CommandFor(const std::string& program) {
  std::string emulator = VESTREL_EMULATOR_SCRIPT;
  if (emulator.empty()) return {program};
  return {emulator, program};
}


int RunProgram(const std::string& dir, const std::vector<std::string>& argv, std::string* out, std::string* err) {
  out->clear();
  err->clear();
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) return -1;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return -1;
  }
  pid_t child = fork();
  if (child == 0) {
    // Only async-signal-safe calls between fork and exec.
    dup2(outPipe[1], 1);
    dup2(errPipe[1], 2);
    int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, 0);
    if (chdir(dir.c_str()) != 0) {
      const char message[] = "cannot enter the directory\n";
      ssize_t ignored = write(2, message, sizeof message - 1);
      (void)ignored;
      _exit(126);
    }
    execv(args[0], args.data());
    const char message[] = "cannot start the program\n";
    ssize_t ignored = write(2, message, sizeof message - 1);
    (void)ignored;
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  if (child < 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return -1;
  }
  CollectOutput(child, outPipe[0], errPipe[0], out, err);
  close(outPipe[0]);
  close(errPipe[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}
#endif

ReplayRun RunReplay(const std::string& dataDir, const std::string& script, const std::vector<std::string>& extraArgs) {
  ReplayRun run;
  run.OutDir = MakeTempDir("frames");
  // The folder is named with --data, so one without the game's files is used as it stands.
  std::vector<std::string> argv = {ReplayBinary(), "--keys", script, "--data", dataDir, "--out", run.OutDir};
  argv.insert(argv.end(), extraArgs.begin(), extraArgs.end());
  std::string out;
  run.Status = RunProgram(dataDir, argv, &out, &run.Stderr);

  std::ifstream tsv(run.OutDir + "/frames.tsv");
  if (!tsv) return run;  // no frames: a bad command line or script ends before any output
  std::string line;
  if (!std::getline(tsv, line) || line != "frame\tretrace\ttrigger\tfile") {
    ADD_FAILURE() << "frames.tsv starts with \"" << line << "\"";
    return run;
  }
  while (std::getline(tsv, line)) {
    std::istringstream fields(line);
    ReplayFrame frame;
    std::string file, rest;
    // The second read must fail, so a fifth field is refused as well as a missing one.
    if (!(fields >> frame.Number >> frame.Retrace >> frame.Trigger >> file) || (fields >> rest)) {
      ADD_FAILURE() << "frames.tsv line \"" << line << "\" is not four fields";
      return run;
    }
    // ReadFramePng has already recorded the failure. The frames read so far are returned.
    if (!ReadFramePng(run.OutDir + "/" + file, &frame)) return run;
    run.Frames.push_back(std::move(frame));
  }
  return run;
}
