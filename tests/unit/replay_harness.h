// Whole-program tests: runs vestrel-replay (or vestrel-asset) as a child process in a data
// directory and reads back the frames it wrote (frames.tsv and the indexed PNGs).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "temp_dir.h"

struct ReplayFrame {
  int Number;                    // from 1, as in frames.tsv
  uint32_t Retrace;              // virtual retrace count at capture
  std::string Trigger;           // "idle", "retrace" or "end"
  std::vector<uint8_t> Pixels;   // 64000 colour numbers, row-major
  std::vector<uint8_t> Palette;  // 768 bytes: red, green, blue of entries 0..255, 8-bit as written
};

struct ReplayRun {
  int Status;  // the process's exit status
  std::string Stderr;
  std::vector<ReplayFrame> Frames;
  std::string OutDir;  // where the frames were written
};

// Runs `vestrel-replay --keys SCRIPT --data DIR --out <fresh dir> EXTRA...` with dataDir as the current
// directory and reads back every frame.
ReplayRun RunReplay(const std::string& dataDir, const std::string& script, const std::vector<std::string>& extraArgs = {});

// Runs a command line (argv[0] a program path) in dir; returns its status, output in *out/*err.
int RunProgram(const std::string& dir, const std::vector<std::string>& argv, std::string* out, std::string* err);

// Paths fixed at build time: the programs and the built-in content pack (build/data).
std::string ReplayBinary();
std::string AssetBinary();
std::string PackDir();
// The replay program's own file (in a cross build ReplayBinary() is a script that hands it to
// the emulator, cmake/emulated.cmake), and the start of a command line that runs a copy of such
// a file: the copy itself, or the emulator's script and the copy.
std::string ReplayProgramFile();
// The content tool's own file, as ReplayProgramFile() is the replay program's.
std::string AssetProgramFile();
std::vector<std::string> CommandFor(const std::string& program);


// The run's idle frames, in order.
inline std::vector<const ReplayFrame*> IdleFrames(const ReplayRun& run) {
  std::vector<const ReplayFrame*> idle;
  for (const ReplayFrame& frame : run.Frames)
    if (frame.Trigger == "idle") idle.push_back(&frame);
  return idle;
}

inline uint8_t PixelAt(const ReplayFrame& frame, int x, int y) { return frame.Pixels[size_t(y) * 320 + size_t(x)]; }
// The 6-bit colour register value behind an 8-bit palette byte written as (v << 2) | (v >> 4).
inline int SixBit(uint8_t written) { return written >> 2; }
